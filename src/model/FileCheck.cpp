#include "model/FileCheck.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace tamber {

FileCheck& FileCheck::shared() {
    static FileCheck instance;
    return instance;
}

double FileCheck::uptime() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool FileCheck::exists(const std::string& path, double now) {
    {
        std::lock_guard guard(lock_);
        auto it = known_.find(path);
        if (it != known_.end() && now - it->second.at < life) return it->second.exists;
    }
    // The file system is asked without the lock; two threads may both ask, the last answer stays.
    std::error_code ec;
    bool answer = !path.empty() && std::filesystem::exists(path, ec);

    std::lock_guard guard(lock_);
    known_.insert_or_assign(path, Answer{answer, now});
    if (known_.size() > limit) {
        known_.clear(); // keeps the buckets, so refilling does not grow the table again
        known_.emplace(path, Answer{answer, now});
    }
    return answer;
}

void FileCheck::forget() {
    std::lock_guard guard(lock_);
    if (!known_.empty()) known_.clear();
}

size_t FileCheck::size() const {
    std::lock_guard guard(lock_);
    return known_.size();
}

} // namespace tamber

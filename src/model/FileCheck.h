#pragma once
// A short-lived, process-wide table of file-existence answers, so that views redrawn often and
// the pre-build checks do not touch the file system once per path: an answer is reused for 3 s
// of system uptime. Emptied when the application becomes active, before the pre-build check and
// when the user asks to find missing files.
#include <mutex>
#include <string>
#include <unordered_map>

namespace tamber {

class FileCheck {
public:
    static FileCheck& shared();
    // Seconds of monotonic uptime: what callers pass as now.
    static double uptime();

    // True when a file or folder exists at the path (exactly as given; an empty path never
    // exists). An answer taken less than 3 s before now is reused.
    bool exists(const std::string& path, double now);
    void forget();

    // How many answers the table holds.
    size_t size() const;

    static constexpr double life = 3.0;
    static constexpr size_t limit = 50'000;

private:
    struct Answer {
        bool exists;
        double at;
    };
    mutable std::mutex lock_;
    std::unordered_map<std::string, Answer> known_;
};

} // namespace tamber

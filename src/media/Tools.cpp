#include "media/Tools.h"

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <string_view>
#include <unistd.h>

#include "platform/ChildProcess.h"
#include "platform/PipeIO.h"
#include "model/WriteAll.h"
#include "model/Utf8.h"

namespace tamber::Tools {

namespace fs = std::filesystem;

namespace {

bool isExecutableFile(const fs::path& candidate) {
    std::error_code ec;
    return fs::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0;
}

fs::path executableFolder() {
    std::error_code ec;
    fs::path self = fs::canonical("/proc/self/exe", ec);
    return ec ? fs::path() : self.parent_path();
}

std::optional<fs::path> onPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    std::string_view folders(path);
    while (!folders.empty()) {
        const size_t colon = folders.find(':');
        std::string_view folder = folders.substr(0, colon);
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        if (folder.empty()) continue;  // the current folder is never searched
        fs::path candidate = fs::path(folder) / name;
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

} // namespace

fs::path executable(const std::string& name) {
    const fs::path here = executableFolder();

    // 1. Tools shipped with the application.
    if (!here.empty()) {
        fs::path bundled = here / ".." / "lib" / "tamber" / name;
        if (isExecutableFile(bundled)) return bundled.lexically_normal();
    }

    // 2. A folder the user names, taken on trust.
    //    An empty value counts as unset: it would name the current folder.
    if (const char* folder = std::getenv("TAMBER_TOOLS"); folder && *folder) return fs::path(folder) / name;

    // 3. A build of the tools next to the executable or up to five folders above it.
    fs::path folder = here;
    for (int level = 0; level < 6 && !folder.empty(); ++level) {
        fs::path candidate = folder / "build" / name;
        if (isExecutableFile(candidate)) return candidate;
        if (folder == folder.parent_path()) break;
        folder = folder.parent_path();
    }

    // 4. The system's.
    if (auto found = onPath(name)) return *found;
    return fs::path("/usr/bin") / name;
}

namespace {

// Stops the child when it is still running at the deadline; gone with the run.
class Deadline {
public:
    Deadline(std::shared_ptr<ChildProcess> child, std::chrono::milliseconds limit)
        : thread_([this, child = std::move(child), limit] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, limit, [this] { return done_; })) child->terminate();
          }) {}
    ~Deadline() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;  // last, so it starts with the rest in place
};

Result runFor(const fs::path& executable, const std::vector<std::string>& arguments,
              const std::optional<std::string>& stdinBytes, ProcessRegistry* ctx,
              std::optional<std::chrono::milliseconds> limit) {
    auto child = std::make_shared<ChildProcess>(executable, arguments);
    if (stdinBytes) child->useInputPipe();
    if (std::error_code failure = child->launch()) {
        return {-1, {}, "Could not start " + executable.string() + ": " + failure.message()};
    }
    if (ctx) ctx->started(child);
    std::optional<Deadline> deadline;
    if (limit) deadline.emplace(child, *limit);

    WaitGroup group;
    if (stdinBytes) {
        // A child that exits without reading its input does not make the run fail.
        group.go([&] {
            writeAll(child->inputFd(), *stdinBytes);
            child->closeInput();
        });
    }
    std::string out, err;
    readAll(child->outputFd(), group, [&out](std::string_view chunk) { out.append(chunk); });
    readAll(child->errorFd(), group, [&err](std::string_view chunk) { err.append(chunk); });

    const int status = child->waitForExit();
    group.wait();
    if (ctx) ctx->finished(*child);
    return {status, std::move(out), repairUtf8(err)};
}

} // namespace

Result run(const fs::path& executable, const std::vector<std::string>& arguments,
           const std::optional<std::string>& stdinBytes, ProcessRegistry* ctx) {
    return runFor(executable, arguments, stdinBytes, ctx, std::nullopt);
}

Result probe(const fs::path& executable, const std::vector<std::string>& arguments, ProcessRegistry* ctx,
             std::chrono::milliseconds limit) {
    return runFor(executable, arguments, std::nullopt, ctx, limit);
}

} // namespace tamber::Tools

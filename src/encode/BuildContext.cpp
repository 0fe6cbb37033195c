/*
 * Carries a build's reporting, cancelling, limits and cache bookkeeping across its threads.
 * Encodes register each child through started() and finished(), while cancel() may come from
 * another thread; one mutex orders the two. Keys gathered by useKey() decide what pruneCache()
 * keeps, so pruning belongs after the last lookup or store.
 */
#include "encode/BuildContext.h"

#include <algorithm>
#include <sched.h>
#include <thread>
#include <vector>

#include "outcome/BuildError.h"
#include "encode/Repeatable.h"
#include "platform/ChildProcess.h"

namespace tamber {

namespace fs = std::filesystem;

namespace {

// The encodes report from their own threads; the receivers get one call at a time (both share one
// lock), so a sink that appends to a list or writes a line needs no lock of its own.
BuildContext::Log serialised(BuildContext::Log log, const std::shared_ptr<std::recursive_mutex>& lock) {
    // An empty callback stays empty instead of being wrapped, as calling it through the wrapper
    // would throw.
    if (!log) return log;
    return [lock, log = std::move(log)](const std::string& line) {
        std::lock_guard guard(*lock);
        log(line);
    };
}

BuildContext::Progress serialised(BuildContext::Progress progress, const std::shared_ptr<std::recursive_mutex>& lock) {
    if (!progress) return progress;
    return [lock, progress = std::move(progress)](const std::string& stage, double fraction) {
        std::lock_guard guard(*lock);
        progress(stage, fraction);
    };
}

} // namespace

// The lock is made here so that both wrappers get the same one. It is recursive, so a receiver
// that reports again from within its own call does not block itself.
BuildContext::BuildContext(BuildInputs inputs, Log log, Progress progress)
    : BuildContext(std::move(inputs), std::move(log), std::move(progress), std::make_shared<std::recursive_mutex>()) {}

BuildContext::BuildContext(Project project, fs::path work, fs::path output, Log log, Progress progress)
    : BuildContext(BuildInputs{std::move(project), std::move(work), std::move(output)}, std::move(log),
                   std::move(progress)) {}

BuildContext::BuildContext(BuildInputs inputs, Log log, Progress progress,
                           const std::shared_ptr<std::recursive_mutex>& reporting)
    : JobContext(serialised(std::move(log), reporting), serialised(std::move(progress), reporting)),
      inputs(std::move(inputs)) {}

bool BuildContext::cancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
}

void BuildContext::setCancelled(bool value) {
    std::lock_guard guard(lock_);
    cancelled_ = value;
}

void BuildContext::cancel() {
    // The flag must come first. A child registered before stopAll() takes its list is in that
    // list; one registered later finds the flag set in started(). The other way round, a child
    // could slip between the two and run on.
    setCancelled(true);
    stopAll();
}

int BuildContext::activeCores() {
    cpu_set_t set;
    // Respects a restricted CPU set, which can be smaller than the machine. The fallback may
    // report 0 when the count is unknown, hence the floor of 1.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

int BuildContext::encodeWidth() const {
    return encodeWidth(inputs.project.format, inputs.project.hdCodec, activeCores(), Encoder::repeatable());
}

int BuildContext::encodeWidth(DiscFormat format, HDCodec codec, int cores, bool repeatable) {
    // Reproducible builds encode single-threaded, so they fill the cores with encodes instead.
    switch (format.value) {
    case DiscFormat::vcd:
    // 1 core gives 2 encodes, 8 give 8 and 32 give 16.
    case DiscFormat::dvd: return std::clamp(cores / coresPerSDEncode, 2, widestSD);
    case DiscFormat::hdDVD:
    case DiscFormat::bluray:
        if (repeatable && codec == HDCodec::h264) return cores;
        // Two at once from 8 cores up, else one.
        return cores > 7 ? 2 : 1;
    // Repeatable builds take half the cores, up to four: 1 core gives 1, 6 give 3, 16 give 4.
    case DiscFormat::uhdBluray: return repeatable ? (cores < 2 ? 1 : std::min(cores / 2, 4)) : 1;
    }
    return 1;
}

void BuildContext::started(std::shared_ptr<ChildProcess> child) {
    bool stop = false;
    {
        std::lock_guard guard(lock_);
        // The stored pointer keeps the child alive while it is registered, so its address stays a
        // unique key.
        running_[child.get()] = child;
        stop = cancelled_;
    }
    // Called outside the lock, which is not recursive: a terminate() that led back to finished()
    // would block.
    if (stop) child->terminate();
}

void BuildContext::finished(const ChildProcess& child) {
    std::lock_guard guard(lock_);
    running_.erase(&child);
}

void BuildContext::stopAll() {
    std::vector<std::shared_ptr<ChildProcess>> children;
    {
        std::lock_guard guard(lock_);
        // Copies the pointers, so children stay valid even if finished() drops them meanwhile.
        for (const auto& [identity, child] : running_) children.push_back(child);
    }
    for (const auto& child : children) child->terminate();
}

void BuildContext::checkRoom() const {
    // The work folder may not be made yet: its nearest existing folder is on the same volume.
    std::error_code ec;
    fs::path folder = inputs.work;
    while (!fs::exists(folder, ec) && folder.has_relative_path()) folder = folder.parent_path();
    const fs::space_info space = fs::space(folder, ec);
    // When the free space cannot be read, the build goes on.
    if (ec) return;
    checkRoom(space.available);
}

void BuildContext::checkRoom(std::uintmax_t available) {
    // Exactly 500,000,000 bytes is enough; one byte less is reported as 499 MB.
    if (available >= minimumRoom) return;
    throw BuildError::tool("The disk is nearly full (" + std::to_string(available / 1'000'000) +
                           " MB left). Free some space and build again: finished encodes are kept and reused.");
}

void BuildContext::useKey(const std::string& key) {
    std::lock_guard guard(lock_);
    used_.insert(key);
}

void BuildContext::pruneCache() {
    if (!inputs.cache) return;
    std::error_code ec;
    std::vector<fs::path> files;
    // The listing is completed before anything is deleted, and a listing that fails deletes
    // nothing.
    for (fs::directory_iterator entries(*inputs.cache, ec), end; !ec && entries != end; entries.increment(ec)) {
        files.push_back(entries->path());
    }
    if (ec) return;
    std::set<std::string> used;
    {
        std::lock_guard guard(lock_);
        used = used_;
    }
    // A name less its last extension is the key; a leftover "key.m2ts.part" never is one.
    for (const auto& file : files) {
        if (used.count(file.stem().string())) continue;
        // An error here is ignored and the next file is tried.
        fs::remove(file, ec);
    }
}

} // namespace tamber

#include "platform/Priority.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tamber {

namespace {

std::atomic<bool> lowering{false};

struct Level {
    int nice;
    int ioLevel;  // in the best-effort class: 0 first, 7 last
};

// A build's encoders still get most of a core beside the GUI thread (nice 10 weighs a tenth of
// nice 0); lookups get only what nothing else wants. The idle I/O class is left alone: it would
// starve a probe for as long as a build writes.
Level levelOf(Priority priority) {
    return priority == Priority::Lookup ? Level{19, 7} : Level{10, 6};
}

constexpr int ioprioClassBestEffort = 2;
constexpr int ioprioClassShift = 13;
constexpr int ioprioWhoProcess = 1;

} // namespace

void putWindowsFirst(bool on) {
    lowering = on;
}

bool windowsFirst() {
    return lowering;
}

void lowerThisThread(Priority priority) {
    if (priority == Priority::Caller || !lowering) return;
    const Level level = levelOf(priority);
    // For PRIO_PROCESS and the I/O priority, Linux reads "process" as the thread: 0 is this one.
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, 0);
    if (errno == 0) ::setpriority(PRIO_PROCESS, 0, std::max(current, level.nice));
    const int io = ::syscall(SYS_ioprio_get, ioprioWhoProcess, 0);
    const int ioClass = io >> ioprioClassShift;
    const bool alreadyLower = io >= 0 && (ioClass > ioprioClassBestEffort ||
                                          (ioClass == ioprioClassBestEffort && (io & 7) >= level.ioLevel));
    if (!alreadyLower)
        ::syscall(SYS_ioprio_set, ioprioWhoProcess, 0, (ioprioClassBestEffort << ioprioClassShift) | level.ioLevel);
}

void runLowered(Priority priority, const std::function<void(const AtCallerPriority& atCallerPriority)>& work) {
    std::mutex lock;
    std::condition_variable changed;
    const std::function<void()>* step = nullptr;  // handed back, not yet run
    std::exception_ptr stepFailure;
    bool ended = false;
    std::exception_ptr failure;

    const AtCallerPriority atCallerPriority = [&](const std::function<void()>& handed) {
        std::unique_lock hold(lock);
        step = &handed;
        changed.notify_all();
        changed.wait(hold, [&] { return step == nullptr; });
        if (std::exception_ptr thrown = std::exchange(stepFailure, nullptr)) std::rethrow_exception(thrown);
    };
    std::thread lowered([&] {
        lowerThisThread(priority);
        try {
            work(atCallerPriority);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard hold(lock);
        ended = true;
        changed.notify_all();
    });

    std::unique_lock hold(lock);
    while (true) {
        changed.wait(hold, [&] { return ended || step != nullptr; });
        if (ended) break;
        hold.unlock();
        std::exception_ptr thrown;
        try {
            (*step)();
        } catch (...) {
            thrown = std::current_exception();
        }
        hold.lock();
        stepFailure = thrown;
        step = nullptr;
        changed.notify_all();
    }
    hold.unlock();
    lowered.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace tamber

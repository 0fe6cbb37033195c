// Background work runs behind the windows: a pool's workers, and the children they start, take
// the pool's priority once the windows ask for it, while the thread that handed the work over
// keeps its own; without the windows' word everything keeps the caller's priority.
#include "platform/Priority.h"

#include <gtest/gtest.h>

#include "platform/ChildProcess.h"
#include "platform/PipeIO.h"
#include "platform/WaitGroup.h"
#include "platform/WorkPool.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>

#include <sys/resource.h>

namespace tamber {
namespace {

// What a child reports of itself: its nice value (from the kernel's own table) and its I/O
// priority as ionice prints it.
std::string childReport() {
    ChildProcess child("/bin/sh", {"-c", "echo $(cut -d' ' -f19 /proc/$$/stat) $(ionice -p $$)"});
    if (child.launch()) return "not started";
    std::string out;
    WaitGroup group;
    readAll(child.outputFd(), group, [&](std::string_view chunk) { out.append(chunk); });
    readAll(child.errorFd(), group, [](std::string_view) {});
    child.waitForExit();
    group.wait();
    return out;
}

std::string reportFrom(Priority priority) {
    WorkPool pool(1, priority);
    std::string report;
    pool.async([&] { report = childReport(); });
    pool.wait();
    return report;
}

int ownNice() {
    return ::getpriority(PRIO_PROCESS, 0);
}

struct WindowsFirst {
    explicit WindowsFirst(bool on) { putWindowsFirst(on); }
    ~WindowsFirst() { putWindowsFirst(false); }
};

TEST(Priority, PoolsAndTheirChildrenRunBehindTheThreadThatHandsThemWork) {
    const int caller = ownNice();
    const std::string callerReport = childReport();
    ASSERT_EQ(callerReport.substr(0, callerReport.find(' ')), std::to_string(caller)) << callerReport;
    auto at = [&](int nice, const char* io) { return std::to_string(std::max(caller, nice)) + " " + io + "\n"; };
    struct Case {
        const char* what;
        bool windowsFirst;
        Priority priority;
        std::string report;
    } const cases[] = {
        {"a lookup in the windows", true, Priority::Lookup, at(19, "best-effort: prio 7")},
        {"a build in the windows", true, Priority::Build, at(10, "best-effort: prio 6")},
        {"a pool at the caller's priority", true, Priority::Caller, callerReport},
        {"a lookup from the command line", false, Priority::Lookup, callerReport},
        {"a build from the command line", false, Priority::Build, callerReport},
    };
    for (const Case& c : cases) {
        const WindowsFirst mode(c.windowsFirst);
        EXPECT_EQ(reportFrom(c.priority), c.report) << c.what;
        EXPECT_EQ(ownNice(), caller) << c.what;
        EXPECT_EQ(childReport(), callerReport) << c.what;
    }
}

// A worker already lower than its pool asks stays where it is: lowering never raises.
TEST(Priority, LoweringNeverRaises) {
    const WindowsFirst mode(true);
    WorkPool lookups(1, Priority::Lookup);
    std::string report;
    lookups.async([&] {
        WorkPool build(1, Priority::Build);
        build.async([&] { report = childReport(); });
        build.wait();
    });
    lookups.wait();
    EXPECT_EQ(report, std::to_string(std::max(ownNice(), 19)) + " best-effort: prio 7\n");
}

// A windowed build runs lowered, while the steps it hands back (the burn) run on the thread that
// started it, at that thread's priority; failures travel back the way they came.
TEST(Priority, LoweredWorkHandsStepsBackToTheCaller) {
    const WindowsFirst mode(true);
    const int caller = ownNice();
    const auto callerThread = std::this_thread::get_id();
    int workNice = -100, stepNice = -100;
    bool stepOnCaller = false;
    std::string stepFailure;
    runLowered(Priority::Build, [&](const AtCallerPriority& atCallerPriority) {
        workNice = ownNice();
        atCallerPriority([&] {
            stepNice = ownNice();
            stepOnCaller = std::this_thread::get_id() == callerThread;
        });
        try {
            atCallerPriority([] { throw std::runtime_error("The burner stopped."); });
        } catch (const std::runtime_error& failure) {
            stepFailure = failure.what();
        }
    });
    EXPECT_EQ(workNice, std::max(caller, 10));
    EXPECT_EQ(stepNice, caller);
    EXPECT_TRUE(stepOnCaller);
    EXPECT_EQ(stepFailure, "The burner stopped.");
    EXPECT_EQ(ownNice(), caller);
    EXPECT_THROW(runLowered(Priority::Build, [](const AtCallerPriority&) { throw std::runtime_error("failed"); }),
                 std::runtime_error);
}

} // namespace
} // namespace tamber

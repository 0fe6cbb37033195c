#pragma once
// How background work stands beside the windows. Linux keeps a nice value and an I/O priority for
// every thread, and a thread or child process starts with those of the thread that made it; so a
// worker that lowers itself lowers whatever it starts, and the thread that handed it work (the
// GUI thread, say) keeps its own. Priorities are only ever lowered: a thread cannot take back
// what it gave up without privileges.
#include <functional>

namespace tamber {

enum class Priority {
    Caller,  // as the thread that hands the work over
    Build,   // a build's encoders and workers: behind the windows, ahead of lookups
    Lookup,  // what a view can wait for: probes, thumbnails, frame grabs, sound levels
};

// The windows call this once at start: from then on Build and Lookup lower the threads that run
// them. The command line never does, so a build started from it keeps the priority of whoever
// started it (`nice tamber --build …` works as a user expects).
void putWindowsFirst(bool on = true);
bool windowsFirst();

// Lowers the calling thread, and so everything it starts from now on, to the priority (never
// raises it). Does nothing for Caller or before putWindowsFirst.
void lowerThisThread(Priority priority);

// Hands a step back to the thread that called runLowered and waits for it there.
using AtCallerPriority = std::function<void(const std::function<void()>& step)>;

// Runs `work` on a thread of its own lowered to the priority, and returns once it has ended,
// rethrowing what it threw. Meanwhile the calling thread, which keeps its priority, runs the
// steps the work hands back through its argument: the few that must not wait behind the rest
// (a burner has to keep its drive fed).
void runLowered(Priority priority, const std::function<void(const AtCallerPriority& atCallerPriority)>& work);

} // namespace tamber

// An X-level probe of a window's event loop: sends the window manager's _NET_WM_PING to a window
// every few milliseconds and times each answer. A toolkit answers pings on its GUI thread, so the
// longest wait for an answer is the longest time that thread went without turning its loop.
// Usage: responsive_probe WINDOW-ID SECONDS [INTERVAL-MS, default 20]
// Prints: longest wait, the 99th percentile and the pings answered.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: responsive_probe WINDOW-ID SECONDS [INTERVAL-MS]\n");
        return 64;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const double seconds = std::atof(argv[2]);
    const auto interval = std::chrono::milliseconds(argc > 3 ? std::atoi(argv[3]) : 20);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "responsive_probe: no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(display);
    // The answer comes back to the root window, to those who listen for its changes or its children's.
    XSelectInput(display, root, StructureNotifyMask | SubstructureNotifyMask);
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(display, "_NET_WM_PING", False);

    std::map<long, Clock::time_point> waiting;
    std::vector<double> waits;
    long next = 1;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    Clock::time_point due = start;
    while (Clock::now() < end) {
        if (Clock::now() >= due) {
            XEvent event{};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = protocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = long(ping);
            event.xclient.data.l[1] = next;  // stands for the timestamp: the answer carries it back
            event.xclient.data.l[2] = long(window);
            XSendEvent(display, window, False, NoEventMask, &event);
            XFlush(display);
            waiting[next++] = Clock::now();
            due += interval;
        }
        const int timeout = int(std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()).count()));
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (!XPending(display)) ::poll(&connection, 1, timeout);
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != ClientMessage || event.xclient.message_type != protocols ||
                Atom(event.xclient.data.l[0]) != ping || event.xclient.window != root)
                continue;
            const auto found = waiting.find(event.xclient.data.l[1]);
            if (found == waiting.end()) continue;
            waits.push_back(millisecondsBetween(found->second, Clock::now()));
            waiting.erase(found);
        }
    }
    // A ping still unanswered at the end has waited at least until now.
    const Clock::time_point now = Clock::now();
    for (const auto& [id, sent] : waiting) waits.push_back(millisecondsBetween(sent, now));
    const std::size_t answered = waits.size() - waiting.size();
    std::sort(waits.begin(), waits.end());
    const double longest = waits.empty() ? 0 : waits.back();
    const double p99 = waits.empty() ? 0 : waits[std::min(waits.size() - 1, waits.size() * 99 / 100)];
    std::printf("longest %.0f ms, 99th percentile %.0f ms, %zu of %zu pings answered\n", longest, p99, answered,
                waits.size());
    XCloseDisplay(display);
    return answered == 0 ? 2 : 0;
}

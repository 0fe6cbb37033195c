// Times a program's windows from outside, at the X level, the same way for ours and for a peer:
// stands in as the window manager, launches the command, gives every top-level window it creates
// a magenta background (shown where it has not drawn yet), and polls a few of its pixels until
// none is magenta or the root's black: that moment is the first paint. With --after-resize it
// waits for the first paint after the window has changed size (the editor replacing the start
// screen). With --ping SECONDS
// it then sends _NET_WM_PING every 20 ms for that long: the application answers on its GUI
// thread, so a late answer is time the GUI thread was away from its loop; the thread's own CPU
// time over the worst wait comes from /proc.
// Prints "first-paint S", and with --ping "longest-hold S", "held-over-100ms S" and
// "cpu-in-longest-hold S". Exits 1 when nothing painted within 60 s.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// The GUI thread's own CPU time so far, in seconds (the main thread's id is the process's).
static double guiCpu(pid_t pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%d/task/%d/schedstat", pid, pid);
    FILE* f = fopen(path, "r");
    if (!f) return 0;
    unsigned long long ns = 0;
    if (fscanf(f, "%llu", &ns) != 1) ns = 0;
    fclose(f);
    return ns / 1e9;
}

static unsigned long magenta;
static Window target;
static int targetWidth, targetHeight;
static int resized;

static int ignoreErrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static void handle(Display* d, XEvent* e) {
    // Being the window manager (there is none) is what makes the server hand us the answers to
    // pings, which go to whoever redirects the root's substructure; so maps and moves are ours
    // to grant, as asked.
    if (e->type == MapRequest) {
        XMapWindow(d, e->xmaprequest.window);
        return;
    }
    if (e->type == ConfigureRequest) {
        const XConfigureRequestEvent* r = &e->xconfigurerequest;
        XWindowChanges c = {r->x, r->y, r->width, r->height, r->border_width, r->above, r->detail};
        XConfigureWindow(d, r->window, r->value_mask, &c);
        return;
    }
    if (e->type == CreateNotify && e->xcreatewindow.parent == DefaultRootWindow(d)) {
        XSetWindowBackground(d, e->xcreatewindow.window, magenta);
        XSelectInput(d, e->xcreatewindow.window, StructureNotifyMask);
    } else if (e->type == MapNotify && !target) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, e->xmap.window, &a) && a.width >= 100 && a.height >= 100 && !a.override_redirect) {
            target = e->xmap.window;
            targetWidth = a.width;
            targetHeight = a.height;
        }
    } else if (e->type == ConfigureNotify && e->xconfigure.window == target && target) {
        if (e->xconfigure.width != targetWidth || e->xconfigure.height != targetHeight) {
            targetWidth = e->xconfigure.width;
            targetHeight = e->xconfigure.height;
            resized = 1;
        }
    }
}

static void drain(Display* d) {
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        handle(d, &e);
    }
}

// Whether the pixel at (x, y) of the target shows what the application drew.
static int drawn(Display* d, int x, int y) {
    XImage* image = XGetImage(d, target, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel != magenta && pixel != BlackPixel(d, DefaultScreen(d));
}

// The application has drawn the whole window: a point in each corner region and the centre.
static int painted(Display* d) {
    const int w = targetWidth, h = targetHeight;
    const int points[][2] = {{w / 2, h / 2}, {w - 8, h - 8}, {8, h - 8}, {w - 8, 8}};
    for (int i = 0; i < 4; ++i)
        if (!drawn(d, points[i][0], points[i][1])) return 0;
    return 1;
}

int main(int argc, char** argv) {
    int afterResize = 0;
    double pingSeconds = 0;
    int i = 1;
    for (; i < argc && strncmp(argv[i], "--", 2) == 0; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            ++i;
            break;
        }
        if (strcmp(argv[i], "--after-resize") == 0) afterResize = 1;
        else if (strcmp(argv[i], "--ping") == 0 && i + 1 < argc) pingSeconds = atof(argv[++i]);
    }
    if (i >= argc) {
        fprintf(stderr, "usage: first_paint_probe [--after-resize] [--ping SECONDS] [--] COMMAND ARGS...\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "first_paint_probe: no display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    XColor colour, exact;
    XAllocNamedColor(d, DefaultColormap(d, DefaultScreen(d)), "magenta", &colour, &exact);
    magenta = colour.pixel;
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask | SubstructureRedirectMask);
    XSync(d, False);

    const double start = now();
    pid_t pid;
    if (posix_spawnp(&pid, argv[i], NULL, NULL, argv + i, environ) != 0) {
        perror("first_paint_probe: spawn");
        return 2;
    }
    double paintedAt = 0;
    while (now() - start < 60) {
        drain(d);
        if (target && (!afterResize || resized) && painted(d)) {
            paintedAt = now();
            break;
        }
        usleep(1000);
    }
    int status = 1;
    if (paintedAt) {
        printf("first-paint %.3f\n", paintedAt - start);
        status = 0;
    }
    if (paintedAt && pingSeconds > 0) {
        const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(d, "_NET_WM_PING", False);
        enum { most = 4096 };
        static double sentAt[most], cpuAt[most];
        double longest = 0, longestCpu = 0, heldOver = 0;
        long sent = 0, answered = 0;
        const double until = now() + pingSeconds;
        double next = now();
        while (now() < until || (answered < sent && now() < until + 30)) {
            if (now() >= next && now() < until && sent < most) {
                XEvent e = {0};
                e.xclient.type = ClientMessage;
                e.xclient.window = target;
                e.xclient.message_type = protocols;
                e.xclient.format = 32;
                e.xclient.data.l[0] = (long)ping;
                e.xclient.data.l[1] = sent + 1;  // the timestamp names the ping
                e.xclient.data.l[2] = (long)target;
                sentAt[sent] = now();
                cpuAt[sent] = guiCpu(pid);
                ++sent;
                XSendEvent(d, target, False, NoEventMask, &e);
                XFlush(d);
                next += 0.020;
            }
            while (XPending(d)) {
                XEvent e;
                XNextEvent(d, &e);
                if (e.type == ClientMessage && (Atom)e.xclient.data.l[0] == ping) {
                    const long n = e.xclient.data.l[1] - 1;
                    if (n < 0 || n >= sent) continue;
                    const double wait = now() - sentAt[n];
                    ++answered;
                    if (wait > 0.1) heldOver += 0.020;
                    if (wait > longest) {
                        longest = wait;
                        longestCpu = guiCpu(pid) - cpuAt[n];
                    }
                } else {
                    handle(d, &e);
                }
            }
            usleep(1000);
        }
        printf("longest-hold %.3f\nheld-over-100ms %.2f\ncpu-in-longest-hold %.3f\nunanswered %ld\n", longest,
               heldOver, longestCpu, sent - answered);
    }
    kill(pid, SIGTERM);
    waitpid(pid, NULL, 0);
    XCloseDisplay(d);
    return status;
}

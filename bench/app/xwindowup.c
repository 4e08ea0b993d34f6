/* Times a program's window from the X server's side: waits for the first top-level window of the
 * given class (WM_CLASS, either part) at least the given size to be mapped (viewable), and prints
 * the time its event arrived, in ms since the epoch:
 *
 *     mapped <ms> <window id>
 *
 * or "none" at the timeout. Prints "watching" once it listens, so a script starts the program
 * after that line. Every program is timed by its own window's events the same way, whatever it
 * prints or answers.
 *
 *     xwindowup <class> <min width> <min height> <timeout seconds>
 *
 * Built by the benchmark scripts: cc -O2 -o xwindowup xwindowup.c -lX11. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>

static long long nowMs(void) {
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000;
}

static int ignoreErrors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;  // a window gone before it was looked at
}

static int hasClass(Display* d, Window w, const char* name) {
    XClassHint hint = {0, 0};
    if (!XGetClassHint(d, w, &hint)) return 0;
    const int match = (hint.res_name && strcasecmp(hint.res_name, name) == 0) ||
                      (hint.res_class && strcasecmp(hint.res_class, name) == 0);
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return match;
}

/* Whether `w` is the window looked for and viewable now. */
static int isTheWindow(Display* d, Window w, const char* name, int width, int height) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 0;
    return a.map_state == IsViewable && a.width >= width && a.height >= height &&
           hasClass(d, w, name);
}

int main(int argc, char** argv) {
    if (argc < 5) {
        fprintf(stderr, "usage: xwindowup <class> <min width> <min height> <timeout seconds>\n");
        return 2;
    }
    const char* name = argv[1];
    const int width = atoi(argv[2]);
    const int height = atoi(argv[3]);
    const long long deadline = nowMs() + (long long)(atof(argv[4]) * 1000);
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "xwindowup: no display\n");
        return 1;
    }
    XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(d);
    /* New top-level windows are announced on the root; each is then watched for its own map
     * (and size), wherever the window manager puts it. */
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);
    printf("watching\n");
    fflush(stdout);

    const int fd = ConnectionNumber(d);
    while (nowMs() < deadline) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            Window found = 0;
            if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
                const Window w = e.xcreatewindow.window;
                XSelectInput(d, w, StructureNotifyMask);
                /* Mapped before the selection took: seen here instead. */
                if (isTheWindow(d, w, name, width, height)) found = w;
            } else if (e.type == MapNotify || e.type == ConfigureNotify) {
                const Window w = e.type == MapNotify ? e.xmap.window : e.xconfigure.window;
                if (isTheWindow(d, w, name, width, height)) found = w;
            }
            if (found) {
                printf("mapped %lld 0x%lx\n", nowMs(), (unsigned long)found);
                return 0;
            }
        }
        struct pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, 20);
    }
    printf("none\n");
    return 0;
}

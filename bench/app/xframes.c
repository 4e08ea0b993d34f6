/* Counts what reaches the X server in a window and its children: every drawing into the window
 * (an image put, a copy, a GL swap) is reported by the server's DAMAGE extension as one or more
 * rectangles. Prints, once per period, the puts (damage reports that end a batch: one per image
 * the program sends), the rectangles and the megapixels a second.
 *
 *     xframes <window id> <seconds> [period seconds, default the whole span]
 *     xframes <window id> --first <timeout seconds>
 *
 * With --first it waits for the first drawing into the window and prints the time it arrived
 * (ms since the epoch), or "none" at the timeout.
 *
 * Built by the benchmark scripts: cc -O2 -o xframes xframes.c -lX11 -lXdamage (libxdamage-dev). */
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>

static double now(void) {
    struct timeval tv;
    gettimeofday(&tv, NULL);
    return tv.tv_sec + tv.tv_usec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: xframes <window> <seconds> [period] | <window> --first <timeout>\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xframes: no display\n");
        return 1;
    }
    int eventBase = 0, errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase)) {
        fprintf(stderr, "xframes: no DAMAGE extension\n");
        return 1;
    }
    const Window window = (Window)strtoul(argv[1], NULL, 0);
    const int first = strcmp(argv[2], "--first") == 0;
    const double span = atof(first ? argv[3] : argv[2]);
    const double period = (!first && argc > 3) ? atof(argv[3]) : span;
    XDamageCreate(display, window, XDamageReportRawRectangles);
    XSync(display, False);

    const double start = now();
    double periodStart = start;
    long puts = 0, rects = 0;
    double pixels = 0;
    const int fd = ConnectionNumber(display);
    for (;;) {
        const double t = now();
        if (t - start >= span) break;
        if (!first && t - periodStart >= period) {
            const double s = t - periodStart;
            printf("%.1f puts/s, %.1f rects/s, %.2f Mpx/s\n", puts / s, rects / s, pixels / s / 1e6);
            fflush(stdout);
            puts = rects = 0;
            pixels = 0;
            periodStart = t;
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != eventBase + XDamageNotify) continue;
            const XDamageNotifyEvent* d = (const XDamageNotifyEvent*)&event;
            if (first) {
                struct timeval tv;
                gettimeofday(&tv, NULL);
                printf("%lld\n", (long long)tv.tv_sec * 1000 + tv.tv_usec / 1000);
                return 0;
            }
            ++rects;
            pixels += (double)d->area.width * d->area.height;
            if (!d->more) ++puts;
        }
        struct pollfd p = {fd, POLLIN, 0};
        poll(&p, 1, 50);
    }
    if (first) {
        printf("none\n");
        return 0;
    }
    const double s = now() - periodStart;
    if (s > 0.5) {
        printf("%.1f puts/s, %.1f rects/s, %.2f Mpx/s\n", puts / s, rects / s, pixels / s / 1e6);
    }
    XCloseDisplay(display);
    return 0;
}

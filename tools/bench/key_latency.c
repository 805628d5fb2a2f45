/* The benchmark's key presses, from outside the game as a player's keyboard
 * would make them: an XTest key event on the X server, with the game's window
 * given the input focus.
 *
 *   key_latency pixel TITLE KEY X Y W H SAMPLES
 *       Waits until the W by H area at (X, Y) of the window named TITLE has
 *       stayed unchanged for a while, presses KEY (an X keysym name such as
 *       Left), reads the area back with XGetImage until a pixel differs from
 *       what it showed before the press, releases the key; SAMPLES times, at
 *       moments spread over the frame period. Prints each latency in
 *       milliseconds, one a line.
 *   key_latency press TITLE KEY HOLD_MS
 *       Presses KEY once and releases it HOLD_MS later; prints the moment of
 *       the press in nanoseconds of CLOCK_MONOTONIC, the clock the sound shim
 *       stamps its log with.
 *
 * Exits with 1 when the display, the window or the key cannot be had. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum {
    QUIET_MS       = 250,  /* the area unchanged this long before a press: nothing else is moving there */
    QUIET_LIMIT_MS = 8000, /* how long to wait for that */
    CHANGE_MS      = 1000, /* a press that changes nothing this long is not counted */
    ATTEMPTS       = 4,    /* presses allowed per sample counted */
    SETTLE_MS      = 300,  /* after a release, before the next sample */
};

static int ignore_errors(Display *d, XErrorEvent *e) {
    (void)d;
    (void)e;
    return 0;
}

static long long now_ns(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void sleep_ms(double ms) {
    struct timespec t = {(time_t)(ms / 1000), (long)((ms - (time_t)(ms / 1000) * 1000) * 1e6)};
    nanosleep(&t, NULL);
}

/* The window whose name is title, searched from w down; 0 when there is none yet. */
static Window find_window(Display *d, Window w, const char *title) {
    char *name = NULL;
    if (XFetchName(d, w, &name) && name) {
        const int hit = strcmp(name, title) == 0;
        XFree(name);
        if (hit) return w;
    }
    Window root, parent, *kids = NULL, found = 0;
    unsigned n = 0;
    if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n && !found; i++)
            found = find_window(d, kids[i], title);
        if (kids) XFree(kids);
    }
    return found;
}

/* Waits up to 20 seconds for the window, then gives it the input focus. */
static Window focused_window(Display *d, const char *title) {
    const long long until = now_ns() + 20000000000LL;
    Window w              = 0;
    while (!w && now_ns() < until) {
        w = find_window(d, DefaultRootWindow(d), title);
        if (!w) sleep_ms(50);
    }
    if (!w) return 0;
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    XSync(d, False);
    return w;
}

/* The area's pixels, or NULL while the window cannot be read. */
static XImage *grab(Display *d, Window w, int x, int y, int width, int height) {
    return XGetImage(d, w, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
}

static int same(const XImage *a, const XImage *b) {
    return a && b && a->height == b->height && a->bytes_per_line == b->bytes_per_line &&
           memcmp(a->data, b->data, (size_t)a->height * (size_t)a->bytes_per_line) == 0;
}

/* Waits until the area has not changed for QUIET_MS; returns its picture then,
 * or NULL when it kept changing for QUIET_LIMIT_MS. */
static XImage *quiet_area(Display *d, Window w, int x, int y, int width, int height) {
    const long long until = now_ns() + QUIET_LIMIT_MS * 1000000LL;
    XImage *last          = grab(d, w, x, y, width, height);
    long long since       = now_ns();
    while (now_ns() < until) {
        sleep_ms(2);
        XImage *next = grab(d, w, x, y, width, height);
        if (!same(last, next)) {
            since = now_ns();
        } else if (now_ns() - since >= QUIET_MS * 1000000LL) {
            if (next) XDestroyImage(next);
            return last;
        }
        if (last) XDestroyImage(last);
        last = next;
    }
    if (last) XDestroyImage(last);
    return NULL;
}

/* One press: milliseconds from the press to the first changed pixel, or -1. */
static double one_latency(Display *d, Window w, KeyCode key, int x, int y, int width, int height) {
    XImage *before = quiet_area(d, w, x, y, width, height);
    if (!before) return -1;
    const long long pressed = now_ns();
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XFlush(d);
    double latency = -1;
    while (latency < 0 && now_ns() - pressed < CHANGE_MS * 1000000LL) {
        XImage *now = grab(d, w, x, y, width, height);
        if (now && !same(before, now)) latency = (now_ns() - pressed) / 1e6;
        if (now) XDestroyImage(now);
    }
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    XFlush(d);
    XDestroyImage(before);
    sleep_ms(SETTLE_MS);
    return latency;
}

int main(int argc, char **argv) {
    const int pixel_mode = argc == 9 && strcmp(argv[1], "pixel") == 0;
    const int press_mode = argc == 5 && strcmp(argv[1], "press") == 0;
    if (!pixel_mode && !press_mode) {
        fprintf(stderr, "usage: key_latency pixel TITLE KEY X Y W H SAMPLES | press TITLE KEY HOLD_MS\n");
        return 2;
    }
    Display *d = XOpenDisplay(NULL);
    int event, error, major, minor;
    if (!d || !XTestQueryExtension(d, &event, &error, &major, &minor)) {
        fprintf(stderr, "key_latency: no X display with the XTest extension\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    const KeySym sym  = XStringToKeysym(argv[3]);
    const KeyCode key = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    const Window w    = focused_window(d, argv[2]);
    if (!key || !w) {
        fprintf(stderr, "key_latency: no key %s or no window \"%s\"\n", argv[3], argv[2]);
        return 1;
    }

    if (press_mode) {
        const long long pressed = now_ns();
        XTestFakeKeyEvent(d, key, True, CurrentTime);
        XFlush(d);
        printf("%lld\n", pressed);
        fflush(stdout);
        sleep_ms(atof(argv[4]));
        XTestFakeKeyEvent(d, key, False, CurrentTime);
        XSync(d, False);
        return 0;
    }

    const int x = atoi(argv[4]), y = atoi(argv[5]), width = atoi(argv[6]), height = atoi(argv[7]);
    const int samples = atoi(argv[8]);
    /* Presses land at moments spread evenly over the 50 ms frame period,
     * in a fixed order, so that the median does not depend on luck. */
    int counted = 0;
    for (int attempt = 0; counted < samples && attempt < samples * ATTEMPTS; attempt++) {
        sleep_ms((attempt * 37 % 50) + 0.5);
        const double latency = one_latency(d, w, key, x, y, width, height);
        if (latency < 0) continue;
        printf("%.1f\n", latency);
        fflush(stdout);
        counted++;
    }
    XCloseDisplay(d);
    return counted == samples ? 0 : 1;
}

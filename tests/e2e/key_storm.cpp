// Types a storm of key taps into the window that has the focus, through
// XTest, as fast as the X server takes them: COUNT taps of KEY (an X keysym
// name), then one tap of LAST, if given. Exit status 0 when all were sent, 1
// when the display cannot be opened, 2 for a key the keyboard has not.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>

// One press and release of a key code.
static void tap(Display *display, unsigned keycode) {
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
}

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s COUNT KEY [LAST]\n", argv[0]);
        return 1;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    const long count    = std::atol(argv[1]);
    const unsigned key  = XKeysymToKeycode(display, XStringToKeysym(argv[2]));
    const unsigned last = argc > 3 ? XKeysymToKeycode(display, XStringToKeysym(argv[3])) : 0;
    if (key == 0 || (argc > 3 && last == 0)) return 2;
    for (long i = 0; i < count; i++) {
        tap(display, key);
        if (i % 1024 == 0) XFlush(display);
    }
    if (last) tap(display, last);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

// Tells whether another client holds the pointer grab: tries to grab the
// pointer itself and lets go at once. Exit status 0 when the pointer was
// free, 3 when another client holds it, 1 when the display cannot be opened.
#include <X11/Xlib.h>

#include <cstdio>

int main(int, char **argv) {
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    const int result = XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess) XUngrabPointer(display, CurrentTime);
    XSync(display, False);
    XCloseDisplay(display);
    return result == GrabSuccess ? 0 : 3;
}

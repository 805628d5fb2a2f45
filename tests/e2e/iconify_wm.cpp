// Carries out a window's request to be iconified (WM_CHANGE_STATE with
// IconicState, sent to the root window) as a window manager does: marks the
// window iconic and unmaps it. Waits for the request for up to TIMEOUT-MS.
// Usage: e2e_iconify_wm WINDOW-ID TIMEOUT-MS; status 0 when it was carried
// out, 1 when no request came.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WINDOW-ID TIMEOUT-MS\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    const Window window     = std::strtoul(argv[1], nullptr, 0);
    const long timeout_ms   = std::strtol(argv[2], nullptr, 0);
    const Atom change_state = XInternAtom(display, "WM_CHANGE_STATE", False);
    const Atom wm_state     = XInternAtom(display, "WM_STATE", False);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("watching\n");
    std::fflush(stdout);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == change_state &&
                event.xclient.window == window && event.xclient.data.l[0] == IconicState) {
                const long state[2] = {IconicState, None};
                XChangeProperty(display, window, wm_state, wm_state, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char *>(state), 2);
                XUnmapWindow(display, window);
                XSync(display, False);
                XCloseDisplay(display);
                return 0;
            }
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 20);
    }
    XCloseDisplay(display);
    return 1;
}

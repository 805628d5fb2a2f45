// What the SDL2 back end does with X itself: a display that breaks, or a
// window that another client destroys, ends the game with one line and
// status 1; and the window's icon title, which SDL has no call for.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl2.h"

namespace {

// The display's state as this file sees it: whether it was lost, and
// Xlib's own handler of a broken connection, which says what broke.
struct DisplayState {
    bool lost                         = false;
    int (*xlib_io_handler)(Display *) = nullptr;
};

DisplayState display;

// The display connection broke (the server went, or a window manager killed
// the connection). Xlib says so itself, then the process ends with status 1;
// the exit hook leaves the dead connection alone.
int display_connection_lost(Display *connection) {
    display.lost = true;
    if (display.xlib_io_handler) display.xlib_io_handler(connection);
    std::exit(1);
}

// An X request failed where SDL expected none: the window was destroyed by
// another client, or the display cannot do what the game asks. As Xlib's
// own handler does, this ends the game, with one line saying why.
int display_request_failed(Display *connection, XErrorEvent *error) {
    display.lost = true;
    char text[160];
    XGetErrorText(connection, error->error_code, text, sizeof text);
    std::fprintf(stderr, "Lost the window: %s\n", text);
    std::exit(1);
}

} // namespace

namespace sdl2 {

void handle_display_loss() {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    display.xlib_io_handler = XSetIOErrorHandler(display_connection_lost);
    XSetErrorHandler(display_request_failed);
}

bool display_lost() {
    return display.lost;
}

// Set on the X window as both the older and the newer window managers read
// it; elsewhere there is nothing to set.
void set_icon_title(SDL_Window *window, const char *title) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display *connection = info.info.x11.display;
    const Window xw     = info.info.x11.window;
    char *names[]       = {const_cast<char *>(title)};
    XTextProperty text;
    if (XStringListToTextProperty(names, 1, &text)) {
        XSetWMIconName(connection, xw, &text);
        XFree(text.value);
    }
    const Atom net_icon_name = XInternAtom(connection, "_NET_WM_ICON_NAME", False);
    const Atom utf8          = XInternAtom(connection, "UTF8_STRING", False);
    XChangeProperty(connection, xw, net_icon_name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title), static_cast<int>(std::strlen(title)));
    XFlush(connection);
}

} // namespace sdl2

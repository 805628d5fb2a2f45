// What the SDL2 back end does with X itself: a display that breaks, or a
// window that another client destroys, ends the game with one line and
// status 1; and the window's icon title, which SDL has no call for.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/sdl2.h"

namespace {

// The display's state as this file sees it: whether it was lost, Xlib's
// own handler of a broken connection, which says what broke, and the
// connection SDL reads the window's events from (nullptr under another
// driver, or before the window opens).
struct DisplayState {
    bool lost                         = false;
    bool x11                          = false;
    int (*xlib_io_handler)(Display *) = nullptr;
    Display *connection               = nullptr;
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

// SDL's X driver looks through the whole of Xlib's queue of events for
// every key release it takes (to tell a key's repeat from a release), so a
// queue of n key events costs it n * n / 2 looks: 80,000 taps typed while
// the game was stopped held one pump for about 9 s of a core. Where more
// than STORM_EVENTS events wait, each key's taps (its press followed at once
// by its release) after its first TAPS_KEPT are passed over before SDL reads
// the queue: each is made an event of no window, which SDL passes over at
// once, and no key's state changes. Every key tapped still counts, keys held
// and let go with other events between, and all other events, stay as they
// are. (SDL keeps at most 65535 events of its own and drops the rest: a
// storm loses events either way, and those last, such as an Escape.)
constexpr int STORM_EVENTS = 2048;
constexpr int TAPS_KEPT    = 4;
// More events than a frame of play brings: a storm may be coming.
constexpr int STORM_SIGN = 256;

// One look through the queue, in order: the event before, and the taps kept
// of each key (by X key code, 8 to 255).
struct StormScan {
    XEvent *previous;
    std::uint8_t taps[256];
};

// Called by Xlib for each event of its queue, with the event in the queue
// itself; takes none of them out.
Bool pass_over_taps(Display *, XEvent *event, XPointer context) {
    auto *scan       = reinterpret_cast<StormScan *>(context);
    XEvent *previous = scan->previous;
    scan->previous   = event;
    if (!previous || previous->type != KeyPress || event->type != KeyRelease ||
        previous->xkey.keycode != event->xkey.keycode || previous->xkey.window != event->xkey.window)
        return False;
    scan->previous     = nullptr; // a release starts no tap
    std::uint8_t &taps = scan->taps[event->xkey.keycode & 0xff];
    if (taps < TAPS_KEPT) {
        taps++;
        return False;
    }
    previous->type        = NoExpose;
    previous->xany.window = None;
    event->type           = NoExpose;
    event->xany.window    = None;
    return False;
}

} // namespace

namespace sdl2 {

void calm_event_storm() {
    if (!display.x11 || display.lost) return;
    if (!display.connection) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!video.window || !SDL_GetWindowWMInfo(video.window, &info) || info.subsystem != SDL_SYSWM_X11)
            return;
        display.connection = info.info.x11.display;
    }
    // The server hands a stopped client's backlog over as fast as the
    // connection takes it, and SDL would read the rest itself: a round trip
    // brings it all in first.
    if (XEventsQueued(display.connection, QueuedAfterReading) <= STORM_SIGN) return;
    XSync(display.connection, False);
    if (XEventsQueued(display.connection, QueuedAlready) <= STORM_EVENTS) return;
    StormScan scan{nullptr, {}};
    XEvent none;
    XCheckIfEvent(display.connection, &none, pass_over_taps, reinterpret_cast<XPointer>(&scan));
}

void handle_display_loss() {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    display.x11             = true;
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

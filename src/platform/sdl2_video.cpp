// The SDL2 back end of the platform: SDL and the joystick, the window and
// its own surface, presenting rectangles of it, the events the game acts on,
// the control levels and the clock.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/platform.h"
#include "platform/sdl2.h"

SDL_Window *window        = nullptr;
SDL_Joystick *joystick    = nullptr;
int joystick_button_count = 0;
int *joystick_buttons     = nullptr;
float axis_x              = 0.0f;
float axis_y              = 0.0f;
Uint32 video_flags        = SDL_WINDOW_RESIZABLE;

static SDL_Surface *window_surface = nullptr;
PlatformSettings platform_settings = {0, 0, 0, 0, 1, 2};

constexpr double AXIS_SCALE = 3.051850947599719e-05; // 1 / 32767

// The controls whose key went down in the events of the latest pump. The
// game reads the keys once a frame, so a key pressed and released between
// two reads would never be seen: it counts as held for the reads up to the
// next pump, which starts the next read afresh. Filled from key-down events
// alone, so that it does not depend on how the library keeps its key state.
static bool tapped[CTRL_COUNT];
// Set while a pump is under way: between the first platform_next_event of a
// frame's event handling and the one that finds no more events.
static bool pumping = false;
// An uncovered window has lost what the display showed of it: shown whole
// when the pump ends.
static bool exposed = false;

// The window was minimised and has not come back yet.
static bool minimised = false;
// A minimise asked for that the window manager has not carried out yet, and
// the tick by which it must have: one that never happens (no window manager
// to do it) is reported as the window shown again.
static bool minimise_pending     = false;
static std::uint32_t minimise_by = 0;

// The key bindings of the controls, by symbol on the player's keyboard
// layout; q quits as Escape does.
struct KeyBinding {
    SDL_Keycode symbol;
    int control;
};

// clang-format off
constexpr KeyBinding key_bindings[] = {
    {SDLK_F1, CTRL_NEW_GAME}, {SDLK_TAB, CTRL_SHIELDS}, {SDLK_s, CTRL_BOMB},
    {SDLK_LEFT, CTRL_LEFT}, {SDLK_RIGHT, CTRL_RIGHT}, {SDLK_DOWN, CTRL_REVERSE}, {SDLK_UP, CTRL_THRUST},
    {SDLK_SPACE, CTRL_FIRE}, {SDLK_ESCAPE, CTRL_QUIT}, {SDLK_q, CTRL_QUIT},
};
// clang-format on
constexpr int KEY_BINDINGS = sizeof key_bindings / sizeof key_bindings[0];

// Where each binding's key sits on the keyboard, for the key state.
static SDL_Scancode key_scancodes[KEY_BINDINGS];
static bool key_scancodes_found = false;

void find_key_scancodes() {
    for (int i = 0; i < KEY_BINDINGS; i++)
        key_scancodes[i] = SDL_GetScancodeFromKey(key_bindings[i].symbol);
    key_scancodes_found = true;
}

// The control a key is bound to, or -1.
static int key_control(SDL_Keycode key) {
    for (const KeyBinding &binding : key_bindings)
        if (binding.symbol == key) return binding.control;
    return -1;
}

void platform_quit() {
    SDL_Quit();
}

// Lists the joysticks and opens the chosen one; with -l, ends the program
// after the list.
static void open_joystick() {
    const int count = SDL_NumJoysticks();
    if (count > 0 || platform_settings.list_joysticks)
        std::printf("There are %d joysticks attached\n", count);
    for (int i = 0; i < count; i++) {
        const char *name = SDL_JoystickNameForIndex(i);
        std::printf("Joystick %d = %s", i, name ? name : "Unknown Joystick");
        if (!platform_settings.list_joysticks && i == platform_settings.joystick_index) {
            joystick = SDL_JoystickOpen(i);
            std::printf(joystick ? " (opened)\n" : " (failed to open)\n");
        } else {
            std::printf("\n");
        }
    }

    if (joystick) {
        joystick_button_count = SDL_JoystickNumButtons(joystick);
        if (joystick_button_count > 0) {
            joystick_buttons = static_cast<int *>(std::calloc(joystick_button_count, sizeof(int)));
            if (!joystick_buttons) {
                std::fprintf(stderr, "Couldn't allocate the joystick's button states\n");
                std::exit(1);
            }
        }
        const int buttons[3] = {platform_settings.fire_button, platform_settings.shields_button,
                                platform_settings.bomb_button};
        for (int b : buttons) {
            if (b < 0 || b >= joystick_button_count) {
                std::fprintf(stderr, "Selected joystick button out of range (0-%d)\n",
                             joystick_button_count - 1);
                std::exit(1);
            }
        }
    }
}

// The game draws every pixel itself and presents rectangles of the window's
// own surface, so SDL is asked to keep that surface in the display's own
// memory (X shared memory) instead of behind a GPU renderer, which without a
// GPU would redraw the whole window for every frame. A choice the player
// made through SDL's own settings is kept.
static void prefer_plain_framebuffer() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// SDL starts on an invisible driver (offscreen, dummy) when no display can
// be reached. Unless the player chose that driver, there is no one to see
// the game: that is a failure, not a run.
static void require_display() {
    if (std::getenv("SDL_VIDEODRIVER")) return;
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr, "Couldn't initialize SDL: no display available\n");
        std::exit(1);
    }
}

int platform_start(const PlatformSettings *chosen) {
    platform_settings = *chosen;
    video_flags       = platform_settings.fullscreen ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_FULLSCREEN_DESKTOP
                                                     : SDL_WINDOW_RESIZABLE;

    prefer_plain_framebuffer();
    // The audio side starts with the sound (init_sound): with sound off, SDL's
    // watcher thread for audio devices would cost more than a frame's drawing.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(platform_quit);
    require_display();
    if (platform_settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);

    open_joystick();
    find_key_scancodes();
    return platform_settings.list_joysticks != 0;
}

void platform_stop() {
    if (joystick) {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        std::free(joystick_buttons);
        joystick_buttons      = nullptr;
        joystick_button_count = 0;
    }
}

[[noreturn]] static void window_failed(int w, int h) {
    std::fprintf(stderr, "Couldn't set %dx%d video mode: %s\n", w, h, SDL_GetError());
    std::exit(1);
}

// The largest window side: the presented rectangles hold 16-bit window
// coordinates.
constexpr int WINDOW_SIDE_MAX = INT16_MAX;

// Takes the window's surface, in the window's own format and at its size
// now, and blacks it out: the layout draws onto it as onto a blank one, and
// under X its pixels come from shared memory as it was left. Ends the
// program when there is none or a side is beyond WINDOW_SIDE_MAX.
static SDL_Surface *take_window_surface() {
    window_surface = SDL_GetWindowSurface(window);
    if (window_surface && (window_surface->w > WINDOW_SIDE_MAX || window_surface->h > WINDOW_SIDE_MAX)) {
        SDL_SetError("a side of more than %d pixels does not fit the window coordinates", WINDOW_SIDE_MAX);
        window_surface = nullptr;
    }
    if (!window_surface) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        window_failed(w, h);
    }
    SDL_FillRect(window_surface, nullptr, SDL_MapRGB(window_surface->format, 0, 0, 0));
    return window_surface;
}

// The open window (a test opens more than once) is given the size asked for.
SDL_Surface *platform_open_window(int w, int h) {
    if (!window) {
        window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, video_flags);
        if (!window) window_failed(w, h);
    } else {
        SDL_SetWindowSize(window, w, h);
    }
    return take_window_surface();
}

// The window already has its new size; its old surface is gone with it.
SDL_Surface *platform_resize_window(int, int) {
    return take_window_surface();
}

// The icon title, which SDL has no call for, set on the X window as both
// the older and the newer window managers read it.
static void set_icon_title(const char *title) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display *display = info.info.x11.display;
    const Window xw  = info.info.x11.window;
    char *names[]    = {const_cast<char *>(title)};
    XTextProperty text;
    if (XStringListToTextProperty(names, 1, &text)) {
        XSetWMIconName(display, xw, &text);
        XFree(text.value);
    }
    const Atom net_icon_name = XInternAtom(display, "_NET_WM_ICON_NAME", False);
    const Atom utf8          = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, xw, net_icon_name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title), static_cast<int>(std::strlen(title)));
    XFlush(display);
}

void platform_set_caption(const char *caption, const char *icon_title, SDL_Surface *icon) {
    if (!window) return;
    SDL_SetWindowTitle(window, caption);
    SDL_SetWindowIcon(window, icon);
    set_icon_title(icon_title);
}

int window_is_fullscreen() {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

int input_grabbed() {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MOUSE_GRABBED) != 0;
}

// Between a window and full screen at the screen's own size (the resize
// that follows lays the picture out anew, sharp and square), and back to the
// window's size. Full screen hides the cursor and grabs the input; coming
// back to a window undoes both. A failed switch undoes nothing.
void platform_toggle_fullscreen() {
    if (!window) return;
    const bool full = window_is_fullscreen();
    if (!full) {
        SDL_ShowCursor(SDL_DISABLE);
        SDL_SetWindowGrab(window, SDL_TRUE);
    }
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && full) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_SetWindowGrab(window, SDL_FALSE);
    }
}

// In a window, grabs or releases the input; the cursor hides while grabbed.
// (SDL holds the grab asked for and applies it whenever the window has the
// focus.)
void platform_toggle_grab() {
    if (!window || window_is_fullscreen()) return;
    const bool on = !input_grabbed();
    SDL_SetWindowGrab(window, on ? SDL_TRUE : SDL_FALSE);
    if ((input_grabbed() != 0) == on) SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
}

// Asks the window manager to minimise the window. It reports the result
// later, as a window event; without one within MINIMISE_WAIT_MS the window
// counts as shown again.
int platform_iconify() {
    if (!window) return 0;
    minimise_pending = true;
    minimise_by      = SDL_GetTicks() + MINIMISE_WAIT_MS;
    SDL_MinimizeWindow(window);
    return 1;
}

// Presenting needs the window; before it opens (a test's own surface) there
// is nothing to show.
void platform_present_rects(const ScreenRect *rects, int count) {
    static SDL_Rect sdl_rects[PRESENT_RECTS_MAX];
    if (!window || count <= 0) return;
    if (count > PRESENT_RECTS_MAX) count = PRESENT_RECTS_MAX;
    for (int i = 0; i < count; i++)
        sdl_rects[i] = SDL_Rect{rects[i].x, rects[i].y, rects[i].w, rects[i].h};
    SDL_UpdateWindowSurfaceRects(window, sdl_rects, count);
}

void platform_present_area(int x, int y, int w, int h) {
    if (!window || !window_surface) return;
    const SDL_Rect area = {x, y, w, h};
    const SDL_Rect all  = {0, 0, window_surface->w, window_surface->h};
    SDL_Rect shown;
    if (SDL_IntersectRect(&area, &all, &shown)) SDL_UpdateWindowSurfaceRects(window, &shown, 1);
}

void platform_present_all() {
    if (window) SDL_UpdateWindowSurface(window);
}

// The first matching key binding is the event; other keys are none.
static bool key_event(const SDL_Keysym &key, PlatformEvent *event) {
    const bool alt  = (key.mod & (KMOD_LALT | KMOD_RALT | KMOD_LGUI | KMOD_RGUI)) != 0;
    const bool ctrl = (key.mod & (KMOD_LCTRL | KMOD_RCTRL)) != 0;
    if ((key.sym == SDLK_RETURN && alt) || key.sym == SDLK_BACKSPACE)
        event->kind = EVENT_TOGGLE_FULLSCREEN;
    else if (key.sym == SDLK_g && ctrl)
        event->kind = EVENT_TOGGLE_GRAB;
    else if (key.sym == SDLK_z && ctrl)
        event->kind = EVENT_ICONIFY;
    else if (key.sym == SDLK_PAUSE)
        event->kind = EVENT_PAUSE_KEY;
    else if (key.sym == SDLK_UP || key.sym == SDLK_DOWN)
        event->kind = EVENT_THRUST_KEY, event->value = 1;
    else
        return false;
    return true;
}

// Minimising hides the window; coming back from it shows it again. A restore
// that did not follow a minimise, and focus alone, are no events.
static bool window_event(const SDL_WindowEvent &e, PlatformEvent *event) {
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        event->kind   = EVENT_RESIZE;
        event->width  = e.data1;
        event->height = e.data2;
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
        exposed = true;
        return false;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised        = true;
        minimise_pending = false;
        event->kind      = EVENT_ACTIVE;
        event->value     = 0;
        return true;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (!minimised) return false;
        minimised    = false;
        event->kind  = EVENT_ACTIVE;
        event->value = 1;
        return true;
    default:
        return false;
    }
}

// The end of a pump: a minimise that did not come in time counts as the
// window shown again; an uncovered window is shown whole.
static bool end_of_pump(PlatformEvent *event) {
    if (minimise_pending && static_cast<std::int32_t>(SDL_GetTicks() - minimise_by) >= 0) {
        minimise_pending = false;
        if (!minimised) {
            *event = PlatformEvent{EVENT_ACTIVE, 1, 0, 0};
            return true;
        }
    }
    if (exposed) {
        exposed = false;
        platform_present_all();
    }
    pumping = false;
    return false;
}

// Takes SDL's events in order; the stick and the buttons only update the
// state the controls are read from. The system's queue is filled once a
// pump, then drained.
int platform_next_event(PlatformEvent *event) {
    if (!pumping) {
        for (bool &t : tapped)
            t = false;
        pumping = true;
        SDL_PumpEvents();
    }
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        *event = PlatformEvent{0, 0, 0, 0};
        switch (e.type) {
        case SDL_WINDOWEVENT:
            if (window_event(e.window, event)) return 1;
            break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (const int control = key_control(e.key.keysym.sym); control >= 0) tapped[control] = true;
            if (key_event(e.key.keysym, event)) return 1;
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym != SDLK_UP && e.key.keysym.sym != SDLK_DOWN) break;
            event->kind  = EVENT_THRUST_KEY;
            event->value = 0;
            return 1;
        case SDL_KEYMAPCHANGED:
            find_key_scancodes();
            break;
        case SDL_JOYAXISMOTION: {
            const int value   = e.jaxis.value;
            const float level = value > AXIS_DEAD_ZONE || value < -AXIS_DEAD_ZONE
                                    ? static_cast<float>(value * AXIS_SCALE)
                                    : 0.0f;
            if (e.jaxis.axis == 0)
                axis_x = level;
            else if (e.jaxis.axis == 1)
                axis_y = level;
            break;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (joystick && e.jbutton.button < joystick_button_count)
                joystick_buttons[e.jbutton.button] = e.type == SDL_JOYBUTTONDOWN;
            break;
        case SDL_QUIT:
            event->kind = EVENT_CLOSE;
            return 1;
        default:
            break;
        }
    }
    return end_of_pump(event) ? 1 : 0;
}

// A key or button held: 1.0.
static float button_level(bool key_held, int button) {
    if (key_held) return 1.0f;
    if (button >= 0 && button < joystick_button_count && joystick_buttons[button] == 1) return 1.0f;
    return 0.0f;
}

// A key counts while it is held or when it went down since the latest pump
// began.
void platform_read_controls(Controls *controls) {
    if (!key_scancodes_found) find_key_scancodes();
    const Uint8 *state = SDL_GetKeyboardState(nullptr);
    bool held[CTRL_COUNT];
    for (int c = 0; c < CTRL_COUNT; c++)
        held[c] = tapped[c];
    for (int i = 0; i < KEY_BINDINGS; i++)
        if (state[key_scancodes[i]]) held[key_bindings[i].control] = true;

    float *level         = controls->level;
    level[CTRL_NEW_GAME] = held[CTRL_NEW_GAME] ? 1.0f : 0.0f;
    level[CTRL_SHIELDS]  = button_level(held[CTRL_SHIELDS], platform_settings.shields_button);
    level[CTRL_BOMB]     = button_level(held[CTRL_BOMB], platform_settings.bomb_button);
    level[CTRL_FIRE]     = button_level(held[CTRL_FIRE], platform_settings.fire_button);
    level[CTRL_LEFT]     = held[CTRL_LEFT] ? 1.0f : (axis_x < 0.0f ? -axis_x : 0.0f);
    level[CTRL_RIGHT]    = held[CTRL_RIGHT] ? 1.0f : (axis_x > 0.0f ? axis_x : 0.0f);
    level[CTRL_REVERSE]  = held[CTRL_REVERSE] ? 1.0f : (axis_y > 0.0f ? axis_y : 0.0f);
    level[CTRL_THRUST]   = held[CTRL_THRUST] ? 1.0f : (axis_y < 0.0f ? -axis_y : 0.0f);
    level[CTRL_QUIT]     = held[CTRL_QUIT] ? 1.0f : 0.0f;
}

std::uint32_t platform_ticks() {
    return SDL_GetTicks();
}

// CLOCK_MONOTONIC: the clock that clock_nanosleep sleeps against.
static std::uint32_t microseconds_of(const timespec &t) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(t.tv_sec) * 1000000u +
                                      static_cast<std::uint64_t>(t.tv_nsec) / 1000u);
}

std::uint32_t platform_clock_us() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return microseconds_of(now);
}

// Sleeps to the deadline as a moment of the clock, not for a count of
// milliseconds, so that neither the rounding of a wait to whole milliseconds
// nor the time between the reading and the sleep moves the frame's start.
void platform_sleep_until(std::uint32_t deadline) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const std::int32_t wait = static_cast<std::int32_t>(deadline - microseconds_of(until));
    if (wait <= 0) return;
    until.tv_sec += wait / 1000000;
    until.tv_nsec += static_cast<long>(wait % 1000000) * 1000;
    if (until.tv_nsec >= 1000000000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

// The browser back end of the platform: the page's canvas as the window, the
// screen image in the wasm heap presented one changed rectangle at a time,
// the page's keys, visibility and size as the events, the gamepad as the
// joystick, and the page's clock. The page's side is in web_js.js.

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/web_js.h"

namespace {

SDL_Surface *window_surface        = nullptr;
PlatformSettings platform_settings = {0, 0, 0, 0, 1, 2};
std::uint32_t start_ticks          = 0;

constexpr double AXIS_SCALE = 3.051850947599719e-05; // 1 / 32767
constexpr int PAD_BUTTONS   = 32;

// The page's keys, indexed by WebKey: held now (read at every look at the
// controls) and held or tapped since the latest pump began (read once a
// pump), so that a key pressed and released between two frames still counts
// for the frame that follows, as on the desktop.
std::uint8_t held[WEB_KEY_COUNT];
std::uint8_t tapped[WEB_KEY_COUNT];
bool pumping = false;

// The page was hidden, and its return has not been reported yet.
bool page_hidden = false;

// The gamepad's stick and buttons as the latest pump read them.
float axis_x = 0.0f;
float axis_y = 0.0f;
std::uint8_t pad_buttons[PAD_BUTTONS];
int pad_button_count = 0;

WebRect web_rects[PRESENT_RECTS_MAX];

// A stick reading outside the dead zone, scaled to about -1..1.
float axis_level(std::int32_t value) {
    return value > AXIS_DEAD_ZONE || value < -AXIS_DEAD_ZONE ? static_cast<float>(value * AXIS_SCALE) : 0.0f;
}

// Reads the chosen pad, when it is connected; a pad that is gone reads idle.
void read_gamepad() {
    std::int32_t axes[2] = {0, 0};
    const int buttons = web_gamepad_read(platform_settings.joystick_index, axes, 2, pad_buttons, PAD_BUTTONS);
    pad_button_count  = buttons < 0 ? 0 : (buttons < PAD_BUTTONS ? buttons : PAD_BUTTONS);
    if (buttons < 0)
        for (std::uint8_t &b : pad_buttons)
            b = 0;
    axis_x = axis_level(axes[0]);
    axis_y = axis_level(axes[1]);
}

// A new screen of w by h, opaque black, and the canvas of that size.
SDL_Surface *open_screen(int w, int h) {
    SDL_Surface *s = SDL_CreateRGBSurface(0, w, h, 32, 0x000000ff, 0x0000ff00, 0x00ff0000, 0xff000000);
    if (!s) {
        std::fprintf(stderr, "Couldn't set %dx%d video mode: %s\n", w, h, "out of memory");
        std::exit(1);
    }
    SDL_FillRect(s, nullptr, 0);
    web_set_canvas_size(w, h);
    return s;
}

// The game's key-down bindings that are events; other keys are none.
bool key_event(const WebEvent &e, PlatformEvent *event) {
    const bool alt  = (e.mods & WEB_MOD_ALT) != 0;
    const bool ctrl = (e.mods & WEB_MOD_CTRL) != 0;
    if ((e.key == WEB_KEY_RETURN && alt) || e.key == WEB_KEY_BACKSPACE)
        event->kind = EVENT_TOGGLE_FULLSCREEN;
    else if (e.key == WEB_KEY_G && ctrl)
        event->kind = EVENT_TOGGLE_GRAB;
    else if (e.key == WEB_KEY_Z && ctrl)
        event->kind = EVENT_ICONIFY;
    else if (e.key == WEB_KEY_PAUSE)
        event->kind = EVENT_PAUSE_KEY;
    else if (e.key == WEB_KEY_UP || e.key == WEB_KEY_DOWN)
        event->kind = EVENT_THRUST_KEY, event->value = 1;
    else
        return false;
    return true;
}

// A key or button held: 1.0.
float button_level(bool key, int button) {
    if (key) return 1.0f;
    return button >= 0 && button < pad_button_count && pad_buttons[button] ? 1.0f : 0.0f;
}

} // namespace

void platform_quit() {}

// Lists the connected pads as the desktop lists its joysticks. A browser
// reports a pad only after one of its buttons was pressed on the page, so
// the chosen pad is read whenever it is connected, and its buttons are
// checked against the choice only when it is there at start-up.
int platform_start(const PlatformSettings *chosen) {
    platform_settings = *chosen;
    web_init();
    start_ticks = web_ticks();

    const int count = web_gamepad_count();
    if (count > 0 || platform_settings.list_joysticks)
        std::printf("There are %d joysticks attached\n", count);
    for (int i = 0; i < count; i++) {
        char name[128];
        if (!web_gamepad_name(i, name, sizeof name)) name[0] = '\0';
        const bool opened = !platform_settings.list_joysticks && i == platform_settings.joystick_index;
        std::printf("Joystick %d = %s%s\n", i, name[0] ? name : "Unknown Joystick",
                    opened ? " (opened)" : "");
    }
    if (!platform_settings.list_joysticks && platform_settings.joystick_index < count) {
        read_gamepad();
        const int buttons[3] = {platform_settings.fire_button, platform_settings.shields_button,
                                platform_settings.bomb_button};
        for (int b : buttons) {
            if (b < 0 || b >= pad_button_count) {
                std::fprintf(stderr, "Selected joystick button out of range (0-%d)\n", pad_button_count - 1);
                std::exit(1);
            }
        }
    }
    return platform_settings.list_joysticks != 0;
}

void platform_stop() {}

// In full screen the page asks the browser for it (start-up runs in the
// player's first key press or click, which lets a page ask) and opens at the
// screen's size; a refusal comes back as a resize to the page's size.
SDL_Surface *platform_open_window(int w, int h) {
    if (platform_settings.fullscreen && !web_is_fullscreen() && web_toggle_fullscreen())
        web_screen_size(&w, &h);
    window_surface = open_screen(w, h);
    return window_surface;
}

// After every resize, even back to the size the screen has: a new screen at
// the page's newest size.
SDL_Surface *platform_resize_window(int w, int h) {
    SDL_Surface *old = window_surface;
    window_surface   = open_screen(w, h);
    SDL_FreeSurface(old);
    return window_surface;
}

// The page has its own title and icon.
void platform_set_caption(const char *, const char *, SDL_Surface *) {}

// The browser's full screen; its size change comes back as a resize.
void platform_toggle_fullscreen() {
    web_toggle_fullscreen();
}

// A page has no input grab to take: the game does not use the mouse.
void platform_toggle_grab() {}

// A page cannot minimise its window: the game takes its pause back at once.
int platform_iconify() {
    return 0;
}

void platform_present_rects(const ScreenRect *rects, int count) {
    if (!window_surface) return;
    if (count > PRESENT_RECTS_MAX) count = PRESENT_RECTS_MAX;
    for (int i = 0; i < count; i++)
        web_rects[i] = WebRect{rects[i].x, rects[i].y, rects[i].w, rects[i].h};
    web_present(static_cast<const std::uint8_t *>(window_surface->pixels), window_surface->pitch,
                window_surface->h, web_rects, count);
}

void platform_present_area(int x, int y, int w, int h) {
    if (!window_surface) return;
    const WebRect r = {x, y, w, h};
    web_present(static_cast<const std::uint8_t *>(window_surface->pixels), window_surface->pitch,
                window_surface->h, &r, 1);
}

void platform_present_all() {
    if (!window_surface) return;
    web_present_all(static_cast<const std::uint8_t *>(window_surface->pixels), window_surface->pitch,
                    window_surface->h);
}

// Takes the page's events in order. The first call of a pump reads the
// keys' taps and the gamepad.
int platform_next_event(PlatformEvent *event) {
    if (!pumping) {
        web_read_taps(tapped, WEB_KEY_COUNT);
        read_gamepad();
        pumping = true;
    }
    WebEvent e;
    while (web_next_event(&e)) {
        *event = PlatformEvent{0, 0, 0, 0};
        switch (e.type) {
        case WEB_EVENT_KEY_DOWN:
            if (key_event(e, event)) return 1;
            break;
        case WEB_EVENT_KEY_UP:
            if (e.key != WEB_KEY_UP && e.key != WEB_KEY_DOWN) break;
            event->kind  = EVENT_THRUST_KEY;
            event->value = 0;
            return 1;
        case WEB_EVENT_VISIBILITY:
            // A hidden page stands for a minimised window; only its return
            // after that is a window come back.
            if ((e.a != 0) != page_hidden) break;
            page_hidden  = e.a == 0;
            event->kind  = EVENT_ACTIVE;
            event->value = e.a != 0;
            return 1;
        case WEB_EVENT_RESIZE:
            if (e.a < 1 || e.b < 1) break;
            event->kind   = EVENT_RESIZE;
            event->width  = e.a;
            event->height = e.b;
            return 1;
        default:
            break;
        }
    }
    pumping = false;
    return 0;
}

// A key counts while it is held or when it went down since the latest pump
// began. q quits as Escape does.
void platform_read_controls(Controls *controls) {
    web_keys_held(held, WEB_KEY_COUNT);
    bool k[WEB_KEY_COUNT];
    for (int i = 0; i < WEB_KEY_COUNT; i++)
        k[i] = held[i] || tapped[i];
    float *level         = controls->level;
    level[CTRL_NEW_GAME] = k[WEB_KEY_F1] ? 1.0f : 0.0f;
    level[CTRL_SHIELDS]  = button_level(k[WEB_KEY_TAB], platform_settings.shields_button);
    level[CTRL_BOMB]     = button_level(k[WEB_KEY_S], platform_settings.bomb_button);
    level[CTRL_FIRE]     = button_level(k[WEB_KEY_SPACE], platform_settings.fire_button);
    level[CTRL_LEFT]     = k[WEB_KEY_LEFT] ? 1.0f : (axis_x < 0.0f ? -axis_x : 0.0f);
    level[CTRL_RIGHT]    = k[WEB_KEY_RIGHT] ? 1.0f : (axis_x > 0.0f ? axis_x : 0.0f);
    level[CTRL_REVERSE]  = k[WEB_KEY_DOWN] ? 1.0f : (axis_y > 0.0f ? axis_y : 0.0f);
    level[CTRL_THRUST]   = k[WEB_KEY_UP] ? 1.0f : (axis_y < 0.0f ? -axis_y : 0.0f);
    level[CTRL_QUIT]     = k[WEB_KEY_ESCAPE] || k[WEB_KEY_Q] ? 1.0f : 0.0f;
}

std::uint32_t platform_ticks() {
    return web_ticks() - start_ticks;
}

// The page's clock counts whole milliseconds.
std::uint32_t platform_clock_us() {
    return (web_ticks() - start_ticks) * 1000u;
}

// The page's thread may not sleep: the browser's timer paces the frames
// (web_frames.cpp), so the frame's own wait has nothing left to do.
void platform_sleep_until(std::uint32_t) {}

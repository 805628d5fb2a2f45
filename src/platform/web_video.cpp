// The browser back end of the platform: the page's canvas as the window, the
// screen image in the wasm heap presented one changed rectangle at a time,
// the page's keys and touch controls, visibility and size as the events, the
// gamepad as the joystick (by the standard layout where the browser knows the
// pad's), and the page's clock. The page's side is in web_*.js.

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/web_js.h"

namespace {

// The screen's pixels in the wasm heap, in the canvas's own byte order (red,
// green, blue, alpha) and always opaque: the page shows them as they are.
WindowPixels window_pixels = {};
PlatformSettings platform_settings;
std::uint32_t start_ticks = 0;

constexpr int PAD_BUTTONS = 32;
constexpr int PAD_AXES    = 2;

// The buttons of the Gamepad API's standard layout as the game's pad
// buttons, by their place in it; its triggers (6 and 7) count for nothing,
// as a mapped pad's triggers do on the desktop.
// clang-format off
constexpr int standard_pad_buttons[] = {
    PAD_BUTTON_A,             PAD_BUTTON_B,              PAD_BUTTON_X,          PAD_BUTTON_Y,
    PAD_BUTTON_LEFT_SHOULDER, PAD_BUTTON_RIGHT_SHOULDER, -1,                    -1,
    PAD_BUTTON_BACK,          PAD_BUTTON_START,          PAD_BUTTON_LEFT_STICK, PAD_BUTTON_RIGHT_STICK,
    PAD_DPAD_UP,              PAD_DPAD_DOWN,             PAD_DPAD_LEFT,         PAD_DPAD_RIGHT,
    PAD_BUTTON_GUIDE,
};
// clang-format on
constexpr int STANDARD_BUTTONS = sizeof standard_pad_buttons / sizeof standard_pad_buttons[0];

// The page's inputs by the browser's names for them: its keys by
// KeyboardEvent.key, its touch controls by their data-touch names. The one
// mapping of the page's inputs to the game's; the page's listeners learn it
// at start-up.
// clang-format off
constexpr WebInput web_inputs[] = {
    {"ArrowLeft", INPUT_KEY_LEFT,       0}, {"ArrowRight", INPUT_KEY_RIGHT,        0},
    {"ArrowUp",   INPUT_KEY_UP,         0}, {"ArrowDown",  INPUT_KEY_DOWN,         0},
    {" ",         INPUT_KEY_SPACE,      0}, {"Tab",        INPUT_KEY_TAB,          0},
    {"s",         INPUT_KEY_S,          0}, {"Escape",     INPUT_KEY_ESCAPE,       0},
    {"q",         INPUT_KEY_Q,          0}, {"Pause",      INPUT_KEY_PAUSE,        0},
    {"F1",        INPUT_KEY_F1,         0}, {"Enter",      INPUT_KEY_RETURN,       0},
    {"Backspace", INPUT_KEY_BACKSPACE,  0}, {"z",          INPUT_KEY_Z,            0},
    {"g",         INPUT_KEY_G,          0},
    {"left",      INPUT_TOUCH_LEFT,     1}, {"right",      INPUT_TOUCH_RIGHT,      1},
    {"thrust",    INPUT_TOUCH_THRUST,   1}, {"reverse",    INPUT_TOUCH_REVERSE,    1},
    {"fire",      INPUT_TOUCH_FIRE,     1}, {"shields",    INPUT_TOUCH_SHIELDS,    1},
    {"bomb",      INPUT_TOUCH_BOMB,     1}, {"pause",      INPUT_TOUCH_PAUSE,      1},
    {"fullscreen", INPUT_TOUCH_FULLSCREEN, 1}, {"newgame",  INPUT_TOUCH_NEW_GAME,   1},
};
// clang-format on

// The page was hidden, and its return has not been reported yet.
bool page_hidden = false;

// The gamepad as the latest pump read it, and as it was reported: a pump
// reports what changed since, button by button and axis by axis. A pad that
// is gone reads idle.
std::uint8_t pad_buttons[PAD_BUTTONS];
std::uint8_t reported_buttons[PAD_BUTTONS];
std::int32_t pad_axes[PAD_AXES];
std::int32_t reported_axes[PAD_AXES];
int pad_button_count = 0;
// Whether start-up found the chosen pad there.
bool pad_opened = false;
// Whether the pad has the standard layout, as read and as reported.
bool pad_standard      = false;
bool reported_standard = false;

WebRect web_rects[PRESENT_RECTS_MAX];

// Reads the chosen pad, when it is connected; a pad that is gone reads idle.
void read_gamepad() {
    pad_axes[0] = pad_axes[1] = 0;
    const int buttons =
        web_gamepad_read(platform_settings.joystick_index, pad_axes, PAD_AXES, pad_buttons, PAD_BUTTONS);
    pad_button_count = buttons < 0 ? 0 : (buttons < PAD_BUTTONS ? buttons : PAD_BUTTONS);
    pad_standard     = buttons >= 0 && web_gamepad_standard(platform_settings.joystick_index);
    if (buttons < 0)
        for (std::uint8_t &b : pad_buttons)
            b = 0;
}

// The next change of the pad since it was last reported, as an event: a
// standard pad's buttons by their PadButton ids, another pad's by number.
// A pad of the other kind in its place first lets go of everything.
bool pad_event(PlatformEvent *event) {
    if (pad_standard != reported_standard) {
        reported_standard = pad_standard;
        for (std::uint8_t &b : reported_buttons)
            b = 0;
        for (std::int32_t &a : reported_axes)
            a = 0;
        event->kind = EVENT_PAD_GONE;
        return true;
    }
    for (int b = 0; b < PAD_BUTTONS; b++) {
        if (pad_buttons[b] == reported_buttons[b]) continue;
        reported_buttons[b] = pad_buttons[b];
        const int id        = b < STANDARD_BUTTONS ? standard_pad_buttons[b] : -1;
        if (pad_standard && id < 0) continue;
        event->kind  = pad_standard ? EVENT_PAD_BUTTON : EVENT_JOY_BUTTON;
        event->code  = pad_standard ? id : b;
        event->value = pad_buttons[b];
        return true;
    }
    for (int a = 0; a < PAD_AXES; a++) {
        if (pad_axes[a] == reported_axes[a]) continue;
        reported_axes[a] = pad_axes[a];
        event->kind      = EVENT_PAD_AXIS;
        event->code      = a;
        event->value     = pad_axes[a];
        return true;
    }
    return false;
}

constexpr int SCREEN_SIDE_MAX        = 16384;
constexpr std::uint32_t OPAQUE_BLACK = 0xff000000u;

// A new screen of w by h, opaque black, in place of the old one, and the
// canvas of that size; false, with the screen and the canvas left as they
// were, when no screen of that size can be made (a side beyond
// SCREEN_SIDE_MAX pixels, or no memory).
bool open_screen(int w, int h) {
    std::uint32_t *pixels = nullptr;
    if (w > 0 && h > 0 && w <= SCREEN_SIDE_MAX && h <= SCREEN_SIDE_MAX)
        pixels = static_cast<std::uint32_t *>(std::malloc(static_cast<std::size_t>(w) * h * 4));
    if (!pixels) return false;
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; i++)
        pixels[i] = OPAQUE_BLACK;
    std::free(window_pixels.pixels);
    WindowPixels p{};
    p.pixels          = reinterpret_cast<std::uint8_t *>(pixels);
    p.pitch           = w * 4;
    p.width           = w;
    p.height          = h;
    p.bits_per_pixel  = 32;
    p.bytes_per_pixel = 4;
    p.red_mask        = 0x000000ffu;
    p.green_mask      = 0x0000ff00u;
    p.blue_mask       = 0x00ff0000u;
    p.alpha_mask      = 0xff000000u;
    window_pixels     = p;
    web_set_canvas_size(w, h);
    return true;
}

} // namespace

void platform_quit() {}

// A browser reports a pad only after one of its buttons was pressed on the
// page, so the chosen pad is read whenever it is connected.
void platform_start(const PlatformSettings *chosen) {
    platform_settings = *chosen;
    web_init(web_inputs, sizeof web_inputs / sizeof web_inputs[0], INPUT_TOUCH_END);
    start_ticks = web_ticks();
}

int platform_pad_count() {
    return web_gamepad_count();
}

const char *platform_pad_name(int index) {
    static char name[128];
    return web_gamepad_name(index, name, sizeof name) && name[0] ? name : nullptr;
}

// The chosen pad is the one read whenever it is there: opening it only
// says it is there now.
int platform_open_pad(int index) {
    pad_opened = index >= 0 && index < web_gamepad_count();
    return pad_opened ? 1 : 0;
}

// A standard pad's ids range over all the game's pad buttons, as a mapped
// pad's on the desktop.
int platform_pad_button_range() {
    if (!pad_opened) return 0;
    read_gamepad();
    return pad_standard ? PAD_BUTTON_COUNT : pad_button_count;
}

void platform_stop() {}

// The page shows the pause beside the canvas.
void platform_game_paused(int paused) {
    web_show_paused(paused);
}

// In full screen the page asks the browser for it (start-up runs in the
// player's first key press or click, which lets a page ask) and opens at the
// screen's size; a refusal comes back as a resize to the page's size.
WindowPixels platform_open_window(int w, int h) {
    if (platform_settings.fullscreen && !web_is_fullscreen() && web_toggle_fullscreen())
        web_screen_size(&w, &h);
    if (!open_screen(w, h)) {
        std::fprintf(stderr, "Couldn't set %dx%d video mode: %s\n", w, h, "out of memory");
        std::exit(1);
    }
    return window_pixels;
}

// After every resize, even back to the size the screen has: a new screen at
// the page's newest size. A page too large for one keeps the screen and the
// canvas it had, blacked out.
WindowPixels platform_resize_window(int w, int h) {
    if (!open_screen(w, h)) {
        auto *pixels = reinterpret_cast<std::uint32_t *>(window_pixels.pixels);
        for (std::size_t i = 0, n = static_cast<std::size_t>(window_pixels.width) * window_pixels.height;
             i < n; i++)
            pixels[i] = OPAQUE_BLACK;
    }
    return window_pixels;
}

// The page's screen has no palette, and its pixels need no lock.
void platform_set_palette(const PlatformColour *, int, int) {}
void platform_lock_window() {}
void platform_unlock_window() {}

// The page has its own title and icon.
void platform_set_caption(const char *, const char *, const WindowPixels &) {}

// The browser's full screen; its size change comes back as a resize.
void platform_toggle_fullscreen() {
    web_toggle_fullscreen();
}

// The page is where it was, and has no cursor or grab of the game's to
// give back.
void platform_toggle_fullscreen_twice() {}

// A page has no input grab to take: the game does not use the mouse.
void platform_toggle_grab() {}

// A page cannot minimise its window: the game takes its pause back at once.
int platform_iconify() {
    return 0;
}

void platform_present_rects(const ScreenRect *rects, int count) {
    if (!window_pixels.pixels) return;
    if (count > PRESENT_RECTS_MAX) count = PRESENT_RECTS_MAX;
    for (int i = 0; i < count; i++)
        web_rects[i] = WebRect{rects[i].x, rects[i].y, rects[i].w, rects[i].h};
    web_present(window_pixels.pixels, window_pixels.pitch, window_pixels.height, web_rects, count);
}

void platform_present_all() {
    if (!window_pixels.pixels) return;
    web_present_all(window_pixels.pixels, window_pixels.pitch, window_pixels.height);
}

void platform_pump_events() {
    read_gamepad();
}

// Takes the pad's changes since the pump read it, then the page's events in
// order.
int platform_next_event(PlatformEvent *event) {
    *event = PlatformEvent{};
    if (pad_event(event)) return 1;
    WebEvent e;
    while (web_next_event(&e)) {
        *event = PlatformEvent{};
        switch (e.type) {
        case WEB_EVENT_KEY_DOWN:
        case WEB_EVENT_KEY_UP:
            if (e.key < 0 || e.key >= INPUT_TOUCH_END) break;
            event->kind  = EVENT_KEY;
            event->code  = e.key;
            event->value = e.type == WEB_EVENT_KEY_DOWN;
            event->mods  = ((e.mods & WEB_MOD_ALT) ? KEY_MOD_ALT : 0) |
                          ((e.mods & WEB_MOD_CTRL) ? KEY_MOD_CTRL : 0) |
                          (e.type == WEB_EVENT_KEY_UP && e.a == 1 ? KEY_MOD_LIFTED : 0);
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
    return 0;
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

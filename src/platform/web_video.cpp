// The browser back end of the platform: start-up, the page's canvas as the
// window, the screen image in the wasm heap presented one changed rectangle
// at a time, and the page's clock. The events with the page's pause are in
// web_events.cpp, the gamepad in web_pads.cpp, the frame loop in
// web_frames.cpp, the sound in web_sound.cpp; the page's side in web_*.js.

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/web_backend.h"
#include "platform/web_js.h"

namespace {

// The screen's pixels in the wasm heap, in the canvas's own byte order (red,
// green, blue, alpha) and always opaque: the page shows them as they are.
WindowPixels window_pixels = {};
PlatformSettings platform_settings;
std::uint32_t start_ticks = 0;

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

WebRect web_rects[PRESENT_RECTS_MAX];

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

void platform_start(const PlatformSettings *chosen) {
    platform_settings = *chosen;
    web_init(web_inputs, sizeof web_inputs / sizeof web_inputs[0], INPUT_TOUCH_END);
    web_events_start();
    web_pads_start(platform_settings.joystick_index);
    start_ticks = web_ticks();
}

void platform_stop() {}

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

std::uint32_t platform_ticks() {
    return web_ticks() - start_ticks;
}

// The page's clock counts whole milliseconds.
std::uint64_t platform_clock_us() {
    return static_cast<std::uint64_t>(web_ticks() - start_ticks) * 1000u;
}

// The page's thread may not sleep: the browser's timer paces the frames
// (web_frames.cpp), so the frame's own wait has nothing left to do.
void platform_sleep_until(std::uint64_t) {}

// The SDL2 back end's window: the window and the pixels of its own surface,
// its palette, caption and icon, full screen and the input grab, and
// presenting rectangles of it.

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/desktop_coalesce.h"
#include "platform/platform.h"
#include "platform/sdl2.h"

namespace sdl2 {

WindowState video;

Uint32 window_flags() {
    return settings.fullscreen ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;
}

int window_is_fullscreen() {
    return video.window && (SDL_GetWindowFlags(video.window) & SDL_WINDOW_FULLSCREEN) != 0;
}

int input_grabbed() {
    return video.window && (SDL_GetWindowFlags(video.window) & SDL_WINDOW_MOUSE_GRABBED) != 0;
}

} // namespace sdl2

using namespace sdl2;

namespace {

// Ends the program with SDL's reason, or the given one where SDL gave none.
[[noreturn]] void window_failed(int w, int h, const char *reason) {
    std::fprintf(stderr, "Couldn't set %dx%d video mode: %s\n", w, h, error_or(reason));
    std::exit(1);
}

// The largest window side: the presented rectangles hold 16-bit window
// coordinates.
constexpr int WINDOW_SIDE_MAX = INT16_MAX;

// Whether SDL can make the window's surface at w by h: both sides within the
// window coordinates, and all of its bytes countable in an int, as SDL
// counts them (beyond that it fails, or overflows, making the surface).
bool surface_fits(int w, int h) {
    if (w <= 0 || h <= 0) return true; // SDL refuses these itself
    if (w > WINDOW_SIDE_MAX || h > WINDOW_SIDE_MAX) {
        SDL_SetError("a side of more than %d pixels does not fit the window coordinates", WINDOW_SIDE_MAX);
        return false;
    }
    const int bytes = SDL_BYTESPERPIXEL(SDL_GetWindowPixelFormat(video.window));
    const std::int64_t pitch =
        (static_cast<std::int64_t>(w) * (bytes > 0 ? bytes : 4) + 3) & ~std::int64_t{3};
    if (pitch * h > INT32_MAX) {
        SDL_SetError("a surface of %dx%d pixels holds more bytes than SDL can count", w, h);
        return false;
    }
    return true;
}

// The window's surface at the size the window has now, or nullptr.
SDL_Surface *surface_at_window_size(int *w, int *h) {
    SDL_ClearError();
    SDL_GetWindowSize(video.window, w, h);
    return surface_fits(*w, *h) ? SDL_GetWindowSurface(video.window) : nullptr;
}

// Takes the window's surface, in the window's own format and at its size
// now, and blacks it out: the layout draws onto it as onto a blank one, and
// under X its pixels come from shared memory as it was left. After a resize
// to a size whose surface cannot be made, the window goes back to the size
// of its latest surface and the game goes on there. Ends the program when
// there is no surface at all.
SDL_Surface *take_window_surface(bool resized) {
    int w = 0, h = 0;
    video.surface = surface_at_window_size(&w, &h);
    if (!video.surface && resized && video.surface_width > 0 &&
        (w != video.surface_width || h != video.surface_height)) {
        SDL_SetWindowSize(video.window, video.surface_width, video.surface_height);
        video.surface = surface_at_window_size(&w, &h);
    }
    if (!video.surface) window_failed(w, h, "no window surface");
    video.surface_width  = video.surface->w;
    video.surface_height = video.surface->h;
    SDL_FillRect(video.surface, nullptr, SDL_MapRGB(video.surface->format, 0, 0, 0));
    return video.surface;
}

// The pixels of a surface and their layout, as the game takes them.
WindowPixels pixels_of(SDL_Surface *surface) {
    const SDL_PixelFormat *f = surface->format;
    WindowPixels w{};
    w.pixels          = static_cast<std::uint8_t *>(surface->pixels);
    w.pitch           = surface->pitch;
    w.width           = surface->w;
    w.height          = surface->h;
    w.bits_per_pixel  = f->BitsPerPixel;
    w.bytes_per_pixel = f->BytesPerPixel;
    w.red_mask        = f->Rmask;
    w.green_mask      = f->Gmask;
    w.blue_mask       = f->Bmask;
    w.alpha_mask      = f->Amask;
    if (f->palette) {
        w.colour_count = f->palette->ncolors < 256 ? f->palette->ncolors : 256;
        for (int i = 0; i < w.colour_count; i++) {
            const SDL_Color &c = f->palette->colors[i];
            w.palette[i]       = PlatformColour{c.r, c.g, c.b, c.a};
        }
    }
    return w;
}

// The columns of 64 bytes of the surface's rows (of 192 for 3-byte pixels):
// the X server copies a row fastest in whole aligned blocks of 64 bytes, and
// a row that starts or ends inside one costs it its ragged ends piece by
// piece, more than the few pixels more that whole blocks copy.
int column_step_of(const SDL_Surface *surface) {
    const int bytes = surface->format->BytesPerPixel;
    return bytes == 2 ? 32 : bytes == 4 ? 16 : 64;
}

} // namespace

// The open window (a test opens more than once) is given the size asked for.
WindowPixels platform_open_window(int w, int h) {
    if (!video.window) {
        SDL_ClearError();
        video.window =
            SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, window_flags());
        if (!video.window) window_failed(w, h, "no window");
    } else {
        SDL_SetWindowSize(video.window, w, h);
    }
    return pixels_of(take_window_surface(false));
}

// The window already has its new size; its old surface is gone with it.
WindowPixels platform_resize_window(int, int) {
    return pixels_of(take_window_surface(true));
}

void platform_set_palette(const PlatformColour *colours, int first, int count) {
    if (!video.surface || !video.surface->format->palette) return;
    SDL_Color entries[256];
    if (count > 256) count = 256;
    for (int i = 0; i < count; i++)
        entries[i] = SDL_Color{colours[i].r, colours[i].g, colours[i].b, colours[i].a};
    SDL_SetPaletteColors(video.surface->format->palette, entries, first, count);
}

void platform_lock_window() {
    if (video.surface && SDL_MUSTLOCK(video.surface)) SDL_LockSurface(video.surface);
}

void platform_unlock_window() {
    if (video.surface && SDL_MUSTLOCK(video.surface)) SDL_UnlockSurface(video.surface);
}

// The icon handed over as a surface over the game's own pixels (SDL copies
// what it needs of them).
void platform_set_caption(const char *caption, const char *icon_title, const WindowPixels &icon) {
    if (!video.window) return;
    SDL_SetWindowTitle(video.window, caption);
    SDL_Surface *surface =
        SDL_CreateRGBSurfaceFrom(icon.pixels, icon.width, icon.height, icon.bits_per_pixel, icon.pitch,
                                 icon.red_mask, icon.green_mask, icon.blue_mask, icon.alpha_mask);
    if (surface) {
        if (surface->format->palette) {
            SDL_Color entries[256];
            for (int i = 0; i < icon.colour_count; i++)
                entries[i] =
                    SDL_Color{icon.palette[i].r, icon.palette[i].g, icon.palette[i].b, icon.palette[i].a};
            SDL_SetPaletteColors(surface->format->palette, entries, 0, icon.colour_count);
        }
        SDL_SetWindowIcon(video.window, surface);
        SDL_FreeSurface(surface);
    }
    set_icon_title(video.window, icon_title);
}

// Between a window and full screen at the screen's own size (the resize
// that follows lays the picture out anew, sharp and square), and back to the
// window's size. Full screen hides the cursor and grabs the input; coming
// back to a window undoes both. A failed switch undoes nothing.
void platform_toggle_fullscreen() {
    if (!video.window) return;
    const bool full = window_is_fullscreen();
    if (!full) {
        SDL_ShowCursor(SDL_DISABLE);
        SDL_SetWindowGrab(video.window, SDL_TRUE);
    }
    if (SDL_SetWindowFullscreen(video.window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && full) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_SetWindowGrab(video.window, SDL_FALSE);
    }
}

// A window keeps its place and gets back the cursor and the input.
void platform_toggle_fullscreen_twice() {
    if (!video.window || window_is_fullscreen()) return;
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SetWindowGrab(video.window, SDL_FALSE);
}

// In a window, grabs or releases the input; the cursor hides while grabbed.
// (SDL holds the grab asked for and applies it whenever the window has the
// focus.)
void platform_toggle_grab() {
    if (!video.window || window_is_fullscreen()) return;
    const bool on = !input_grabbed();
    SDL_SetWindowGrab(video.window, on ? SDL_TRUE : SDL_FALSE);
    if ((input_grabbed() != 0) == on) SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
}

// The window shows the pause in the game's frozen picture alone.
void platform_game_paused(int) {}

// Presenting needs the window; before it opens (a test's own surface) there
// is nothing to show. The rectangles go to the display gathered into fewer
// boxes (desktop_coalesce.h).
void platform_present_rects(const ScreenRect *rects, int count) {
    static CopyBox boxes[PRESENT_RECTS_MAX];
    static SDL_Rect sdl_rects[PRESENT_RECTS_MAX];
    if (!video.window || !video.surface || count <= 0) return;
    const int n = coalesce_rects(rects, count, video.surface->w, video.surface->h,
                                 column_step_of(video.surface), boxes);
    for (int i = 0; i < n; i++)
        sdl_rects[i] = SDL_Rect{boxes[i].left, boxes[i].top, boxes[i].right - boxes[i].left,
                                boxes[i].bottom - boxes[i].top};
    SDL_UpdateWindowSurfaceRects(video.window, sdl_rects, n);
    video.present_calls++;
}

void platform_present_all() {
    if (!video.window) return;
    SDL_UpdateWindowSurface(video.window);
    video.present_calls++;
}

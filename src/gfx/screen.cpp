// The screen surface, its colours and the one-time choice of pixel writer.

#include "gfx/screen.h"

#include "gfx/pixels.h"
#include "platform/platform.h"

#include <cstdlib>

PixelBuffer screen          = {};
PixelWriter put_pixel       = nullptr;
PaletteColour *colour_array = nullptr;
std::uint32_t mapped_colours[COLOUR_COUNT];

// Address of window pixel (x, y) of the screen.
static inline std::uint8_t *pixel_address(std::uint16_t x, std::uint16_t y, int bytes) {
    return screen.pixels + y * screen.pitch + x * bytes;
}

int use_window_pixels(const WindowPixels &window) {
    PixelFormat format;
    const bool palettised = window.bytes_per_pixel == 1 && window.red_mask == 0 && window.green_mask == 0 &&
                            window.blue_mask == 0;
    if (!pixel_format_from_masks(&format, palettised ? 8 : window.bits_per_pixel, window.red_mask,
                                 window.green_mask, window.blue_mask, window.alpha_mask) ||
        format.bytes_per_pixel != window.bytes_per_pixel)
        return 0;
    if (palettised) {
        format.colour_count = window.colour_count < PALETTE_MAX ? window.colour_count : PALETTE_MAX;
        for (int i = 0; i < format.colour_count; i++)
            format.palette[i] = PaletteColour{window.palette[i].r, window.palette[i].g, window.palette[i].b,
                                              window.palette[i].a};
    }
    screen = PixelBuffer{window.pixels, window.pitch, window.width, window.height, format};
    return 1;
}

WindowPixels window_pixels_of(const PixelBuffer &picture) {
    const PixelFormat &f = picture.format;
    WindowPixels w{};
    w.pixels          = picture.pixels;
    w.pitch           = picture.pitch;
    w.width           = picture.width;
    w.height          = picture.height;
    w.bits_per_pixel  = f.bits_per_pixel;
    w.bytes_per_pixel = f.bytes_per_pixel;
    w.red_mask        = f.red_mask;
    w.green_mask      = f.green_mask;
    w.blue_mask       = f.blue_mask;
    w.alpha_mask      = f.alpha_mask;
    w.colour_count    = f.colour_count;
    for (int i = 0; i < f.colour_count && i < PALETTE_MAX; i++)
        w.palette[i] = PlatformColour{f.palette[i].r, f.palette[i].g, f.palette[i].b, f.palette[i].a};
    return w;
}

// Stores the low byte of value: a palette index.
void put_pixel8(std::uint16_t x, std::uint16_t y, std::uint32_t value) {
    store_pixel<1>(pixel_address(x, y, 1), value);
}

// Stores the low 16 bits of value in one store.
void put_pixel16(std::uint16_t x, std::uint16_t y, std::uint32_t value) {
    store_pixel<2>(pixel_address(x, y, 2), value);
}

// Stores the low 24 bits of value as three bytes in the machine's byte order;
// the byte after them belongs to the next pixel and is left alone.
void put_pixel24(std::uint16_t x, std::uint16_t y, std::uint32_t value) {
    store_pixel<3>(pixel_address(x, y, 3), value);
}

// Stores the whole value in one 32-bit store.
void put_pixel32(std::uint16_t x, std::uint16_t y, std::uint32_t value) {
    store_pixel<4>(pixel_address(x, y, 4), value);
}

// Chooses the writer once per screen format, so no pixel branches on it.
PixelWriter pixel_writer_for(int bytes_per_pixel) {
    switch (bytes_per_pixel) {
    case 1:
        return put_pixel8;
    case 2:
        return put_pixel16;
    case 3:
        return put_pixel24;
    case 4:
        return put_pixel32;
    default:
        return nullptr;
    }
}

// Maps the 16 game colours into the screen's format. A palettised screen
// first gets them as palette entries 0 to 15 (in the window's palette too),
// so that each colour maps to its own entry (mapped against the palette the
// screen came with, blue would land on entries that the game's palette then
// turns grey and white).
void setup_colours(const int table[COLOUR_COUNT][3]) {
    colour_array = static_cast<PaletteColour *>(std::calloc(256, sizeof(PaletteColour)));
    PaletteColour palette[COLOUR_COUNT]; // opaque: palette entries are matched alpha included
    PlatformColour window_palette[COLOUR_COUNT];
    for (int i = 0; i < COLOUR_COUNT; i++) {
        palette[i] =
            PaletteColour{static_cast<std::uint8_t>(table[i][0]), static_cast<std::uint8_t>(table[i][1]),
                          static_cast<std::uint8_t>(table[i][2]), 255};
        window_palette[i] = PlatformColour{palette[i].r, palette[i].g, palette[i].b, palette[i].a};
        if (colour_array) colour_array[i] = palette[i];
    }
    if (screen.format.colour_count > 0) {
        for (int i = 0; i < COLOUR_COUNT && i < screen.format.colour_count; i++)
            screen.format.palette[i] = palette[i];
        platform_set_palette(window_palette, 0, COLOUR_COUNT);
    }
    for (int i = 0; i < COLOUR_COUNT; i++)
        mapped_colours[i] = map_rgb(screen.format, palette[i].r, palette[i].g, palette[i].b);
}

// Frees the colour array made by setup_colours.
void release_colours() {
    std::free(colour_array);
    colour_array = nullptr;
}

int screen_width() {
    return screen.width;
}

int screen_height() {
    return screen.height;
}

int screen_bytes_per_pixel() {
    return screen.format.bytes_per_pixel;
}

// Locks the window's pixels for direct access where the platform needs it.
void lock_screen() {
    platform_lock_window();
}

// Undoes lock_screen.
void unlock_screen() {
    platform_unlock_window();
}

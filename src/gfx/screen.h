// The screen, the game's 16 colours and the pixel writers. The screen is
// gfx's own record of the window's pixels: the memory the platform handed out
// and its format, drawn into directly.
#pragma once

#include "gfx/artwork.h"
#include "gfx/pixel_format.h"

#include <cstdint>

struct WindowPixels;

enum Colour {
    COLOUR_BLACK        = 0, // the background, and the colour every erase draws in
    COLOUR_GREY         = 1,
    COLOUR_LIGHT_GREY   = 2,
    COLOUR_WHITE        = 3,
    COLOUR_DARK_RED     = 4,
    COLOUR_RED          = 5,
    COLOUR_DARK_GREEN   = 6,
    COLOUR_GREEN        = 7,
    COLOUR_DARK_BLUE    = 8,
    COLOUR_BLUE         = 9,
    COLOUR_DARK_YELLOW  = 10,
    COLOUR_YELLOW       = 11,
    COLOUR_DARK_CYAN    = 12,
    COLOUR_CYAN         = 13,
    COLOUR_DARK_MAGENTA = 14,
    COLOUR_MAGENTA      = 15,
};

constexpr int COLOUR_COUNT = 16;

// Stores one pixel value at window pixel (x, y) of `screen`; no clipping.
using PixelWriter = void (*)(std::uint16_t x, std::uint16_t y, std::uint32_t value);

extern PixelBuffer screen;    // the window's pixels; the platform owns their memory
extern PixelWriter put_pixel; // the writer for the screen's bytes per pixel

// Makes the window's pixels, as the platform handed them out, the screen:
// their memory and their format (for a palettised window, its palette as it
// stands). Returns 0 for a layout of pixels gfx has no format for.
int use_window_pixels(const WindowPixels &window);
// A picture in gfx's memory as the platform takes pictures (the icon).
WindowPixels window_pixels_of(const PixelBuffer &picture);

void put_pixel8(std::uint16_t x, std::uint16_t y, std::uint32_t value);
void put_pixel16(std::uint16_t x, std::uint16_t y, std::uint32_t value);
void put_pixel24(std::uint16_t x, std::uint16_t y, std::uint32_t value);
void put_pixel32(std::uint16_t x, std::uint16_t y, std::uint32_t value);

// The writer for a pixel size of 1 to 4 bytes; nullptr for any other size.
PixelWriter pixel_writer_for(int bytes_per_pixel);

static_assert(COLOUR_COUNT == ARTWORK_COLOUR_COUNT);
// Red, green and blue of each colour index, from the palette the pictures share.
inline constexpr const int (&colour_table)[COLOUR_COUNT][3] = ARTWORK_PALETTE;
extern std::uint32_t mapped_colours[COLOUR_COUNT]; // the colours as pixel values of the screen's format
extern PaletteColour *colour_array;                // 256 entries, allocated by setup_colours

void setup_colours(const int table[COLOUR_COUNT][3]);
void release_colours();

void lock_screen();
void unlock_screen();

// The size of `screen` in pixels, and its bytes per pixel.
int screen_width();
int screen_height();
int screen_bytes_per_pixel();

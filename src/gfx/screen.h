// The screen surface, the game's 16 colours and the pixel writers.
// SDL types are only named here, never defined, so that the world can use
// the colour names and the screen lock without seeing SDL itself.
#pragma once

#include "gfx/artwork.h"

#include <cstdint>

struct SDL_Surface;
struct SDL_Color;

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

extern SDL_Surface *screen;   // the display surface; SDL owns and frees it
extern PixelWriter put_pixel; // the writer for the screen's bytes per pixel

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
extern SDL_Color *colour_array;                    // 256 entries, allocated by setup_colours

void setup_colours(const int table[COLOUR_COUNT][3]);
void release_colours();

void lock_screen();
void unlock_screen();

// The size of `screen` in pixels.
int screen_width();
int screen_height();
int screen_bytes_per_pixel();

// The status-panel glyphs and the window icon, loaded once at start-up.
#pragma once

#include <cstddef>

#include "gfx/pixel_format.h"

enum BitmapId {
    BMP_NUM0   = 0, // digits 0 to 9 are ids 0 to 9
    BMP_BLANK  = 10,
    BMP_BOMB   = 11,
    BMP_LEVEL  = 12,
    BMP_LIFE   = 13,
    BMP_PLUS   = 14,
    BMP_SCORE  = 15,
    BMP_SHIELD = 16,
    BMP_ICON   = 17,
};

constexpr int BMP_COUNT = 18;

// The largest side of a bitmap: what window managers take as an icon (the
// glyphs show 16x16 of theirs); larger files are refused before decoding.
constexpr int BITMAP_SIDE_MAX = 256;
// The largest bitmap file read: room for the largest picture of any depth.
constexpr std::size_t BITMAP_FILE_MAX = 1u << 20;

extern const char *const bitmap_files[BMP_COUNT];
// The bitmaps in the screen's format; empty (no pixels) until loaded.
extern PixelBuffer bitmaps[BMP_COUNT];

// Finds, decodes and converts one bitmap; 0 (after its message) when no
// place of the data search holds a loadable file.
int load_bitmap(int id);
// Loads all 18 in id order; a missing one ends the program with status 1.
void load_bitmaps();
// Frees the loaded bitmaps.
void free_bitmaps();

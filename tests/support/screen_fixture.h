// Test support of the graphics layer: screens of a chosen size and depth in
// gfx's own memory, the real window's pixels as the screen, and reading the
// colours back. Links nothing above gfx.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "gfx/pixel_format.h"

// Starts the platform's video (SDL_VIDEODRIVER=dummy in the test
// environment) once.
void video_up();

// Makes `screen` fresh memory of w by h pixels at bpp bits per pixel (8, 16,
// 24 or 32, in the layouts SDL gives surfaces of those depths; 8 gets the
// game's palette), picks its pixel writer, maps the colours and clears the
// dirty rectangle list. It is not the window: use it for pixel-level tests.
PixelBuffer *make_test_screen(int w, int h, int bpp);

// Opens the real window (dummy driver) at w by h in the desktop's depth and
// makes its pixels the screen, as start-up does, with colours, bitmaps from
// the build tree and the playfield layout.
PixelBuffer *open_display(int w = 480, int h = 480);

// FNV-1a checksum of a screen's pixels, row by row without the padding.
std::uint64_t surface_checksum(const PixelBuffer &surface);

// Reads the colour index drawn at window pixel (x, y) of `screen`, or -1
// when the pixel holds none of the 16 mapped colours.
int colour_at(int x, int y);

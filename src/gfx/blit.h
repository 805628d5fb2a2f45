// Copying pixels between buffers: converting a picture into another format,
// copying a rectangle between buffers of one format, filling a rectangle and
// reading one pixel. Each gives the pixels SDL 2 would give for the same
// surfaces (SDL_ConvertSurface, SDL_UpperBlit, SDL_FillRect), so that the
// game looks the same whichever does the work.
#pragma once

#include <cstdint>

#include "gfx/pixel_format.h"

// A rectangle of pixels: left, top, width, height.
struct PixelRect {
    int x, y, w, h;
};

// Makes out a copy of src in format dst_format, in newly allocated memory
// (free it with free_pixels): every pixel as SDL_ConvertSurface(src,
// dst_format, 0) makes it, a palettised format taking the nearest of its
// entries. Returns 0, or -1 (out emptied) when the destination palette is
// all white, as SDL refuses it, or memory runs out. For start-up: it
// allocates.
int convert_pixels(const PixelBuffer &src, const PixelFormat &dst_format, PixelBuffer *out);

// Copies src_rect of src (all of it when null) onto dst at the position of
// dst_rect (the top left corner when null; its size is not used), clipped
// to both buffers as SDL_UpperBlit clips: a source rectangle reaching past
// the top or left of src moves the destination too. dst_rect, when given,
// is set to the rectangle written (width and height 0 when nothing is).
// The buffers must share a format (for a palettised one: src's palette the
// start of dst's), as a bitmap converted to the screen's format does;
// returns 0, or -1 when they do not. Always a plain copy: SDL would blend a
// picture converted from one with alpha onto a screen with alpha, letting
// the glyph drawn before show through. Allocates nothing.
int blit_pixels(const PixelBuffer &src, const PixelRect *src_rect, PixelBuffer *dst, PixelRect *dst_rect);

// Sets every pixel of rect (all of dst when null), clipped to dst, to the
// pixel value value; returns 0, or -1 for a buffer without pixels.
int fill_pixels(PixelBuffer *dst, const PixelRect *rect, std::uint32_t value);

// The pixel at (x, y), inside the buffer: its bytes as one value, the byte
// at the lowest address the least significant.
std::uint32_t read_pixel(const PixelBuffer &buffer, int x, int y);

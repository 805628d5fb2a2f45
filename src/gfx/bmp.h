// The one BMP decoder of the game's own images. It reads a whole file held
// in memory and gives the picture SDL 2's BMP reader would give for it: the
// same pixel format (an 8-bit palette for the palettised depths), the same
// pixel values and the same row layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/pixel_format.h"

enum BmpDecodeResult {
    BMP_DECODE_OK          = 0,
    BMP_DECODE_NOT_BMP     = -1, // no "BM" at the start
    BMP_DECODE_TRUNCATED   = -2, // the file ends inside its headers, its pixels or an escape
    BMP_DECODE_BAD_SIZE    = -3, // a width of 0 or less, or a height of 0
    BMP_DECODE_TOO_LARGE   = -4, // a side over BITMAP_SIDE_MAX
    BMP_DECODE_UNSUPPORTED = -5, // a header, depth, compression or channel layout it does not read
    BMP_DECODE_BAD_PIXELS  = -6, // a pixel names a colour past the palette
    BMP_DECODE_NO_MEMORY   = -7,
};

// Decodes size bytes at data into image, which then owns its pixels (free
// them with free_pixels). The sides are checked against BITMAP_SIDE_MAX
// from the header, before anything is decoded or allocated, and nothing is
// read past data + size. Returns BMP_DECODE_OK, or another result with
// image emptied.
int decode_bmp(const std::uint8_t *data, std::size_t size, PixelBuffer *image);

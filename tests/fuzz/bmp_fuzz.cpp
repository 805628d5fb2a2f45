// libFuzzer target for the BMP decoder and for what start-up does with a
// picture next: conversion into the screen's format and copies onto the
// screen.
//
// Each input is one whole file, in memory of exactly its size. A refusal
// must leave nothing allocated. A picture that decodes must lie within the
// game's size limit and have the row layout of its format; it is converted
// into four screen formats (the 8-bit one with the game's palette), and each
// converted picture is copied onto a small screen of its format at places
// and from source rectangles taken from the input's first bytes (partly or
// wholly outside included), then the rectangle written is filled. The
// sanitizers catch any access out of bounds, the checks a wrong shape.
#include "gfx/artwork.h"
#include "gfx/blit.h"
#include "gfx/bmp.h"
#include "gfx/images.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Stops the run on a broken promise, so that libFuzzer keeps the input.
void check(bool ok, const char *what) {
    if (ok) return;
    std::fprintf(stderr, "bmp_fuzz: %s\n", what);
    std::abort();
}

PixelFormat game_palette_format() {
    PixelFormat f = pixel_format(PIXEL_INDEX8);
    for (int i = 0; i < ARTWORK_COLOUR_COUNT; i++)
        f.palette[i] = {static_cast<std::uint8_t>(ARTWORK_PALETTE[i][0]),
                        static_cast<std::uint8_t>(ARTWORK_PALETTE[i][1]),
                        static_cast<std::uint8_t>(ARTWORK_PALETTE[i][2]), 255};
    return f;
}

const PixelFormat screen_formats[] = {game_palette_format(), pixel_format(PIXEL_RGB565), pixel_format(PIXEL_BGR24),
                                      pixel_format(PIXEL_ARGB8888)};

// A small signed number from one byte of the input.
int byte_at(const std::uint8_t *data, std::size_t size, std::size_t i) {
    return i < size ? static_cast<int>(data[i]) - 128 : 0;
}

// Copies picture onto screen from rectangles and at places read from the
// input, and checks that each rectangle written lies on the screen.
void copy_around(const PixelBuffer &picture, PixelBuffer *screen, const std::uint8_t *data, std::size_t size) {
    for (std::size_t k = 0; k < 4; k++) {
        const std::size_t at   = 30 + 6 * k; // header fields that vary from file to file
        const PixelRect source = {byte_at(data, size, at), byte_at(data, size, at + 1),
                                  byte_at(data, size, at + 2), byte_at(data, size, at + 3)};
        PixelRect place        = {byte_at(data, size, at + 4) / 2, byte_at(data, size, at + 5) / 2, 0, 0};
        check(blit_pixels(picture, k % 2 ? &source : nullptr, screen, &place) == 0, "a blit between one format");
        check(place.w == 0 || (place.x >= 0 && place.y >= 0 && place.x + place.w <= screen->width &&
                               place.y + place.h <= screen->height),
              "a blit writes outside the screen");
        check(fill_pixels(screen, &place, 0x5A5A5A5A) == 0, "a fill");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    PixelBuffer picture;
    if (decode_bmp(data, size, &picture) != BMP_DECODE_OK) {
        check(picture.pixels == nullptr, "a refused file leaves pixels behind");
        return 0;
    }
    check(picture.width >= 1 && picture.width <= BITMAP_SIDE_MAX && picture.height >= 1 &&
              picture.height <= BITMAP_SIDE_MAX,
          "a picture outside the size limit");
    check(picture.pitch == pixel_pitch(picture.format, picture.width), "a row layout that is not SDL's");

    for (const PixelFormat &format : screen_formats) {
        PixelBuffer converted, screen;
        check(convert_pixels(picture, format, &converted) == 0, "a conversion fails");
        check(converted.width == picture.width && converted.height == picture.height, "a conversion resizes");
        check(allocate_pixels(&screen, 40, 30, format), "no screen");
        copy_around(converted, &screen, data, size);
        free_pixels(&screen);
        free_pixels(&converted);
    }
    free_pixels(&picture);
    return 0;
}

// gfx's own pixels against SDL's, on the SDL the desktop build links: BMP
// files of every variant decoded by both and compared format and byte for
// byte, then converted into every screen format, copied onto screens at
// clipped places and filled; colour mapping swept over every format; the
// game's own bitmaps; damaged files, both the ones SDL refuses and the few
// it would decode that gfx refuses; and many mutated files, which must come
// out the same or be refused for one of those reasons.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "gfx/artwork.h"
#include "gfx/blit.h"
#include "gfx/bmp.h"
#include "gfx/images.h"
#include "gfx/pixel_format.h"
#include "support/bmp_files.h"

namespace {

// ---- Formats on both sides ---------------------------------------------------

struct LayoutPair {
    // Each row pairs two names for one layout. Later checks translate gfx's name through this
    // table before comparing, so a wrong pair would show up as a format difference rather than as
    // a compile error.
    PixelLayout layout;
    Uint32 sdl;
};

// clang-format off
constexpr LayoutPair layout_pairs[] = {
    {PIXEL_INDEX8,      SDL_PIXELFORMAT_INDEX8     },
    {PIXEL_RGB332,      SDL_PIXELFORMAT_RGB332     },
    {PIXEL_RGB444,      SDL_PIXELFORMAT_RGB444     },
    {PIXEL_BGR444,      SDL_PIXELFORMAT_BGR444     },
    {PIXEL_RGB555,      SDL_PIXELFORMAT_RGB555     },
    {PIXEL_BGR555,      SDL_PIXELFORMAT_BGR555     },
    {PIXEL_ARGB4444,    SDL_PIXELFORMAT_ARGB4444   },
    {PIXEL_RGBA4444,    SDL_PIXELFORMAT_RGBA4444   },
    {PIXEL_ABGR4444,    SDL_PIXELFORMAT_ABGR4444   },
    {PIXEL_BGRA4444,    SDL_PIXELFORMAT_BGRA4444   },
    {PIXEL_ARGB1555,    SDL_PIXELFORMAT_ARGB1555   },
    {PIXEL_RGBA5551,    SDL_PIXELFORMAT_RGBA5551   },
    {PIXEL_ABGR1555,    SDL_PIXELFORMAT_ABGR1555   },
    {PIXEL_BGRA5551,    SDL_PIXELFORMAT_BGRA5551   },
    {PIXEL_RGB565,      SDL_PIXELFORMAT_RGB565     },
    {PIXEL_BGR565,      SDL_PIXELFORMAT_BGR565     },
    {PIXEL_RGB24,       SDL_PIXELFORMAT_RGB24      },
    {PIXEL_BGR24,       SDL_PIXELFORMAT_BGR24      },
    {PIXEL_XRGB8888,    SDL_PIXELFORMAT_XRGB8888   },
    {PIXEL_RGBX8888,    SDL_PIXELFORMAT_RGBX8888   },
    {PIXEL_XBGR8888,    SDL_PIXELFORMAT_XBGR8888   },
    {PIXEL_BGRX8888,    SDL_PIXELFORMAT_BGRX8888   },
    {PIXEL_ARGB8888,    SDL_PIXELFORMAT_ARGB8888   },
    {PIXEL_RGBA8888,    SDL_PIXELFORMAT_RGBA8888   },
    {PIXEL_ABGR8888,    SDL_PIXELFORMAT_ABGR8888   },
    {PIXEL_BGRA8888,    SDL_PIXELFORMAT_BGRA8888   },
    {PIXEL_ARGB2101010, SDL_PIXELFORMAT_ARGB2101010},
};
// clang-format on

Uint32 sdl_format_of(PixelLayout layout) {
    // A linear search is enough for so short a table. A layout without a row gives
    // SDL_PIXELFORMAT_UNKNOWN, which same_format then reports as a layout difference against any
    // real SDL format.
    for (const LayoutPair &p : layout_pairs)
        if (p.layout == layout) return p.sdl;
    return SDL_PIXELFORMAT_UNKNOWN;
}

// The screens the desktop meets.
constexpr PixelLayout screen_layouts[] = {
    PIXEL_INDEX8,   PIXEL_RGB555,   PIXEL_RGB565,   PIXEL_RGB24,    PIXEL_BGR24,    PIXEL_XRGB8888,
    PIXEL_XBGR8888, PIXEL_ARGB8888, PIXEL_ABGR8888, PIXEL_RGBA8888, PIXEL_BGRA8888,
};

// A palette like the 8-bit screen's: the game's 16 colours in entries 0 to
// 15, and the white SDL starts a palette with in the rest.
void game_screen_palette(SDL_Color colours[256]) {
    // White goes in first and the game's colours over it, so entries from ARTWORK_COLOUR_COUNT up
    // stay white. Nearest-colour matching therefore meets many equal white entries, and both sides
    // must settle on the same index.
    for (int i = 0; i < 256; i++)
        colours[i] = SDL_Color{255, 255, 255, 255};
    for (int i = 0; i < ARTWORK_COLOUR_COUNT; i++)
        colours[i] =
            SDL_Color{static_cast<Uint8>(ARTWORK_PALETTE[i][0]), static_cast<Uint8>(ARTWORK_PALETTE[i][1]),
                      static_cast<Uint8>(ARTWORK_PALETTE[i][2]), 255};
}

// One format on both sides: gfx's record and SDL's, palettes alike.
struct FormatPair {
    PixelFormat mine;
    // Made by SDL_AllocFormat and freed by whoever made the pair. Copies of a FormatPair share
    // this pointer, so it has to be released once only, through free_formats or a single
    // SDL_FreeFormat.
    SDL_PixelFormat *sdl;
};

// The colours and count matter only for PIXEL_INDEX8; other layouts ignore them. An indexed call
// has to pass both, since the count sizes SDL's palette as well as gfx's colour_count.
FormatPair make_format(PixelLayout layout, const SDL_Color *colours = nullptr, int count = 0) {
    FormatPair f{pixel_format(layout), SDL_AllocFormat(sdl_format_of(layout))};
    if (layout == PIXEL_INDEX8) {
        SDL_Palette *palette = SDL_AllocPalette(count);
        SDL_SetPaletteColors(palette, colours, 0, count);
        // The format takes its own reference to the palette, so the SDL_FreePalette that follows
        // drops only the local one. The palette then lives until the format itself is freed.
        SDL_SetPixelFormatPalette(f.sdl, palette);
        SDL_FreePalette(palette);
        // gfx's record gets the same count and the same four channels, alpha included, because
        // same_format compares the palettes entry by entry.
        f.mine.colour_count = count;
        for (int i = 0; i < count; i++)
            f.mine.palette[i] = {colours[i].r, colours[i].g, colours[i].b, colours[i].a};
    }
    return f;
}

// The palette is built for every layout, but make_format uses it only for the indexed one, so
// callers can loop over the screen layouts without a special case.
FormatPair make_screen_format(PixelLayout layout) {
    SDL_Color colours[256];
    game_screen_palette(colours);
    return make_format(layout, colours, 256);
}

::testing::AssertionResult same_format(const PixelFormat &mine, const SDL_PixelFormat *sdl) {
    // Names the first property that differs along with both formats. The checks run from the
    // layout down to single palette entries, so the message gives the broadest difference.
    auto fail = [&](const char *what) {
        return ::testing::AssertionFailure() << what << " differs: gfx layout " << int(mine.layout)
                                             << ", SDL " << SDL_GetPixelFormatName(sdl->format);
    };
    if (sdl_format_of(mine.layout) != sdl->format) return fail("layout");
    if (mine.bits_per_pixel != sdl->BitsPerPixel || mine.bytes_per_pixel != sdl->BytesPerPixel)
        return fail("size");
    if (mine.red_mask != sdl->Rmask || mine.green_mask != sdl->Gmask || mine.blue_mask != sdl->Bmask ||
        mine.alpha_mask != sdl->Amask)
        return fail("masks");
    if (mine.red_shift != sdl->Rshift || mine.green_shift != sdl->Gshift || mine.blue_shift != sdl->Bshift ||
        mine.alpha_shift != sdl->Ashift)
        return fail("shifts");
    // SDL keeps a loss in a Uint8 and counts it down from 8 for each bit of the channel. A 10-bit
    // channel would be -2 and is stored as 254, so gfx's value is cut to the same width before
    // comparing.
    if (Uint8(mine.red_loss) != sdl->Rloss || Uint8(mine.green_loss) != sdl->Gloss ||
        Uint8(mine.blue_loss) != sdl->Bloss || Uint8(mine.alpha_loss) != sdl->Aloss)
        return fail("losses");
    // A direct-colour format has no palette in SDL and counts as zero colours here, so gfx's
    // colour_count has to be zero for it too.
    const int colours = sdl->palette ? sdl->palette->ncolors : 0;
    // Returning on unequal counts also bounds the loop below: after this, each index valid in
    // SDL's palette is within gfx's count as well.
    if (mine.colour_count != colours) return fail("palette size");
    for (int i = 0; i < colours; i++) {
        const SDL_Color &c     = sdl->palette->colors[i];
        const PaletteColour &m = mine.palette[i];
        if (m.r != c.r || m.g != c.g || m.b != c.b || m.a != c.a)
            return ::testing::AssertionFailure()
                   << "palette entry " << i << " is " << int(m.r) << "," << int(m.g) << "," << int(m.b) << ","
                   << int(m.a) << ", SDL's " << int(c.r) << "," << int(c.g) << "," << int(c.b) << ","
                   << int(c.a);
    }
    return ::testing::AssertionSuccess();
}

// The same size and row layout, and every byte of every row the same (the
// rows' padding included: both keep what the file or a run put there).
::testing::AssertionResult same_pixels(const PixelBuffer &mine, const SDL_Surface *sdl) {
    // Sizes and pitch come first because the loop below walks both buffers as one flat run of
    // bytes. With different pitches the same index would mean different places, or run past the
    // shorter buffer.
    if (mine.width != sdl->w || mine.height != sdl->h || mine.pitch != sdl->pitch)
        return ::testing::AssertionFailure()
               << "size " << mine.width << "x" << mine.height << " pitch " << mine.pitch << ", SDL's "
               << sdl->w << "x" << sdl->h << " pitch " << sdl->pitch;
    const auto *theirs = static_cast<const std::uint8_t *>(sdl->pixels);
    // The flat index is turned back into a place for the message: with a pitch of 8, index 19 is
    // byte 3 of row 2.
    for (int i = 0; i < mine.pitch * mine.height; i++)
        if (mine.pixels[i] != theirs[i])
            return ::testing::AssertionFailure()
                   << "byte " << i % mine.pitch << " of row " << i / mine.pitch << " is "
                   << int(mine.pixels[i]) << ", SDL's " << int(theirs[i]);
    return ::testing::AssertionSuccess();
}

// ---- The files -----------------------------------------------------------------

using Bytes = BmpBytes;

// A palettised file: n palette entries, pixel values below `values`.
BmpFile palettised(std::uint32_t info, int w, int h, int bits, std::uint32_t used, int entries, int values,
                   int salt) {
    // The colour count in the header and the number of entries stored are separate arguments, so a
    // file can declare 0 or 300 colours and still carry 256. A negative height marks a top-down
    // file; its rows are built from the absolute value.
    return {info,
            w,
            h,
            bits,
            0,
            used,
            {},
            distinct_palette(entries, salt),
            stored_rows(w, h < 0 ? -h : h, bits, [=](int x, int y) {
                // The remainder keeps pixel values from 0 to values - 1. Asking for more values
                // than there are entries makes pixels that point past the palette, which the
                // refusal test relies on. The salt gives each file its own pattern.
                return bmp_mix(x, y, salt) % static_cast<std::uint32_t>(values);
            })};
}

// A direct-colour file with masks; `keep` selects the pixel bits written.
BmpFile direct(std::uint32_t info, int w, int h, int bits, std::uint32_t compression,
               std::vector<std::uint32_t> masks, std::uint32_t keep, int salt) {
    // Neither a palette nor a colour count is written. A keep of 0x00FFFFFF clears the top byte of
    // each 32-bit pixel, which is how the variants make pictures whose alpha is zero throughout.
    return {info,
            w,
            h,
            bits,
            compression,
            0,
            std::move(masks),
            {},
            stored_rows(w, h < 0 ? -h : h, bits, [=](int x, int y) { return bmp_mix(x, y, salt) & keep; })};
}

BmpFile rle(std::uint32_t compression, int w, int h, int bits, std::uint32_t used, int entries,
            Bytes stream) {
    // The stream takes the place of the pixel rows just as given. Nothing here checks it against
    // the width, height or depth, so runs that leave the picture and streams that stop early can
    // both be written.
    return {40, w, h, bits, compression, used, {}, distinct_palette(entries, 5), std::move(stream)};
}

// RLE8: a run, an odd absolute run and its padding, end of line, an even
// absolute run, a delta, a run that goes on past the row's end, a delta and
// a pixel outside the picture, runs of 255, end of bitmap.
const Bytes rle8_stream = {3, 0x11, 0,   3,    0x21, 0x22, 0x23, 0, 0,   0,    0,  4,    1, 2,
                           3, 4,    2,   0x31, 0,    2,    2,    1, 2,   0x41, 12, 0x51, 0, 0,
                           0, 2,    200, 0,    1,    0x61, 0,    0, 255, 0x71, 0,  0,    0, 255,
                           /* 255 absolute pixels follow */};

// The shared stream ends in the pair 0, 255, which opens an absolute run of 255 pixels. It is only
// a valid file once those pixels, a padding byte and an end marker follow.
Bytes rle8_full_stream() {
    Bytes s = rle8_stream;
    for (int i = 0; i < 255; i++)
        s.push_back(static_cast<std::uint8_t>(i));
    s.push_back(0); // padding to an even count
    // The delta moves 0 right and 9 down, past the six rows the callers declare, so the run of
    // four 0x7E pixels falls outside the picture. The last two bytes, 0 and 1, end the bitmap; one
    // refusal case cuts exactly those off.
    const Bytes end = {0, 2, 0, 9, 4, 0x7E, 0, 1};
    s.insert(s.end(), end.begin(), end.end());
    return s;
}

// RLE4: alternating nibbles in runs of odd and even length, absolute runs
// with and without padding, end of line, delta, end of bitmap.
const Bytes rle4_stream = {5, 0x12, 0, 3, 0x34, 0x50, 0, 0, 0, 5,    0x67, 0x89, 0xA0, 0,
                           2, 0xBC, 0, 0, 0,    2,    1, 1, 3, 0xDE, 4,    0xF1, 0,    1};

struct Variant {
    // Shown as the trace of a failing check, so it says what is unusual about the file.
    const char *name;
    BmpFile file;
};

// Files that both decoders must accept. The mutation test also takes its seeds from this list, so
// adding, dropping or reordering entries changes which file each of its random draws picks.
std::vector<Variant> accepted_variants() {
    std::vector<Variant> v;
    // Palettised, uncompressed.
    v.push_back({"1-bit, no colour count: SDL reads 256 entries", palettised(40, 13, 5, 1, 0, 2, 2, 1)});
    // Nine pixels of one bit need two bytes, and the row is then padded to four, so both the
    // unused bits of the second byte and the padding are present here.
    v.push_back({"1-bit top-down, odd width", palettised(40, 9, -4, 1, 2, 2, 2, 2)});
    v.push_back({"2-bit", palettised(40, 7, 3, 2, 4, 4, 4, 3)});
    v.push_back({"4-bit", palettised(40, 11, 4, 4, 16, 16, 16, 4)});
    v.push_back({"4-bit, no colour count", palettised(40, 5, 6, 4, 0, 16, 16, 5)});
    v.push_back({"4-bit, short palette", palettised(40, 6, 3, 4, 6, 6, 6, 6)});
    v.push_back({"8-bit, odd width", palettised(40, 7, 6, 8, 0, 256, 256, 7)});
    v.push_back({"8-bit, 16 colours", palettised(40, 16, 16, 8, 16, 16, 16, 8)});
    v.push_back({"8-bit top-down, short palette", palettised(40, 5, -3, 8, 5, 5, 5, 9)});
    // The header declares 300 colours while only 256 entries are stored.
    v.push_back({"8-bit, colour count over 256", palettised(40, 3, 2, 8, 300, 256, 256, 10)});
    // The 12-byte header has 16-bit sizes and neither a compression field nor a colour count, so a
    // decoder has to derive the palette's size from the bit depth.
    v.push_back({"8-bit core header", palettised(12, 6, 3, 8, 0, 256, 256, 11)});
    v.push_back({"4-bit core header", palettised(12, 5, 2, 4, 0, 16, 16, 12)});
    v.push_back({"1-bit core header", palettised(12, 17, 2, 1, 0, 2, 2, 13)});
    v.push_back({"8-bit V4 header", palettised(108, 4, 4, 8, 12, 12, 12, 14)});
    v.push_back({"8-bit V5 header", palettised(124, 3, 5, 8, 0, 256, 256, 15)});
    {
        // No loader step runs in the variants test, so both magenta entries stay as they are.
        // Being equal, they must map to the same screen colour on both sides.
        BmpFile f    = palettised(40, 8, 3, 8, 16, 16, 16, 16);
        f.palette[3] = f.palette[7] = BmpColour{255, 0, 255};
        v.push_back({"8-bit with magenta at entries 3 and 7", f});
    }
    {
        // The screen's own 16 colours: conversion to the 8-bit screen copies.
        BmpFile f = palettised(40, 9, 4, 8, 16, 16, 16, 17);
        for (int i = 0; i < 16; i++)
            f.palette[static_cast<std::size_t>(i)] = BmpColour{static_cast<Uint8>(ARTWORK_PALETTE[i][0]),
                                                               static_cast<Uint8>(ARTWORK_PALETTE[i][1]),
                                                               static_cast<Uint8>(ARTWORK_PALETTE[i][2])};
        v.push_back({"8-bit in the screen's own palette", f});
    }
    {
        // Colours at equal distances from two screen entries, and duplicates.
        BmpFile f               = palettised(40, 6, 2, 8, 8, 8, 8, 18);
        const BmpColour ties[8] = {
            {64,  64,  64 },
            {192, 0,   0  },
            {0,   96,  0  },
            {255, 255, 255},
            {0,   0,   0  },
            {128, 128, 64 },
            {160, 160, 160},
            {255, 255, 255}
        };
        for (int i = 0; i < 8; i++)
            f.palette[static_cast<std::size_t>(i)] = ties[i];
        v.push_back({"8-bit with ties and duplicates", f});
    }
    {
        BmpFile f     = palettised(40, 4, 2, 8, 16, 16, 16, 19);
        f.compression = 3; // bit fields all zero: still palettised; the palette starts at the masks
        f.masks       = {0, 0, 0};
        v.push_back({"8-bit with zero bit fields", f});
    }
    // Palettised, run-length encoded.
    v.push_back({"RLE8", rle(1, 100, 6, 8, 0, 256, rle8_full_stream())});
    v.push_back({"RLE8 on a top-down header", rle(1, 100, -6, 8, 0, 256, rle8_full_stream())});
    // The stream holds values such as 0x11 and 0x7E, far past four entries, and the file is still
    // accepted. Uncompressed rows that point past their palette are refused instead, as the
    // refusal test shows.
    v.push_back({"RLE8 with pixels past a short palette", rle(1, 100, 6, 8, 4, 4, rle8_full_stream())});
    // Compression 1 stores a whole byte for each pixel whatever depth the header gives, so here
    // the 4-bit depth matters only for things such as the palette's size.
    v.push_back({"RLE8 on a 4-bit header", rle(1, 100, 6, 4, 0, 16, rle8_full_stream())});
    v.push_back({"RLE4", rle(2, 7, 4, 4, 0, 16, rle4_stream)});
    v.push_back({"RLE4 on an 8-bit header", rle(2, 7, 4, 8, 0, 256, rle4_stream)});
    v.push_back({"RLE4 with a short palette", rle(2, 7, 4, 4, 9, 9, rle4_stream)});
    // Direct colour.
    v.push_back({"16-bit 555, odd width", direct(40, 5, 3, 16, 0, {}, 0x7FFF, 20)});
    v.push_back({"16-bit with the spare bit set", direct(40, 3, 2, 16, 0, {}, 0xFFFF, 21)});
    v.push_back({"15-bit", direct(40, 4, 3, 15, 0, {}, 0xFFFF, 22)});
    v.push_back({"16-bit 565 bit fields", direct(40, 7, 4, 16, 3, {0xF800, 0x07E0, 0x001F}, 0xFFFF, 23)});
    // Row y and column x hold y * 256 + x, so column 5 of row 2 is 517 and the picture covers all
    // 65536 values once. Its sides are the longest gfx takes: 257 is refused as too large.
    v.push_back({
        "16-bit 565 every value",
        {40, 256, 256, 16, 3, 0, {0xF800, 0x07E0, 0x001F}, {}, stored_rows(256, 256, 16, [](int x, int y) {
             return static_cast<std::uint32_t>(y * 256 + x);
         })}
    });
    v.push_back({"16-bit BGR565", direct(40, 3, 3, 16, 3, {0x001F, 0x07E0, 0xF800}, 0xFFFF, 24)});
    v.push_back(
        {"16-bit 6-5-5 masks, read as 565", direct(40, 3, 3, 16, 3, {0x003F, 0x07C0, 0xF800}, 0xFFFF, 25)});
    v.push_back({"16-bit V2 header 555", direct(52, 4, 2, 16, 3, {0x7C00, 0x03E0, 0x001F}, 0xFFFF, 26)});
    v.push_back(
        {"16-bit V3 header ARGB1555", direct(56, 5, 2, 16, 3, {0x7C00, 0x03E0, 0x001F, 0x8000}, 0xFFFF, 27)});
    v.push_back({"16-bit V4 header ARGB4444",
                 direct(108, 3, 4, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0xFFFF, 28)});
    v.push_back({"16-bit V5 header RGBA5551",
                 direct(124, 3, 3, 16, 3, {0xF800, 0x07C0, 0x003E, 0x0001}, 0xFFFF, 29)});
    v.push_back({"16-bit V4 header without bit fields",
                 direct(108, 3, 2, 16, 0, {0xF800, 0x07E0, 0x1F}, 0xFFFF, 30)});
    // The 64-byte header is the exception among the larger ones: it carries no masks even with
    // compression 3. declared() treats that size the same way and adds no mask bytes.
    v.push_back({"16-bit OS/2 header with compression 3", direct(64, 3, 2, 16, 3, {}, 0xFFFF, 31)});
    v.push_back({"12-bit", direct(40, 3, 2, 12, 0, {}, 0xFFFF, 32)});
    v.push_back({"8-bit 3-3-2 bit fields", direct(40, 5, 2, 8, 3, {0xE0, 0x1C, 0x03}, 0xFF, 33)});
    v.push_back({"24-bit, odd width", direct(40, 5, 3, 24, 0, {}, 0xFFFFFF, 34)});
    v.push_back({"24-bit top-down", direct(40, 3, -4, 24, 0, {}, 0xFFFFFF, 35)});
    v.push_back({"24-bit core header", direct(12, 3, 2, 24, 0, {}, 0xFFFFFF, 36)});
    v.push_back(
        {"24-bit bit fields read as RGB", direct(40, 3, 2, 24, 3, {0xFF, 0xFF00, 0xFF0000}, 0xFFFFFF, 37)});
    // The cleared top byte makes the alpha of every pixel zero. With no alpha mask in the file
    // that counts as no alpha at all, unlike the V4 picture further down, which names an alpha
    // mask and keeps its zeros.
    v.push_back({"32-bit without alpha: made opaque", direct(40, 3, 3, 32, 0, {}, 0x00FFFFFF, 38)});
    v.push_back({"32-bit with alpha", direct(40, 4, 2, 32, 0, {}, 0xFFFFFFFF, 39)});
    v.push_back(
        {"32-bit bit fields, spare byte set", direct(40, 3, 2, 32, 3, {0xFF0000, 0xFF00, 0xFF}, ~0u, 40)});
    v.push_back(
        {"32-bit V4 ARGB8888", direct(108, 3, 3, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, ~0u, 41)});
    v.push_back({"32-bit V4 alpha all zero: kept",
                 direct(108, 2, 2, 32, 3, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, 0x00FFFFFF, 42)});
    v.push_back(
        {"32-bit V5 ABGR8888", direct(124, 3, 2, 32, 3, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, ~0u, 43)});
    v.push_back(
        {"32-bit V4 RGBA8888", direct(108, 2, 3, 32, 3, {0xFF000000, 0xFF0000, 0xFF00, 0xFF}, ~0u, 44)});
    v.push_back(
        {"32-bit V4 BGRA8888", direct(108, 3, 1, 32, 3, {0xFF00, 0xFF0000, 0xFF000000, 0xFF}, ~0u, 45)});
    v.push_back({"32-bit V4 XBGR8888", direct(108, 2, 2, 32, 3, {0xFF, 0xFF00, 0xFF0000, 0}, ~0u, 46)});
    // The one layout here with channels over eight bits. comparable() leaves out its conversion to
    // the 8-bit screen; its conversions to the other screens are still compared.
    v.push_back({"32-bit V3 ARGB2101010",
                 direct(56, 3, 2, 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}, ~0u, 47)});
    return v;
}

// Decodes bytes with SDL.
SDL_Surface *sdl_decode(const Bytes &bytes) {
    // The final 1 hands the stream to SDL_LoadBMP_RW, which closes it whether or not decoding
    // works. For an empty file there is no stream to hand over, and the null that comes back
    // counts as a refusal.
    return SDL_LoadBMP_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}

// Decodes with both and compares; on success both stay decoded.
::testing::AssertionResult decode_alike(const Bytes &bytes, PixelBuffer *mine, SDL_Surface **sdl) {
    *sdl             = sdl_decode(bytes);
    const int result = decode_bmp(bytes.data(), bytes.size(), mine);
    // Both must succeed. If only one does, its picture is freed here and the outputs are left
    // empty, so after this kind of failure the caller has nothing to release.
    if (!*sdl || result != BMP_DECODE_OK) {
        // SDL's error text is copied into a string before any further SDL call can replace it.
        const std::string sdl_says = *sdl ? "decodes it" : SDL_GetError();
        SDL_FreeSurface(*sdl);
        *sdl = nullptr;
        free_pixels(mine);
        return ::testing::AssertionFailure() << "SDL " << sdl_says << ", gfx gives " << result;
    }
    ::testing::AssertionResult format = same_format(mine->format, (*sdl)->format);
    // From here on both pictures belong to the caller, whether or not the comparison succeeds.
    if (!format) return format;
    return same_pixels(*mine, *sdl);
}

// SDL 2.26 has no widening table for 10-bit channels: converting 10-bit
// pixels to a palette, it reads past its tables (and gets black here).
// gfx takes their top eight bits, as SDL's conversions to packed layouts do.
bool comparable(const PixelFormat &from, const PixelFormat &to) {
    // Only this direction is left out. Every caller that converts asks here first, so a new
    // conversion loop has to do so too.
    return !(from.layout == PIXEL_ARGB2101010 && to.layout == PIXEL_INDEX8);
}

// Converts a decoded picture into a screen format with both, compares the
// results and leaves them in the outputs.
::testing::AssertionResult convert_alike(const PixelBuffer &mine, SDL_Surface *sdl, const FormatPair &to,
                                         PixelBuffer *mine_out, SDL_Surface **sdl_out) {
    *sdl_out = SDL_ConvertSurface(sdl, to.sdl, 0);
    if (!*sdl_out) return ::testing::AssertionFailure() << "SDL cannot convert: " << SDL_GetError();
    if (convert_pixels(mine, to.mine, mine_out) != 0)
        return ::testing::AssertionFailure() << "gfx cannot convert";
    ::testing::AssertionResult format = same_format(mine_out->format, (*sdl_out)->format);
    if (!format) return format;
    return same_pixels(*mine_out, *sdl_out);
}

// A screen of the format on both sides with the same busy pixels.
struct ScreenPair {
    // Both buffers start with the same bytes and then go through the same operations, so a
    // difference found later comes from an operation and not from the start.
    PixelBuffer mine;
    SDL_Surface *sdl;
};

ScreenPair make_screen(const FormatPair &format, int w, int h) {
    ScreenPair s{};
    s.sdl = SDL_CreateRGBSurfaceWithFormat(0, w, h, 0, format.sdl->format);
    // A new indexed surface has a palette of its own. Giving it the format's palette makes its
    // indexes mean the same colours as the converted picture's, as they do on gfx's side.
    if (format.sdl->palette) SDL_SetSurfacePalette(s.sdl, format.sdl->palette);
    allocate_pixels(&s.mine, w, h, format.mine);
    // One loop bounded by SDL's pitch fills both buffers, so it needs allocate_pixels to choose
    // the same pitch. Row padding is filled as well, and because the bytes vary, a write outside
    // the intended rectangle shows up.
    for (int i = 0; i < s.sdl->pitch * h; i++)
        s.mine.pixels[i] = static_cast<std::uint8_t *>(s.sdl->pixels)[i] =
            static_cast<std::uint8_t>(bmp_mix(i, 0, 99));
    return s;
}

void free_screen(ScreenPair *s) {
    free_pixels(&s->mine);
    SDL_FreeSurface(s->sdl);
}

struct BlitCase {
    // When set, both blits get a null source rectangle and the source field is ignored.
    bool whole_source;
    SDL_Rect source;
    bool no_place; // null destination rectangle: the top left corner
    int x, y;
};

// clang-format off
constexpr BlitCase blit_cases[] = {
    {true,  {0, 0, 0, 0},      false, 0,    0   },
    {true,  {0, 0, 0, 0},      false, -3,   -2  }, // off the top left
    {true,  {0, 0, 0, 0},      false, 20,   14  }, // off the bottom right
    {false, {1, 1, 4, 3},      false, 5,    6   },
    {false, {-2, -1, 5, 5},    false, 2,    2   }, // the source reaches past its top left: the place moves
    {false, {2, 0, 100, 100},  false, -1,   3   },
    {false, {0, 0, 0, 5},      false, 1,    1   }, // empty
    {false, {3, 2, -1, 4},     false, 0,    0   }, // negative width
    {true,  {0, 0, 0, 0},      false, 23,   0   }, // just outside
    {true,  {0, 0, 0, 0},      false, -100, -100},
    {false, {1, 0, 3, 2},      true,  0,    0   },
    {false, {-7, -7, 3, 3},    false, 4,    4   }, // the source lies wholly outside itself
};
// clang-format on

// Blits a converted picture onto screens of its format at every case's
// place with both, and compares the screens and the rectangles written.
::testing::AssertionResult blit_alike(const PixelBuffer &mine, SDL_Surface *sdl, const FormatPair &format) {
    // One screen serves all the cases, each blit landing on what the earlier ones left. Since the
    // whole screen is compared after every case, a difference is reported at the case that caused
    // it. The table's places are chosen for 23 by 17: x = 23 is the first column outside.
    ScreenPair screen = make_screen(format, 23, 17);
    for (const BlitCase &c : blit_cases) {
        const PixelRect source          = {c.source.x, c.source.y, c.source.w, c.source.h};
        // Sizes start at zero because both blits write back the clipped rectangle. For the source
        // {-2, -1, 5, 5} placed at 2,2 the position becomes 4,3 and at most 3 by 4 pixels are left
        // to copy.
        PixelRect place                 = {c.x, c.y, 0, 0};
        SDL_Rect sdl_place              = {c.x, c.y, 0, 0};
        const int mine_result           = blit_pixels(mine, c.whole_source ? nullptr : &source, &screen.mine,
                                            c.no_place ? nullptr : &place);
        const int sdl_result            = SDL_UpperBlit(sdl, c.whole_source ? nullptr : &c.source, screen.sdl,
                                             c.no_place ? nullptr : &sdl_place);
        ::testing::AssertionResult same = same_pixels(screen.mine, screen.sdl);
        // Pixels alone would not be enough: the position and size written back must agree too.
        // Without a destination both rectangles keep their starting values, so that part then
        // holds by itself.
        if (mine_result != 0 || sdl_result != 0 || !same || place.x != sdl_place.x ||
            place.y != sdl_place.y || place.w != sdl_place.w || place.h != sdl_place.h) {
            // The screens are released before the early return. The message still works
            // afterwards, since it uses only the rectangles, the results and the text already held
            // in same.
            free_screen(&screen);
            return ::testing::AssertionFailure()
                   << "blit at " << c.x << "," << c.y << ": results " << mine_result << "/" << sdl_result
                   << ", rectangle " << place.x << "," << place.y << " " << place.w << "x" << place.h
                   << " against " << sdl_place.x << "," << sdl_place.y << " " << sdl_place.w << "x"
                   << sdl_place.h << "; " << same.message();
        }
    }
    free_screen(&screen);
    return ::testing::AssertionSuccess();
}

// Converts a decoded picture into every screen format with both and
// compares the results, then blits each onto screens of its format.
void convert_and_blit_alike(const PixelBuffer &mine, SDL_Surface *sdl,
                            const std::vector<FormatPair> &screens) {
    for (const FormatPair &screen : screens) {
        SCOPED_TRACE(SDL_GetPixelFormatName(screen.sdl->format));
        // Asked before anything is allocated, so skipping leaves nothing to free.
        if (!comparable(mine.format, screen.mine)) continue;
        PixelBuffer mine_converted;
        SDL_Surface *sdl_converted = nullptr;
        EXPECT_TRUE(convert_alike(mine, sdl, screen, &mine_converted, &sdl_converted));
        // A failed conversion can leave one side empty. The failure is already recorded, so the
        // blits are simply left out and both outputs still get freed below.
        if (sdl_converted && mine_converted.pixels) {
            // SDL leaves a converted picture blending exactly when both the
            // picture and the screen have alpha. gfx's blit always copies, as
            // the game's panel needs (a glyph must replace the one before
            // it); compare against SDL's copy.
            SDL_BlendMode mode;
            SDL_GetSurfaceBlendMode(sdl_converted, &mode);
            const bool both_alpha = mine.format.alpha_mask && screen.mine.alpha_mask;
            // SDL's own mode is checked first and overwritten after. Without the switch to
            // SDL_BLENDMODE_NONE, pictures with alpha would be mixed into the screen while gfx
            // copies them, and every such comparison would fail.
            EXPECT_EQ(mode, both_alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetSurfaceBlendMode(sdl_converted, SDL_BLENDMODE_NONE);
            EXPECT_TRUE(blit_alike(mine_converted, sdl_converted, screen));
        }
        SDL_FreeSurface(sdl_converted);
        free_pixels(&mine_converted);
    }
}

// Every screen format on both sides, the 8-bit one with the game's palette.
std::vector<FormatPair> screen_formats() {
    // The caller gets one SDL format per entry to release and passes the list to free_formats when
    // the test is done.
    std::vector<FormatPair> screens;
    for (PixelLayout layout : screen_layouts)
        screens.push_back(make_screen_format(layout));
    return screens;
}

void free_formats(std::vector<FormatPair> *formats) {
    // Only SDL's side is freed. The pointers in the list are stale afterwards, so the list must
    // not be used again.
    for (FormatPair &f : *formats)
        SDL_FreeFormat(f.sdl);
}

class SdlParity : public ::testing::Test {
  protected:
    // A flag value of 0 starts no subsystem, so the tests need neither a display nor a sound
    // device; they work on surfaces in memory.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_Quit(); }
};

// ---- Formats and colours -----------------------------------------------------------

TEST_F(SdlParity, FormatsFromBitsAndMasksAreSdls) {
    // Every layout's masks, without and with an alpha byte added, their
    // channels swapped round, and masks SDL treats specially.
    std::vector<std::array<std::uint32_t, 4>> quads = {
        {0,        0,        0,          0         },
        {0x3F,     0x7C0,    0xF800,     0         },
        {0xFFFFFF, 0xFFFFFF, 0xFFFFFF,   0xFFFFFF  },
        {0xFF0000, 1,        2,          3         },
        {0xFF,     0xFF0000, 0xFF00,     0xFF000000},
        {0xF00,    0xF0,     0xF,        0         },
        {0,        0xFF00,   0xFF,       0         },
        {0xFF00,   0xFF0000, 0xFF000000, 0         },
    };
    for (const LayoutPair &p : layout_pairs) {
        // The masks come from gfx's own record. They are checked against SDL's in the last loop of
        // this test, where pixel_format is compared field by field with SDL_AllocFormat.
        const PixelFormat f = pixel_format(p.layout);
        quads.push_back({f.red_mask, f.green_mask, f.blue_mask, f.alpha_mask});
        quads.push_back({f.red_mask, f.green_mask, f.blue_mask, 0});
        quads.push_back({f.red_mask, f.green_mask, f.blue_mask, 0xFF000000});
        // The colour masks move round by one place. For RGB565 this gives red 0x1F, green 0xF800
        // and blue 0x07E0, and both sides have to agree on whether that is a format.
        quads.push_back({f.blue_mask, f.red_mask, f.green_mask, f.alpha_mask});
    }
    // Every depth meets every set of masks, including depths that do not fit them, such as 16 bits
    // with 32-bit masks. SDL's answer is the expected one in each case.
    for (int bits : {0, 1, 2, 4, 7, 8, 9, 12, 15, 16, 17, 24, 30, 32, 33})
        for (const auto &[r, g, b, a] : quads) {
            PixelFormat mine;
            const bool known = pixel_format_from_masks(&mine, bits, r, g, b, a);
            const Uint32 sdl = SDL_MasksToPixelFormatEnum(bits, r, g, b, a);
            SCOPED_TRACE(::testing::Message() << bits << " bits, masks " << std::hex << r << " " << g << " "
                                              << b << " " << a << ": SDL's " << SDL_GetPixelFormatName(sdl));
            // SDL has names for depths below 8 bits and gfx keeps none of them, so here a known
            // SDL format must come back as unknown.
            if (sdl != SDL_PIXELFORMAT_UNKNOWN && SDL_BITSPERPIXEL(sdl) < 8) {
                EXPECT_FALSE(known) << "formats under 8 bits are not kept";
            } else {
                // Stops the test on a mismatch, because mine is only worth reading when both sides
                // know the format.
                ASSERT_EQ(known, sdl != SDL_PIXELFORMAT_UNKNOWN);
                if (known) {
                    EXPECT_EQ(sdl_format_of(mine.layout), sdl);
                }
            }
        }
    for (const LayoutPair &p : layout_pairs) {
        SDL_PixelFormat *sdl = SDL_AllocFormat(p.sdl);
        PixelFormat mine     = pixel_format(p.layout);
        if (p.layout == PIXEL_INDEX8) mine.colour_count = 0; // SDL's format has no palette of its own
        EXPECT_TRUE(same_format(mine, sdl)) << SDL_GetPixelFormatName(p.sdl);
        SDL_FreeFormat(sdl);
    }
}

TEST_F(SdlParity, ColoursMapAndReadBackAsSdlInEveryFormat) {
    std::vector<int> levels;
    // Multiples of 17 from 0 to 255 give 16 levels, each a repeated hex digit such as 0x55, which
    // is how a 4-bit channel widens. The 18 levels added next lie off that grid and mostly near
    // powers of two, where rounding and cutting differ.
    for (int v = 0; v < 256; v += 17)
        levels.push_back(v);
    levels.insert(levels.end(), {1, 2, 3, 4, 7, 8, 31, 32, 63, 64, 100, 127, 128, 129, 191, 192, 200, 254});

    std::vector<FormatPair> formats;
    for (const LayoutPair &p : layout_pairs)
        if (p.layout != PIXEL_INDEX8 &&
            p.layout != PIXEL_ARGB2101010) // SDL reads past its tables for 10 bits
            formats.push_back(make_format(p.layout));
    formats.push_back(make_screen_format(PIXEL_INDEX8));
    {
        // Entries with alpha (which the matching counts), ties and duplicates.
        std::vector<SDL_Color> p;
        // The size is read before the push, so it is the index of the new entry. Every third entry
        // is opaque and the rest get six times their index: entry 1 has alpha 6 and entry 38 has
        // 228, which still fits a byte.
        for (const BmpColour &c : distinct_palette(40, 9))
            p.push_back(SDL_Color{c.r, c.g, c.b, static_cast<Uint8>(p.size() % 3 == 0 ? 255 : p.size() * 6)});
        // Entries 20 and 21 are identical and so equally far from any colour; whenever they are
        // nearest, both sides must pick the same one of the two.
        p[20] = p[21] = SDL_Color{10, 10, 10, 255};
        p[30]         = SDL_Color{20, 20, 20, 255};
        p[31]         = SDL_Color{0, 0, 0, 255};
        // Both sides copy the colours, so the local list may go out of scope while the format
        // stays in use.
        formats.push_back(make_format(PIXEL_INDEX8, p.data(), static_cast<int>(p.size())));
    }

    for (const FormatPair &f : formats) {
        SCOPED_TRACE(SDL_GetPixelFormatName(f.sdl->format));
        // Differences are counted rather than expected one by one: 34 levels on three channels
        // make 39304 colours per format, and a broken format would otherwise flood the log.
        int wrong = 0;
        for (int r : levels)
            for (int g : levels)
                for (int b : levels) {
                    // Deriving alpha from red and blue varies it without a fourth loop: 17 and 34
                    // give 51, while equal levels give 0.
                    const auto R = Uint8(r), G = Uint8(g), B = Uint8(b), A = Uint8(r ^ b);
                    wrong += map_rgb(f.mine, R, G, B) != SDL_MapRGB(f.sdl, R, G, B);
                    wrong += map_rgba(f.mine, R, G, B, A) != SDL_MapRGBA(f.sdl, R, G, B, A);
                }
        EXPECT_EQ(wrong, 0) << "colours mapped otherwise than SDL maps them";

        // Every value of a pixel of one or two bytes, a spread of wider ones.
        const std::uint32_t count =
            f.mine.bytes_per_pixel <= 2 ? 1u << (8 * f.mine.bytes_per_pixel) : 1u << 16;
        wrong = 0;
        // For the 40-entry palette this includes indexes 40 to 255, past its end, where gfx's
        // answer must match SDL's just the same.
        for (std::uint32_t i = 0; i < count; i++) {
            std::uint32_t pixel = f.mine.bytes_per_pixel <= 2 ? i : bmp_mix(int(i), 7, 7);
            // A three-byte pixel can only hold 24 bits, so the mixed value is cut to what could
            // really be read from a picture.
            if (f.mine.bytes_per_pixel == 3) pixel &= 0xFFFFFF;
            Uint8 r, g, b, a, sr, sg, sb, sa;
            get_rgba(f.mine, pixel, &r, &g, &b, &a);
            SDL_GetRGBA(pixel, f.sdl, &sr, &sg, &sb, &sa);
            wrong += r != sr || g != sg || b != sb || a != sa;
            get_rgb(f.mine, pixel, &r, &g, &b);
            SDL_GetRGB(pixel, f.sdl, &sr, &sg, &sb);
            wrong += r != sr || g != sg || b != sb;
        }
        EXPECT_EQ(wrong, 0) << "pixels read otherwise than SDL reads them";
        SDL_FreeFormat(f.sdl);
    }
}

// ---- Decoding, conversion and blits --------------------------------------------------

TEST_F(SdlParity, BmpVariantsDecodeConvertAndBlitAsSdl) {
    // Made once and shared by all variants; the conversions only read them.
    std::vector<FormatPair> screens = screen_formats();
    for (const Variant &variant : accepted_variants()) {
        SCOPED_TRACE(variant.name);
        PixelBuffer mine;
        SDL_Surface *sdl = nullptr;
        // Stops the whole test on a failure, because converting needs two decoded pictures that
        // are known to be equal at the start.
        ASSERT_TRUE(decode_alike(bmp_bytes(variant.file), &mine, &sdl));
        convert_and_blit_alike(mine, sdl, screens);
        SDL_FreeSurface(sdl);
        free_pixels(&mine);
    }
    free_formats(&screens);
}

TEST_F(SdlParity, GameBitmapsDecodeAndConvertAsSdl) {
    std::vector<FormatPair> screens = screen_formats();
    for (const char *name : bitmap_files) {
        SCOPED_TRACE(name);
        // The bitmaps are products of the build, found through a directory the build passes in as
        // a macro, so they have to be generated before this test runs.
        std::ifstream in(std::string(MIROVAST_BUILD_DIR) + "/" + name, std::ios::binary);
        ASSERT_TRUE(in) << "the build makes the game's bitmaps";
        // The extra parentheses round the first iterator are needed: without them the line would
        // declare a function instead of reading the file.
        const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        PixelBuffer mine;
        SDL_Surface *sdl = nullptr;
        ASSERT_TRUE(decode_alike(bytes, &mine, &sdl));
        // The loader's step: the first magenta entry of a palette turns black.
        if (SDL_Palette *palette = sdl->format->palette) {
            for (int i = 0; i < palette->ncolors; i++) {
                SDL_Color &c = palette->colors[i];
                if (c.r == 255 && c.g == 0 && c.b == 255) {
                    const SDL_Color black = {0, 0, 0, 255};
                    // Going through SDL_SetPaletteColors, rather than writing to the entry
                    // directly, also marks the palette as changed, so SDL does not reuse a colour
                    // mapping worked out for the old one.
                    SDL_SetPaletteColors(palette, &black, i, 1);
                    // The same entry is changed on gfx's side by hand. Otherwise the two palettes
                    // would differ and every conversion after this would start from different
                    // colours.
                    mine.format.palette[i] = {0, 0, 0, 255};
                    // Only the first match is replaced; a second magenta entry keeps its colour on
                    // both sides.
                    break;
                }
            }
        }
        convert_and_blit_alike(mine, sdl, screens);
        SDL_FreeSurface(sdl);
        free_pixels(&mine);
    }
    free_formats(&screens);
}

TEST_F(SdlParity, FillsAsSdl) {
    // clang-format off
    const SDL_Rect rects[] = {
        {0, 0, 0, 0}, // stands for the whole buffer
        {2, 3, 5, 4}, {-3, -3, 6, 6}, {20, 10, 100, 100}, {0, 0, 0, 3}, {5, 5, -2, 3}, {30, 2, 4, 4},
    };
    // clang-format on
    for (PixelLayout layout : screen_layouts) {
        SCOPED_TRACE(SDL_GetPixelFormatName(sdl_format_of(layout)));
        FormatPair format = make_screen_format(layout);
        // One screen takes every fill for this layout in turn, so later rectangles are drawn over
        // the traces of earlier ones and the comparison covers all of it.
        ScreenPair screen = make_screen(format, 23, 17);
        // The values are raw pixels, not colours. The first two are wider than a pixel of one, two
        // or three bytes, so both sides must cut them down alike; the third is a real colour
        // mapped into the format.
        for (std::uint32_t value : {0x12345678u, 0xFFFFFFFFu, map_rgb(format.mine, 0, 128, 255)})
            for (std::size_t i = 0; i < std::size(rects); i++) {
                const PixelRect rect = {rects[i].x, rects[i].y, rects[i].w, rects[i].h};
                // Index 0 passes null on both sides, which means the whole buffer; its entry in
                // the table only holds the place.
                EXPECT_EQ(fill_pixels(&screen.mine, i ? &rect : nullptr, value), 0);
                EXPECT_EQ(SDL_FillRect(screen.sdl, i ? &rects[i] : nullptr, value), 0);
                EXPECT_TRUE(same_pixels(screen.mine, screen.sdl)) << "rectangle " << i;
                // Picks a row from 0 to 16 that changes with the rectangle and the value. For
                // rectangle 1 and 0xFFFFFFFF the sum wraps to 4, so row 4 is read.
                const std::uint32_t corner = static_cast<std::uint32_t>(i * 5 + value) % 17;
                Uint32 theirs              = 0;
                // Only the pixel's own bytes are copied, into a variable that starts at zero. On a
                // little-endian machine they land in the low end, which gives the value read_pixel
                // should return for column 0.
                std::memcpy(&theirs,
                            static_cast<std::uint8_t *>(screen.sdl->pixels) + corner * screen.sdl->pitch,
                            format.mine.bytes_per_pixel);
                EXPECT_EQ(read_pixel(screen.mine, 0, static_cast<int>(corner)), theirs);
            }
        free_screen(&screen);
        SDL_FreeFormat(format.sdl);
    }
}

// ---- Damaged files ----------------------------------------------------------------

// Files SDL refuses; gfx refuses them too.
TEST_F(SdlParity, FilesSdlRefusesAreRefused) {
    std::vector<std::pair<const char *, Bytes>> files;
    // A valid file that the cases below each spoil in one place, so a refusal can be put down to
    // that change.
    const Bytes good = bmp_bytes(palettised(40, 5, 3, 8, 16, 16, 16, 1));
    // Copies the good file and writes a value low byte first at an offset. The offsets used are
    // those declared() reads: 14 for the header size, 18 and 22 for width and height and 28 for
    // the bit depth, the last with two bytes.
    auto with        = [&](std::size_t at, std::uint32_t value, int bytes = 4) {
        Bytes b = good;
        for (int i = 0; i < bytes; i++)
            b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
        return b;
    };
    files.push_back({"empty", {}});
    files.push_back({"one byte", {'B'}});
    // The shift binds tighter than the OR, so the value is 0x4142 and the file starts with the
    // letters B and A.
    files.push_back({"not BM", with(0, 'B' | 'A' << 8, 2)});
    files.push_back({"a 20-byte info header", with(14, 20)});
    files.push_back({"width 0", with(18, 0)});
    files.push_back({"negative width", with(18, static_cast<std::uint32_t>(-5))});
    files.push_back({"height 0", with(22, 0)});
    for (std::uint32_t bits : {0u, 3u, 5u, 7u, 9u, 31u, 64u})
        files.push_back({"an unknown bit depth", with(28, bits, 2)});
    // Four entries allow values 0 to 3, while the pixels are drawn from 0 to 4. The case depends
    // on the salt producing at least one 4.
    files.push_back({"a pixel past a short palette", bmp_bytes(palettised(40, 5, 3, 8, 4, 4, 5, 2))});
    files.push_back(
        {"a 1-bit pixel past a one-entry palette", bmp_bytes(palettised(40, 8, 2, 1, 1, 1, 2, 3))});
    files.push_back(
        {"unknown bit fields", bmp_bytes(direct(40, 2, 2, 32, 3, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, ~0u, 4))});
    files.push_back(
        {"unknown 16-bit fields", bmp_bytes(direct(40, 2, 2, 16, 3, {0xF00, 0xF0, 0xF}, 0xFFFF, 5))});
    {
        Bytes b = good;
        // Five pixels are padded to a row of eight bytes, so dropping seven leaves one byte of the
        // last row.
        b.resize(b.size() - 7);
        files.push_back({"the last row cut short", b});
        b = bmp_bytes(palettised(40, 3, 1, 8, 0, 256, 256, 6));
        // Three pixels are padded to four bytes, so the byte dropped is padding and every pixel is
        // still there. The file is refused all the same, which fixes that rows are read with their
        // padding.
        b.pop_back();
        files.push_back({"an 8-bit file without its last row's padding", b});
    }
    files.push_back({"pixels starting past the end", with(10, static_cast<std::uint32_t>(good.size()) + 4)});
    Bytes stream = rle8_full_stream();
    stream.resize(stream.size() - 2);
    files.push_back({"RLE without end of bitmap", bmp_bytes(rle(1, 100, 6, 8, 0, 256, stream))});
    // A run of two pixels, then a delta that has its step to the right but not its step down.
    files.push_back({"RLE cut inside a delta", bmp_bytes(rle(1, 4, 4, 8, 0, 256, {2, 1, 0, 2, 3}))});
    files.push_back({"RLE cut inside an absolute run", bmp_bytes(rle(1, 4, 4, 8, 0, 256, {0, 5, 1, 2, 3}))});
    // All three pixels are there and only the byte that would make the count even is missing.
    files.push_back(
        {"RLE without an absolute run's padding", bmp_bytes(rle(1, 4, 4, 8, 0, 256, {0, 3, 1, 2, 3}))});

    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        SDL_Surface *sdl = sdl_decode(bytes);
        EXPECT_EQ(sdl, nullptr) << "SDL decodes it";
        SDL_FreeSurface(sdl);
        PixelBuffer mine;
        // Any refusal will do here; which code gfx gives is not fixed. The next test does fix the
        // codes.
        EXPECT_NE(decode_bmp(bytes.data(), bytes.size(), &mine), BMP_DECODE_OK);
        // A refused file must leave no pixels behind, so a caller has nothing to free after an
        // error.
        EXPECT_EQ(mine.pixels, nullptr);
    }
}

// Files SDL would decode that gfx refuses: damaged ones that SDL makes a
// picture of all the same, and pictures over the game's size limit.
TEST_F(SdlParity, DamagedFilesSdlWouldDecodeAreRefused) {
    struct Case {
        const char *name;
        Bytes bytes;
        // The exact code expected from gfx, since here the reason for refusing is what sets it
        // apart from SDL.
        int result;
    };
    std::vector<Case> cases;
    {
        // The file ends inside its info header; SDL takes the missing fields
        // for zeros and decodes a 24-bit pixel out of the file header.
        Bytes b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        // With these fields the file has 30 bytes, while a 40-byte info header would end at 54.
        // The compression field and all after it are missing.
        bmp_put32(b, 40);
        bmp_put32(b, 1);
        bmp_put32(b, 1);
        bmp_put16(b, 1);
        bmp_put16(b, 24);
        cases.push_back({"an info header cut short", b, BMP_DECODE_TRUNCATED});
        Bytes masks = bmp_bytes(direct(40, 1, 1, 16, 3, {0xF800, 0x7E0, 0x1F}, 0xFFFF, 1));
        // A pixel offset of zero points back at the start of the file, so SDL still finds bytes
        // for the pixel after the cut below has removed the real ones.
        bmp_set32(masks, 10, 0);
        masks.resize(14 + 40 + 9); // the blue mask's low byte is its whole value
        cases.push_back({"bit fields cut short", masks, BMP_DECODE_TRUNCATED});
    }
    cases.push_back({"RLE8 in a 24-bit picture", bmp_bytes(rle(1, 2, 1, 24, 0, 0, {2, 7, 0, 1})),
                     BMP_DECODE_UNSUPPORTED});
    cases.push_back({"RLE4 in a 16-bit picture", bmp_bytes(rle(2, 2, 1, 16, 0, 0, {2, 7, 0, 1})),
                     BMP_DECODE_UNSUPPORTED});
    cases.push_back({"JPEG data read as raw rows", bmp_bytes(direct(40, 1, 1, 24, 4, {}, 0xFFFFFF, 2)),
                     BMP_DECODE_UNSUPPORTED});
    cases.push_back({"alpha bit fields (compression 6) read as raw rows",
                     bmp_bytes(direct(40, 1, 1, 32, 6, {}, ~0u, 3)), BMP_DECODE_UNSUPPORTED});
    cases.push_back(
        {"257 pixels wide", bmp_bytes(palettised(40, 257, 1, 8, 2, 2, 2, 4)), BMP_DECODE_TOO_LARGE});
    // The height is negative, so the limit has to be applied to its absolute value.
    cases.push_back(
        {"257 rows top down", bmp_bytes(palettised(40, 1, -257, 8, 2, 2, 2, 5)), BMP_DECODE_TOO_LARGE});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface *sdl = sdl_decode(c.bytes);
        // Checks the premise of the case: a file SDL also refused would belong in the test before
        // this one.
        EXPECT_NE(sdl, nullptr) << "SDL refuses it: " << SDL_GetError();
        SDL_FreeSurface(sdl);
        PixelBuffer mine;
        EXPECT_EQ(decode_bmp(c.bytes.data(), c.bytes.size(), &mine), c.result);
        EXPECT_EQ(mine.pixels, nullptr);
    }
}

// The header fields a decoder reads, as far as the refusals above need
// them: what the file declares and where its headers end.
struct Declared {
    std::uint32_t info_size, compression;
    // Wider than the file's fields so that the height can be negated: the mutations write
    // 0x80000000, and the opposite of that value does not fit in 32 bits.
    std::int64_t width, height;
    int bits;
    std::size_t headers_end;
};

Declared declared(const Bytes &b) {
    // Reads a little-endian number of n bytes. Bytes past the end of the file count as zero, the
    // way SDL takes missing header fields, so a short file still gives a full set of values.
    auto le = [&](std::size_t at, int n) {
        std::uint32_t v = 0;
        for (int i = 0; i < n; i++)
            if (at + static_cast<std::size_t>(i) < b.size())
                v |= static_cast<std::uint32_t>(b[at + static_cast<std::size_t>(i)]) << (8 * i);
        return v;
    };
    // The headers end at 18 to begin with, after the 14-byte file header and the size field. For a
    // size that is neither 12 nor at least 40 everything else stays zero.
    Declared d{le(14, 4), 0, 0, 0, 0, 18};
    if (d.info_size == 12) {
        d.width = le(18, 2), d.height = le(20, 2), d.bits = static_cast<int>(le(24, 2)), d.headers_end = 26;
    } else if (d.info_size >= 40) {
        // Read as signed, unlike the 12-byte header's 16-bit sizes, since a negative height marks
        // a top-down picture and a negative width must be recognisable.
        d.width       = static_cast<std::int32_t>(le(18, 4));
        d.height      = static_cast<std::int32_t>(le(22, 4));
        d.bits        = static_cast<int>(le(28, 2));
        d.compression = le(30, 4);
        d.headers_end = 54;
        if (d.info_size != 64) {
            // Counts the masks read after the first 40 header bytes. A 40-byte header with
            // compression 3 has three and ends at 66; a 56-byte one has four and ends at 70. A
            // 108-byte header also gives 70, though it goes on, because only the bytes needed for
            // decoding count here.
            const int stored = d.info_size >= 56 ? 4 : d.info_size >= 52 ? 3 : 0;
            d.headers_end +=
                4 * static_cast<std::size_t>(d.compression == 3 ? (stored == 4 ? 4 : 3) : stored);
        }
    }
    return d;
}

// Mutated files: where SDL decodes one, gfx decodes the same picture, or
// refuses it for one of the reasons above; where SDL refuses one, so does
// gfx. Pictures declared over the size limit are not handed to SDL, which
// would try to allocate them.
TEST_F(SdlParity, MutatedFilesDecodeAsSdlOrAreRefusedForAReason) {
    std::vector<Bytes> seeds;
    // Leaves out the 256 by 256 picture; the run-length files, 600 pixels each, stay in.
    for (const Variant &v : accepted_variants())
        if (v.file.width * (v.file.height < 0 ? -v.file.height : v.file.height) < 1000)
            seeds.push_back(bmp_bytes(v.file));
    FormatPair screens[]         = {make_screen_format(PIXEL_INDEX8), make_screen_format(PIXEL_XRGB8888)};
    // Where the header fields start: file size, pixel offset, header size, width, height, planes,
    // depth, compression and colour count, followed by the four places for masks. In palettised
    // files with a 40-byte header those last places hold palette entries.
    const std::size_t fields[]   = {2, 10, 14, 18, 22, 26, 28, 30, 46, 54, 58, 62, 66};
    const std::uint32_t values[] = {0,   1,   2,   3,          4,          7,          8,     12,  15,
                                    16,  24,  32,  40,         52,         56,         64,    108, 124,
                                    255, 256, 257, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0xFFFF};
    // The seed is fixed and the generator's output is set by the standard, so a round number from
    // a failure can be reached again. Adding or removing a draw changes all the rounds after it.
    std::mt19937 random(20260101);
    int decoded = 0, refused = 0;
    for (int round = 0; round < 6000; round++) {
        Bytes b = seeds[random() % seeds.size()];
        // One to three changes are made to the same copy, so a file may be cut and then written
        // to.
        for (int m = 1 + static_cast<int>(random() % 3); m > 0; m--) {
            switch (random() % 4) {
            case 0:
                // An earlier cut in the same round can leave the file empty, and a remainder by
                // zero must not be taken.
                if (!b.empty()) b[random() % b.size()] = static_cast<std::uint8_t>(random());
                break;
            case 1: {
                // The write is kept inside the file: bytes of a field past the end are dropped and
                // the file does not grow.
                const std::size_t at  = fields[random() % std::size(fields)];
                const std::uint32_t v = values[random() % std::size(values)];
                for (int i = 0; i < (random() % 2 ? 2 : 4); i++)
                    if (at + static_cast<std::size_t>(i) < b.size())
                        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
                break;
            }
            case 2:
                // The new length runs from 0 to the present size. The added one allows the full
                // length and also keeps the divisor above zero for an empty file.
                b.resize(random() % (b.size() + 1));
                break;
            default:
                for (int i = static_cast<int>(random() % 9); i > 0; i--)
                    b.push_back(static_cast<std::uint8_t>(random()));
                break;
            }
        }
        // Taken from the changed bytes, since what the file now declares decides which refusals
        // are allowed.
        const Declared d = declared(b);
        PixelBuffer mine;
        const int result        = decode_bmp(b.data(), b.size(), &mine);
        const std::int64_t rows = d.height < 0 ? -d.height : d.height;
        // A negative width passes this test on purpose and goes on to both decoders. Oversized
        // files only need to be refused here, with whatever code.
        if (d.width > BITMAP_SIDE_MAX || rows > BITMAP_SIDE_MAX) {
            EXPECT_NE(result, BMP_DECODE_OK);
            refused++;
            continue;
        }
        SDL_Surface *sdl = sdl_decode(b);
        SCOPED_TRACE(::testing::Message() << "round " << round << ", " << b.size() << " bytes, SDL "
                                          << (sdl ? "decodes" : SDL_GetError()) << ", gfx gives " << result);
        if (!sdl) {
            EXPECT_NE(result, BMP_DECODE_OK);
            refused++;
        } else if (result != BMP_DECODE_OK) {
            // Depths of 1, 2 and 4 bits count as 8 because such pictures are decoded to one byte
            // per pixel. Run-length data under a 4-bit header is therefore ordinary, while under a
            // 16-bit or 24-bit one it is a reason to refuse.
            const int bits        = d.bits == 1 || d.bits == 2 || d.bits == 4 ? 8 : d.bits;
            const bool cut_short  = b.size() < d.headers_end;
            const bool compressed = d.compression > 3;
            const bool rle_wide   = (d.compression == 1 || d.compression == 2) && bits > 8;
            // The code has to go with its own cause: a file that is merely cut short may not be
            // called unsupported, nor the other way round. Any other refusal of a file SDL decodes
            // fails the test.
            EXPECT_TRUE((result == BMP_DECODE_TRUNCATED && cut_short) ||
                        (result == BMP_DECODE_UNSUPPORTED && (compressed || rle_wide)));
            refused++;
        } else {
            EXPECT_TRUE(same_format(mine.format, sdl->format));
            EXPECT_TRUE(same_pixels(mine, sdl));
            for (const FormatPair &screen : screens) {
                // A mutation can turn a picture into the 10-bit layout, so the exception is needed
                // here as well.
                if (!comparable(mine.format, screen.mine)) continue;
                PixelBuffer mine_converted;
                SDL_Surface *sdl_converted = nullptr;
                EXPECT_TRUE(convert_alike(mine, sdl, screen, &mine_converted, &sdl_converted));
                SDL_FreeSurface(sdl_converted);
                free_pixels(&mine_converted);
            }
            decoded++;
        }
        SDL_FreeSurface(sdl);
        free_pixels(&mine);
        // Placed after the frees, so nothing is left over. Stopping at the first failing round
        // keeps its trace from being buried under later ones.
        if (HasFailure()) break;
    }
    // Guards against a run that proves little: if nearly all files were refused, or nearly all
    // decoded, the checks above would pass while one side went almost untested.
    EXPECT_GT(decoded, 500) << "the mutations should leave many files whole";
    EXPECT_GT(refused, 500);
    for (FormatPair &screen : screens)
        SDL_FreeFormat(screen.sdl);
}

} // namespace

// Loads the panel glyphs and the window icon in the screen's format.

#include "gfx/images.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gfx/screen.h"
#include "platform/datafile.h"

// clang-format off
const char *const bitmap_files[BMP_COUNT] = {
    "bmp/num0.bmp", "bmp/num1.bmp", "bmp/num2.bmp", "bmp/num3.bmp", "bmp/num4.bmp",
    "bmp/num5.bmp", "bmp/num6.bmp", "bmp/num7.bmp", "bmp/num8.bmp", "bmp/num9.bmp",
    "bmp/blank.bmp",
    "bmp/bomb.bmp",
    "bmp/level.bmp",
    "bmp/life.bmp",
    "bmp/plus.bmp",
    "bmp/score.bmp",
    "bmp/shield.bmp",
    "bmp/icon.bmp",
};
// clang-format on

SDL_Surface *bitmaps[BMP_COUNT];

// Little-endian fields of a BMP header.
static std::int32_t read_le32(const std::uint8_t *p) {
    return static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}
static std::int32_t read_le16(const std::uint8_t *p) {
    return p[0] | p[1] << 8;
}

// Whether the size a BMP file declares lies within BITMAP_SIDE_MAX, read
// before anything is decoded, so that a short file cannot ask for a huge
// surface. Leaves the source at its start.
static bool declared_size_fits(SDL_RWops *source) {
    std::uint8_t header[26];
    const bool read = SDL_RWread(source, header, sizeof header, 1) == 1;
    SDL_RWseek(source, 0, RW_SEEK_SET);
    if (!read || header[0] != 'B' || header[1] != 'M') return false;
    const std::int32_t info_size = read_le32(header + 14);
    std::int64_t width = 0, height = 0;
    if (info_size == 12) { // the old core header: 16-bit sides
        width  = read_le16(header + 18);
        height = read_le16(header + 20);
    } else {
        width  = read_le32(header + 18);
        height = read_le32(header + 22); // negative for rows stored top down
    }
    if (height < 0) height = -height;
    return width > 0 && height > 0 && width <= BITMAP_SIDE_MAX && height <= BITMAP_SIDE_MAX;
}

// Decodes one BMP file of a size within bounds and closes it; nullptr when
// it holds none.
static void *load_bmp(SDL_RWops *source) {
    if (!declared_size_fits(source)) {
        SDL_RWclose(source);
        return nullptr;
    }
    SDL_Surface *loaded = SDL_LoadBMP_RW(source, 1);
    if (loaded && (loaded->w > BITMAP_SIDE_MAX || loaded->h > BITMAP_SIDE_MAX)) {
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    return loaded;
}

// Finds, loads and converts one bitmap; 0 (after the message) when no place
// of the data search holds a loadable file.
int load_bitmap(int id) {
    const char *name = bitmap_files[id];
    auto *loaded     = static_cast<SDL_Surface *>(open_data_file(name, load_bmp));
    if (!loaded) {
        std::fprintf(stderr, "Error loading image %s!\n", name);
        return 0;
    }

    // In a palettised image the first magenta entry is the background: black.
    if (loaded->format->BytesPerPixel == 1 && loaded->format->palette) {
        SDL_Palette *palette = loaded->format->palette;
        for (int i = 0; i < palette->ncolors; i++) {
            const SDL_Color &c = palette->colors[i];
            if (c.r == 255 && c.g == 0 && c.b == 255) {
                SDL_Color black = {0, 0, 0, SDL_ALPHA_OPAQUE};
                SDL_SetPaletteColors(palette, &black, i, 1);
                break;
            }
        }
    }

    // In the screen's own format, so that a blit is a plain copy.
    bitmaps[id] = SDL_ConvertSurface(loaded, screen->format, 0);
    SDL_FreeSurface(loaded);
    if (!bitmaps[id]) {
        std::fprintf(stderr, "Error loading image %s!\n", name);
        return 0;
    }
    return 1;
}

// Loads all 18 bitmaps in id order; a missing one ends the program.
void load_bitmaps() {
    for (int id = 0; id < BMP_COUNT; id++)
        if (!load_bitmap(id)) std::exit(1);
    prepare_blits();
}

// SDL builds the mapping from a bitmap to the screen at its first blit, on
// the heap. One blit of every bitmap now, onto the still blank screen, keeps
// that out of the frame loop; the screen is blanked again afterwards.
void prepare_blits() {
    for (SDL_Surface *b : bitmaps) {
        SDL_Rect at = {0, 0, 0, 0};
        SDL_UpperBlit(b, nullptr, screen, &at);
    }
    SDL_FillRect(screen, nullptr, 0);
}

// Frees the loaded bitmaps.
void free_bitmaps() {
    for (SDL_Surface *&b : bitmaps) {
        SDL_FreeSurface(b);
        b = nullptr;
    }
}

// Loads the panel glyphs and the window icon in the screen's format.

#include "gfx/images.h"

#include <SDL.h>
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

// Decodes one BMP file, or returns nullptr.
static void *load_bmp(const char *path) {
    SDL_RWops *source = SDL_RWFromFile(path, "rb");
    if (!source) return nullptr;
    return SDL_LoadBMP_RW(source, 1);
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
                SDL_Color black = {0, 0, 0, 0};
                SDL_SetColors(loaded, &black, i, 1);
                break;
            }
        }
    }

    bitmaps[id] = SDL_DisplayFormat(loaded);
    SDL_FreeSurface(loaded);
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

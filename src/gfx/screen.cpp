// The screen surface, its colours and the one-time choice of pixel writer.

#include "gfx/screen.h"

#include "gfx/pixels.h"

#include <SDL.h>
#include <cstdlib>

SDL_Surface *screen     = nullptr;
PixelWriter put_pixel   = nullptr;
SDL_Color *colour_array = nullptr;
std::uint32_t mapped_colours[COLOUR_COUNT];

// Address of window pixel (x, y) of the screen.
static inline std::uint8_t *pixel_address(std::uint16_t x, std::uint16_t y, int bytes) {
    return static_cast<std::uint8_t *>(screen->pixels) + y * screen->pitch + x * bytes;
}

// Stores the low byte of value: a palette index.
void put_pixel8(std::uint16_t x, std::uint16_t y, std::uint32_t value) {
    store_pixel<1>(pixel_address(x, y, 1), value);
}

// Stores the low 16 bits of value in one store.
void put_pixel16(std::uint16_t x, std::uint16_t y, std::uint32_t value) {
    store_pixel<2>(pixel_address(x, y, 2), value);
}

// Stores the low 24 bits of value as three bytes in the machine's byte order;
// the byte after them belongs to the next pixel and is left alone.
void put_pixel24(std::uint16_t x, std::uint16_t y, std::uint32_t value) {
    store_pixel<3>(pixel_address(x, y, 3), value);
}

// Stores the whole value in one 32-bit store.
void put_pixel32(std::uint16_t x, std::uint16_t y, std::uint32_t value) {
    store_pixel<4>(pixel_address(x, y, 4), value);
}

// Chooses the writer once per screen format, so no pixel branches on it.
PixelWriter pixel_writer_for(int bytes_per_pixel) {
    switch (bytes_per_pixel) {
    case 1:
        return put_pixel8;
    case 2:
        return put_pixel16;
    case 3:
        return put_pixel24;
    case 4:
        return put_pixel32;
    default:
        return nullptr;
    }
}

// Maps the 16 game colours into the screen's format. An 8-bit screen first
// gets them as palette entries 0 to 15, so that each colour maps to its own
// entry (mapped against the palette the screen came with, blue would land on
// entries that the game's palette then turns grey and white).
void setup_colours(const int table[COLOUR_COUNT][3]) {
    colour_array = static_cast<SDL_Color *>(std::calloc(256, sizeof(SDL_Color)));
    SDL_Color palette[COLOUR_COUNT]; // opaque: SDL matches palette entries alpha included
    for (int i = 0; i < COLOUR_COUNT; i++) {
        palette[i] = SDL_Color{static_cast<Uint8>(table[i][0]), static_cast<Uint8>(table[i][1]),
                               static_cast<Uint8>(table[i][2]), SDL_ALPHA_OPAQUE};
        if (colour_array) colour_array[i] = palette[i];
    }
    if (screen->format->palette) SDL_SetPaletteColors(screen->format->palette, palette, 0, COLOUR_COUNT);
    for (int i = 0; i < COLOUR_COUNT; i++)
        mapped_colours[i] = SDL_MapRGB(screen->format, palette[i].r, palette[i].g, palette[i].b);
}

// Frees the colour array made by setup_colours.
void release_colours() {
    std::free(colour_array);
    colour_array = nullptr;
}

int screen_width() {
    return screen->w;
}

int screen_height() {
    return screen->h;
}

int screen_bytes_per_pixel() {
    return screen->format->BytesPerPixel;
}

// Locks the screen for direct pixel access when SDL requires it.
void lock_screen() {
    if (SDL_MUSTLOCK(screen)) SDL_LockSurface(screen);
}

// Undoes lock_screen.
void unlock_screen() {
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
}

// Loads the panel glyphs and the window icon in the screen's format.

#include "gfx/images.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gfx/blit.h"
#include "gfx/bmp.h"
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

PixelBuffer bitmaps[BMP_COUNT];

// Decodes one BMP file's bytes into the picture context points to; nullptr
// when they hold none.
static void *load_bmp(const std::uint8_t *bytes, std::size_t size, void *context) {
    auto *picture = static_cast<PixelBuffer *>(context);
    return decode_bmp(bytes, size, picture) == BMP_DECODE_OK ? picture : nullptr;
}

int load_bitmap(int id) {
    const char *name = bitmap_files[id];
    PixelBuffer loaded{};
    if (!open_data_file(name, BITMAP_FILE_MAX, load_bmp, &loaded)) {
        std::fprintf(stderr, "Error loading image %s!\n", name);
        return 0;
    }

    // In a palettised image the first magenta entry is the background: black.
    if (loaded.format.bytes_per_pixel == 1) {
        for (int i = 0; i < loaded.format.colour_count; i++) {
            PaletteColour &c = loaded.format.palette[i];
            if (c.r == 255 && c.g == 0 && c.b == 255) {
                c = PaletteColour{0, 0, 0, c.a};
                break;
            }
        }
    }

    // In the screen's own format, so that a blit is a plain copy.
    const int converted = convert_pixels(loaded, screen.format, &bitmaps[id]);
    free_pixels(&loaded);
    if (converted != 0) {
        std::fprintf(stderr, "Error loading image %s!\n", name);
        return 0;
    }
    return 1;
}

void load_bitmaps() {
    for (int id = 0; id < BMP_COUNT; id++)
        if (!load_bitmap(id)) std::exit(1);
}

void free_bitmaps() {
    for (PixelBuffer &b : bitmaps)
        free_pixels(&b);
}

// Test support of the graphics layer.

#include "support/screen_fixture.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include "gfx/blit.h"
#include "gfx/dirty.h"
#include "gfx/images.h"
#include "gfx/layout.h"
#include "gfx/panel.h"
#include "gfx/playfield.h"
#include "gfx/raster.h"
#include "gfx/screen.h"
#include "platform/datafile.h"
#include "platform/platform.h"
#include "platform/sdl2.h"
#include "support/fnv.h"

// Gives graphics tests a screen to draw on, either plain memory or the real window, and reads
// drawn pixels back as checksums or colour indexes. Both kinds of screen are made in the same
// order: the pixels first, then the pixel writer and the colours for their depth, because
// colour_at compares what it reads with the mapped values. Video is started once per process; a
// failed start is tried again at the next call.
void video_up() {
    static bool up = false;
    if (up) return;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    up = true;
}

// The memory of the latest test screen.
static PixelBuffer test_pixels = {};

PixelBuffer *make_test_screen(int w, int h, int bpp) {
    // One buffer serves every test screen, so making a new one ends the life of the previous one's
    // pixels.
    free_pixels(&test_pixels);
    PixelFormat format;
    EXPECT_TRUE(pixel_format_from_masks(&format, bpp, 0, 0, 0, 0)) << bpp;
    EXPECT_TRUE(allocate_pixels(&test_pixels, w, h, format)) << w << "x" << h;
    screen = test_pixels;
    choose_pixel_format(screen.format.bytes_per_pixel);
    release_colours();
    setup_colours(colour_table);
    dirty_clear();
    return &screen;
}

PixelBuffer *open_display(int w, int h) {
    video_up();
    sdl2::settings.fullscreen = 0;
    use_window_pixels(platform_open_window(w, h));
    choose_pixel_format(screen.format.bytes_per_pixel);
    release_colours();
    setup_colours(colour_table);
    // The bitmaps stay loaded between openings, so the files are read only when the first has no
    // pixels yet.
    if (!bitmaps[0].pixels) {
        static char dir[] = MIROVAST_BUILD_DIR "/";
        program_dir       = dir;
        load_bitmaps();
    }
    layout.window_width  = w;
    layout.window_height = h;
    layout_playfield();
    dirty_clear();
    panel.full_redraw = 1;
    return &screen;
}

std::uint64_t surface_checksum(const PixelBuffer &surface) {
    Fnv f;
    const int row_bytes = surface.width * surface.format.bytes_per_pixel;
    for (int y = 0; y < surface.height; y++)
        f.bytes(surface.pixels + y * surface.pitch, static_cast<std::size_t>(row_bytes));
    return f.h;
}

// When two colours map to the same pixel value, the lower index is returned.
int colour_at(int x, int y) {
    const std::uint32_t value = read_pixel(screen, x, y);
    for (int c = 0; c < COLOUR_COUNT; c++)
        if (mapped_colours[c] == value) return c;
    return -1;
}

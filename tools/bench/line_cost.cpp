// The benchmark's cost of line drawing on its own: outlines of five lines,
// every line LENGTH pixels along its major axis in a random direction, all
// inside the playfield, drawn with draw_polyline in the default 480 by 480
// window at 32 bits, as the game draws its objects. Run under callgrind,
// collecting inside draw_polyline only, at two lengths: the difference of the
// two counts over the difference of the pixels is the cost of a pixel, and
// what the shorter run spent beyond its pixels the cost of a line.
//
//   line_cost LENGTH OUTLINES    prints "LINES PIXELS": the lines drawn and the
//                                pixels they plot (both ends of every line)
//
// Built by scripts/bench against the game's own libraries, so that the same
// program measures any version of the raster runs (an older tree, whose
// screen was an SDL surface, as well).

#include <cstdio>
#include <cstdlib>
#include <random>

#include "gfx/dirty.h"
#include "gfx/draw.h"
#include "gfx/layout.h"
#include "gfx/playfield.h"
#include "gfx/screen.h"

#if __has_include("gfx/pixel_format.h")
#define SCREEN_OF_GFX 1
#else
#include <SDL.h>
#endif

namespace {

constexpr int WINDOW  = 480;
constexpr int POINTS  = 6; // an outline of five lines, as most of the game's are
constexpr int COLUMNS = 1024;

// For each playfield column (row), a world coordinate the tables take to it.
int world_of_column[COLUMNS];
int world_of_row[COLUMNS];

void invert_tables() {
    for (int w = MAP_MAX; w >= MAP_MIN; w--) {
        if (map_x[w] >= 0 && map_x[w] < COLUMNS) world_of_column[map_x[w]] = w;
        if (map_y[w] >= 0 && map_y[w] < COLUMNS) world_of_row[map_y[w]] = w;
    }
}

} // namespace

int main(int argc, char **argv) {
    const int length   = argc == 3 ? std::atoi(argv[1]) : 0;
    const int outlines = argc == 3 ? std::atoi(argv[2]) : 0;
    if (length < 1 || length > 200 || outlines < 1) {
        std::fprintf(stderr, "usage: line_cost LENGTH(1-200) OUTLINES\n");
        return 2;
    }
#ifdef SCREEN_OF_GFX
    PixelFormat format;
    if (!pixel_format_from_masks(&format, 32, 0, 0, 0, 0) || !allocate_pixels(&screen, WINDOW, WINDOW, format) ||
        !choose_pixel_format(screen.format.bytes_per_pixel)) {
        std::fprintf(stderr, "line_cost: no 32-bit screen\n");
        return 1;
    }
#else
    screen = SDL_CreateRGBSurface(0, WINDOW, WINDOW, 32, 0, 0, 0, 0);
    if (!screen || !choose_pixel_format(screen->format->BytesPerPixel)) {
        std::fprintf(stderr, "line_cost: no 32-bit surface: %s\n", SDL_GetError());
        return 1;
    }
#endif
    setup_colours(colour_table);
    reset_layout(WINDOW, WINDOW);
    layout_playfield();
    invert_tables();

    const int side = layout.view_width;
    std::mt19937 rng(1);
    long long lines = 0, pixels = 0;
    Point outline[POINTS];
    for (int n = 0; n < outlines; n++) {
        int x = length + static_cast<int>(rng() % static_cast<unsigned>(side - 2 * length));
        int y = length + static_cast<int>(rng() % static_cast<unsigned>(side - 2 * length));
        for (int i = 0; i < POINTS; i++) {
            if (i > 0) {
                // LENGTH along one axis, up to LENGTH along the other, turned
                // back where it would leave the playfield.
                const int minor = static_cast<int>(rng() % static_cast<unsigned>(length + 1));
                int dx = length, dy = minor;
                if (rng() % 2) std::swap(dx, dy);
                if (rng() % 2) dx = -dx;
                if (rng() % 2) dy = -dy;
                if (x + dx < 0 || x + dx >= side) dx = -dx;
                if (y + dy < 0 || y + dy >= side) dy = -dy;
                x += dx;
                y += dy;
                lines += 1;
                pixels += length + 1;
            }
            outline[i] = Point{world_of_column[x], world_of_row[y]};
        }
        set_colour(1 + n % (COLOUR_COUNT - 1));
        draw_begin();
        draw_polyline(outline, POINTS);
        draw_end();
        dirty_clear();
    }
    std::printf("%lld %lld\n", lines, pixels);
    return 0;
}

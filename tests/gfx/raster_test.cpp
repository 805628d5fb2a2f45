// The raster runs against plot(): thousands of random chains and lines, in
// every direction, inside the playfield, across its edges and wholly outside,
// drawn at every pixel size through the runs of that size and through the
// runs that send every pixel through plot(), must set the same bytes, leave
// the same box and end the pen on the same pixel.

#include "gfx/raster.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "gfx/dirty.h"
#include "gfx/draw.h"
#include "gfx/layout.h"
#include "gfx/playfield.h"
#include "gfx/screen.h"
#include "support/screen_fixture.h"

namespace {

// Two surfaces of one format, one drawn through the runs of its pixel size,
// the other through plot(), with the same layout and colours.
struct TwoScreens {
    PixelBuffer fast;
    PixelBuffer reference;
    RasterRuns fast_runs;
};

TwoScreens two_screens(int w, int h, int bpp) {
    TwoScreens s;
    s.fast = *make_test_screen(w, h, bpp);
    EXPECT_TRUE(allocate_pixels(&s.reference, w, h, s.fast.format));
    s.fast_runs          = raster_runs_for(s.fast.format.bytes_per_pixel);
    layout.window_width  = w;
    layout.window_height = h;
    layout_playfield();
    s.fast = screen;
    std::memcpy(s.reference.pixels, s.fast.pixels, static_cast<std::size_t>(h) * s.fast.pitch);
    return s;
}

// Leaves the fast screen as `screen`, with the runs of its pixel size.
void release(TwoScreens &s) {
    free_pixels(&s.reference);
    screen = s.fast;
    choose_pixel_format(s.fast.format.bytes_per_pixel);
}

bool same_pixels(const TwoScreens &s) {
    return std::memcmp(s.fast.pixels, s.reference.pixels,
                       static_cast<std::size_t>(s.fast.height) * s.fast.pitch) == 0;
}

struct Drawn {
    DirtyBox box;
    int pen_x, pen_y;
};

// Draws one step on one of the two screens; `fresh` empties the box first,
// otherwise the box of the step before is grown.
template <typename Draw>
Drawn draw_on(const PixelBuffer &surface, const RasterRuns &runs, bool fresh, Draw draw) {
    screen = surface;
    raster = runs;
    if (fresh) draw_begin();
    draw();
    return Drawn{pen.box, pen.x, pen.y};
}

// Runs one step on both screens, from the same box and pen, and compares
// what the two left; `fresh` as for draw_on.
template <typename Draw> void draw_both(TwoScreens &s, bool fresh, Draw draw) {
    const DirtyBox box_before = pen.box;
    const int pen_before[2]   = {pen.x, pen.y};
    const Drawn fast          = draw_on(s.fast, s.fast_runs, fresh, draw);
    pen.box                   = box_before;
    pen.x                     = pen_before[0];
    pen.y                     = pen_before[1];
    const Drawn reference     = draw_on(s.reference, raster_runs_for(0), fresh, draw);
    ASSERT_EQ(fast.box.left, reference.box.left);
    ASSERT_EQ(fast.box.top, reference.box.top);
    ASSERT_EQ(fast.box.right, reference.box.right);
    ASSERT_EQ(fast.box.bottom, reference.box.bottom);
    ASSERT_EQ(fast.pen_x, reference.pen_x);
    ASSERT_EQ(fast.pen_y, reference.pen_y);
}

// Window sizes: a small playfield whose lines keep crossing its edges, the
// default one, and a tall one.
struct Window {
    int w, h;
};
constexpr Window WINDOWS[] = {
    {64,  80 },
    {480, 480},
    {300, 400},
};

// World coordinates: mostly inside the visible square, some beyond it up to
// the wrap, a few beyond the tables; and points near the last one, for the
// short lines most outlines are made of.
std::int32_t world_coordinate(std::mt19937 &rng, std::int32_t near) {
    const int kind = static_cast<int>(rng() % 16);
    if (kind < 8) return near + static_cast<std::int32_t>(rng() % 1201) - 600;
    if (kind < 14) return static_cast<std::int32_t>(rng() % 17001) - 8500;
    return static_cast<std::int32_t>(rng() % 40001) - 20000;
}

// Draws 1024 random steps on both screens, at every pixel size and in every
// window, comparing the pixels every 64 steps; random_step(rng, side) makes
// one step (a function that draws it) for a playfield of that side. Every
// third step starts from an empty box, the others grow the one before.
template <typename RandomStep> void compare_random_steps(std::uint32_t seed, RandomStep random_step) {
    std::mt19937 rng(seed);
    for (int bpp : {8, 16, 24, 32}) {
        for (const Window &window : WINDOWS) {
            SCOPED_TRACE(testing::Message() << bpp << " bits, " << window.w << "x" << window.h);
            TwoScreens s = two_screens(window.w, window.h, bpp);
            for (int batch = 0; batch < 16; batch++) {
                for (int i = 0; i < 64; i++) {
                    draw_both(s, i % 3 == 0, random_step(rng, layout.view_width));
                    if (::testing::Test::HasFatalFailure()) return release(s);
                }
                EXPECT_TRUE(same_pixels(s)) << "batch " << batch;
            }
            release(s);
        }
    }
}

int random_colour(std::mt19937 &rng) {
    return 1 + static_cast<int>(rng() % (COLOUR_COUNT - 1));
}

TEST(GfxRaster, RandomChainsEqualChainsThroughPlot) {
    compare_random_steps(20240611u, [](std::mt19937 &rng, int) {
        // Mostly outlines of up to 9 points, now and then a longer chain
        // than any outline.
        const int n = static_cast<int>(rng() % 8 == 0 ? 17 + rng() % 24 : 1 + rng() % 9);
        std::vector<Point> points(static_cast<std::size_t>(n));
        std::int32_t x = 0, y = 0;
        for (Point &p : points) {
            x = p.x = world_coordinate(rng, x);
            y = p.y = world_coordinate(rng, y);
        }
        return [points, n, colour = random_colour(rng)] {
            set_colour(colour);
            draw_polyline(points.data(), n);
        };
    });
}

// Pixel lines from draw_line, short and long, reaching up to 30 pixels
// beyond the playfield on every side.
TEST(GfxRaster, RandomLinesEqualLinesThroughPlot) {
    compare_random_steps(20240612u, [](std::mt19937 &rng, int side) {
        const auto near     = [&](int at) { return at + static_cast<int>(rng() % 41) - 20; };
        const auto any      = [&] { return static_cast<int>(rng() % static_cast<unsigned>(side + 60)) - 30; };
        const int x0        = any();
        const int y0        = any();
        const bool is_short = rng() % 2 != 0;
        const int x1        = is_short ? near(x0) : any();
        const int y1        = is_short ? near(y0) : any();
        return [x0, y0, x1, y1, colour = random_colour(rng)] {
            set_colour(colour);
            draw_line(x0, y0, x1, y1);
        };
    });
}

} // namespace

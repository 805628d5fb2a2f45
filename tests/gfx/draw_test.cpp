// Lines, runs and circles pixel by pixel, clipping to the playfield, and the
// dirty rectangles that drawing steps leave for the present.

#include "gfx/draw.h"

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "gfx/dirty.h"
#include "gfx/layout.h"
#include "gfx/panel.h"
#include "gfx/playfield.h"
#include "gfx/screen.h"
#include "platform/platform.h"
#include "support/screen_fixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

constexpr int LEFT = 3; // where the small playfield of the pixel tests sits in its window
constexpr int TOP  = 5;
constexpr int SIDE = 20;

// A 40 by 40 window holding a 20 by 20 playfield at (LEFT, TOP), drawn white.
void small_playfield() {
    make_test_screen(40, 40, 32);
    layout.view_width = layout.view_height = SIDE;
    layout.field_left                      = LEFT;
    layout.field_top                       = TOP;
    set_colour(COLOUR_WHITE);
    draw_begin();
}

// The lit pixels of the window, in playfield coordinates.
Pixels lit_playfield_pixels() {
    Pixels p;
    for (int y = 0; y < screen.height; y++)
        for (int x = 0; x < screen.width; x++)
            if (colour_at(x, y) != COLOUR_BLACK) p.insert({x - LEFT, y - TOP});
    return p;
}

// The lit pixels of the whole window, in window coordinates.
Pixels lit_window_pixels() {
    Pixels p;
    for (int y = 0; y < screen.height; y++)
        for (int x = 0; x < screen.width; x++)
            if (colour_at(x, y) != COLOUR_BLACK && colour_at(x, y) != COLOUR_RED) p.insert({x, y});
    return p;
}

// The default 480 by 480 window, laid out, with an empty rectangle list.
void default_window() {
    make_test_screen(480, 480, 32);
    layout.window_width  = 480;
    layout.window_height = 480;
    layout_playfield();
    dirty.count        = 0;
    dirty.whole_window = 0;
}

void expect_rect(const ScreenRect &r, int x, int y, int w, int h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

struct LineCase {
    int x0, y0, x1, y1;
    Pixels expected;
};

// Both ends drawn; the walk starts at the first point with the d >= 0 test,
// so reversed lines may differ.
TEST(GfxDraw, LinePixels) {
    const LineCase cases[] = {
        {0, 0, 2, 2, {{0, 0}, {1, 1}, {2, 2}}                                },
        {0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}                                },
        {1, 2, 0, 0, {{1, 2}, {0, 1}, {0, 0}}                                },
        {0, 0, 4, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}}                },
        {4, 1, 0, 0, {{4, 1}, {3, 1}, {2, 0}, {1, 0}, {0, 0}}                },
        {6, 7, 4, 1, {{6, 7}, {6, 6}, {5, 5}, {5, 4}, {5, 3}, {4, 2}, {4, 1}}},
        {3, 3, 3, 3, {{3, 3}}                                                },
        {5, 2, 1, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}                },
        {2, 5, 2, 1, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}                },
    };
    for (const LineCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ")");
        small_playfield();
        draw_line(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(lit_playfield_pixels(), c.expected);
    }
}

// The eight symmetric points per step, from r = 0 (the centre alone) up.
TEST(GfxDraw, CirclePixels) {
    struct CircleCase {
        int r;
        std::vector<std::pair<int, int>> octant; // one point per step; the rest is symmetry
    };
    const CircleCase cases[] = {
        {0, {{0, 0}}                },
        {1, {{0, 1}}                },
        {2, {{0, 2}, {1, 2}}        },
        {3, {{0, 3}, {1, 3}, {2, 2}}},
    };
    for (const CircleCase &c : cases) {
        SCOPED_TRACE(c.r);
        small_playfield();
        plot_circle(10, 10, c.r);
        Pixels expected;
        for (auto [x, y] : c.octant)
            for (auto [a, b] : {
                     std::pair{x, y},
                     std::pair{y, x}
            })
                for (int sa : {1, -1})
                    for (int sb : {1, -1})
                        expected.insert({10 + sa * a, 10 + sb * b});
        EXPECT_EQ(lit_playfield_pixels(), expected);
    }
    small_playfield();
    plot_circle(10, 10, 1);
    EXPECT_EQ(lit_playfield_pixels().count({10, 10}), 0u);
}

// The shield's world radius 200 scales by the whole side: 462 * 200 / 8192
// = 11 pixels around the centre pixel (231, 231).
TEST(GfxDraw, WorldCircleRadiusScalesByTheSide) {
    default_window();
    draw_begin();
    set_colour(COLOUR_WHITE);
    draw_circle(0, 0, 200);
    const Pixels drawn = lit_window_pixels();

    default_window();
    draw_begin();
    set_colour(COLOUR_WHITE);
    plot_circle(231, 231, 11);
    EXPECT_EQ(drawn, lit_window_pixels());
    EXPECT_EQ(drawn.count({240 + 11, 248}), 1u);
    EXPECT_EQ(drawn.count({240, 248 - 11}), 1u);
    EXPECT_EQ(drawn.count({240 + 12, 248}), 0u);
}

// Pixels outside the playfield are dropped one by one, and the dirty box
// holds the visible ones only.
TEST(GfxDraw, ClippedToThePlayfield) {
    small_playfield();
    draw_line(-2, -1, 3, 1); // enters at the top-left corner
    EXPECT_EQ(lit_playfield_pixels(), (Pixels{
                                          {0, 0},
                                          {1, 0},
                                          {2, 1},
                                          {3, 1}
    }));
    EXPECT_EQ(pen.box.left, LEFT);
    EXPECT_EQ(pen.box.top, TOP);
    EXPECT_EQ(pen.box.right, LEFT + 3);
    EXPECT_EQ(pen.box.bottom, TOP + 1);

    small_playfield();
    draw_hline(17, 23, 19); // leaves at the right edge of the bottom row
    draw_vline(-1, 4, 6);
    plot(SIDE, 0);
    plot(0, SIDE);
    plot(-1, 0);
    plot(0, -1);
    EXPECT_EQ(lit_playfield_pixels(), (Pixels{
                                          {17, 19},
                                          {18, 19},
                                          {19, 19}
    }));

    small_playfield();
    draw_line(-5, -5, -1, 30);
    draw_line(SIDE, 0, SIDE + 5, SIDE + 5);
    EXPECT_TRUE(lit_playfield_pixels().empty());
    EXPECT_EQ(pen.box.left, -1);
    EXPECT_EQ(pen.box.top, -1);
}

// A point at world (0, 0) of the default window, and what one drawing step
// adds to the list.
TEST(GfxDraw, DirtyRectanglePerDrawingStep) {
    default_window();
    draw_begin();
    draw_point(0, 0, COLOUR_WHITE);
    draw_end();
    EXPECT_EQ(colour_at(240, 248), COLOUR_WHITE);
    EXPECT_EQ(pen.colour, COLOUR_WHITE);
    ASSERT_EQ(dirty.count, 1);
    expect_rect(dirty.rects[0], 240, 248, 1, 1);

    draw_end(); // the box is not reset by draw_end
    ASSERT_EQ(dirty.count, 2);
    expect_rect(dirty.rects[1], 240, 248, 1, 1);

    draw_begin();
    draw_end();
    EXPECT_EQ(dirty.count, 2);

    // Entirely beyond the right edge: nothing.
    const Point outside[] = {
        {8300, 0    },
        {8400, 100  },
        {9000, -3000}
    };
    draw_begin();
    set_colour(COLOUR_WHITE);
    draw_polyline(outside, 3);
    draw_end();
    EXPECT_EQ(dirty.count, 2);

    // Partly beyond the left edge: the box of the visible columns 0 to 6.
    const Point partly[] = {
        {-8500, 0},
        {-8000, 0}
    };
    draw_begin();
    draw_polyline(partly, 2);
    draw_end();
    ASSERT_EQ(dirty.count, 3);
    expect_rect(dirty.rects[2], 9, 248, 7, 1);

    // Erase and redraw in one step: one box around both.
    draw_begin();
    draw_point(0, 0, COLOUR_BLACK);
    draw_point(4000, -4000, COLOUR_WHITE);
    draw_end();
    ASSERT_EQ(dirty.count, 4);
    expect_rect(dirty.rects[3], 240, 248, 113, 113);
    EXPECT_EQ(colour_at(240, 248), COLOUR_BLACK);
    EXPECT_EQ(colour_at(352, 360), COLOUR_WHITE);
}

// An open chain through the points: the last is not joined to the first, and
// fewer than two points draw nothing and leave the pen alone.
TEST(GfxDraw, PolylineIsAnOpenChain) {
    default_window();
    const Point triangle[] = {
        {0,    0   },
        {4000, 0   },
        {4000, 4000}
    };
    set_colour(COLOUR_WHITE);
    draw_polyline(triangle, 3);
    EXPECT_EQ(colour_at(9 + 287, 17 + 231), COLOUR_WHITE); // on the first side
    EXPECT_EQ(colour_at(9 + 343, 17 + 175), COLOUR_WHITE); // on the second side
    EXPECT_EQ(colour_at(9 + 287, 17 + 175), COLOUR_BLACK); // on the missing third side
    EXPECT_EQ(pen.x, 343);
    EXPECT_EQ(pen.y, 119);

    default_window();
    const std::uint64_t blank = surface_checksum(screen);
    move_to(-2000, 3000);
    EXPECT_EQ(surface_checksum(screen), blank);
    draw_begin();
    draw_polyline(triangle, 1);
    draw_polyline(triangle, 0);
    EXPECT_EQ(surface_checksum(screen), blank);
    EXPECT_EQ(pen.box.left, -1);
    EXPECT_EQ(pen.x, map_x[-2000]);
    EXPECT_EQ(pen.y, map_y[3000]);
    set_colour(COLOUR_WHITE);
    line_to(2000, 3000);
    EXPECT_EQ(pen.x, map_x[2000]);
    EXPECT_EQ(colour_at(9 + map_x[0], 17 + map_y[3000]), COLOUR_WHITE);
}

// Points beyond the tables are drawn where the formula puts them: a line from
// far off the right edge to the centre lights the centre row from the centre
// to the playfield's last column.
TEST(GfxDraw, CoordinatesBeyondTheTablesDrawWhereTheyBelong) {
    default_window();
    const Point far[] = {
        {20000, 0},
        {0,     0}
    };
    set_colour(COLOUR_WHITE);
    draw_begin();
    draw_polyline(far, 2);
    draw_end();
    Pixels expected;
    for (int x = 240; x <= 470; x++)
        expected.insert({x, 248});
    EXPECT_EQ(lit_window_pixels(), expected);
    ASSERT_EQ(dirty.count, 1);
    expect_rect(dirty.rects[0], 240, 248, 231, 1);

    default_window();
    draw_point(-32768, 32767, COLOUR_WHITE); // far off the top-left corner: nothing
    const Point corner[] = {
        {-30000, 30000 },
        {-30000, -30000},
        {30000,  -30000}
    };
    draw_polyline(corner, 3);
    EXPECT_TRUE(lit_window_pixels().empty());
}

// A chain drawn in one run sets exactly the pixels, the box and the pen that
// move_to and line_to through plot() set, at every pixel size: lines inside,
// crossing the edges and wholly outside, vertical and horizontal runs
// (whose ends are taken as 16-bit values), repeated points, points beyond
// the tables, and a box that already held a pixel.
TEST(GfxDraw, PolylineEqualsLinesThroughPlot) {
    struct ChainCase {
        const char *name;
        std::vector<Point> points;
    };
    const int f    = 231;                          // field_half of the default window, checked below
    const int wrap = (65536 + 100 - f) * 8192 / f; // a column past 16 bits that wraps into the playfield
    const ChainCase cases[] = {
        {"inside",                {{0, 0}, {1000, 300}, {1000, -500}, {-700, -500}, {0, 0}}           },
        {"across the right edge", {{7800, 100}, {8600, 900}, {8600, -400}, {7000, -400}}              },
        {"runs and a repeat",     {{-100, -100}, {-100, 900}, {600, 900}, {600, 900}, {-3000, 900}}   },
        {"steep and diagonal",    {{0, 0}, {300, 300}, {-300, 900}, {-310, -900}, {-8191, 8191}}      },
        {"beyond the tables",     {{20000, 0}, {0, 0}, {0, -20000}, {-9100, 9100}}                    },
        {"wholly outside",        {{-30000, 30000}, {-30000, -30000}, {30000, -30000}}                },
        {"columns past 16 bits",  {{wrap, 100}, {wrap, -300}, {-1000, -300}, {wrap, 500}, {wrap, 600}}},
        {"rows past 16 bits",     {{100, -wrap}, {-300, -wrap}, {-300, 1000}, {500, -wrap}}           },
    };
    for (int bpp : {8, 16, 24, 32}) {
        for (const ChainCase &c : cases) {
            for (const bool boxed : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << bpp << " bits, " << c.name << (boxed ? ", box held a pixel" : ""));
                const int n = static_cast<int>(c.points.size());
                std::vector<std::uint8_t> expected, drawn;
                DirtyBox expected_box{}, drawn_box{};
                int expected_pen[2] = {}, drawn_pen[2] = {};
                for (const bool one_run : {false, true}) {
                    make_test_screen(480, 480, bpp);
                    layout.window_width = layout.window_height = 480;
                    layout_playfield();
                    ASSERT_EQ(layout.field_half, f);
                    raster = raster_runs_for(one_run ? screen.format.bytes_per_pixel : 0);
                    pen.x = pen.y = -7;
                    draw_begin();
                    if (boxed) draw_point(-8192, 8191, COLOUR_GREEN);
                    set_colour(COLOUR_WHITE);
                    if (one_run) {
                        draw_polyline(c.points.data(), n);
                    } else {
                        move_to(c.points[0].x, c.points[0].y);
                        for (int i = 1; i < n; i++)
                            line_to(c.points[i].x, c.points[i].y);
                    }
                    const auto *pixels = screen.pixels;
                    (one_run ? drawn : expected)
                        .assign(pixels, pixels + static_cast<std::size_t>(screen.height) * screen.pitch);
                    (one_run ? drawn_box : expected_box) = pen.box;
                    int *at                              = one_run ? drawn_pen : expected_pen;
                    at[0]                                = pen.x;
                    at[1]                                = pen.y;
                }
                choose_pixel_format(screen.format.bytes_per_pixel);
                EXPECT_TRUE(drawn == expected) << "the pixels differ";
                EXPECT_EQ(drawn_box.left, expected_box.left);
                EXPECT_EQ(drawn_box.top, expected_box.top);
                EXPECT_EQ(drawn_box.right, expected_box.right);
                EXPECT_EQ(drawn_box.bottom, expected_box.bottom);
                EXPECT_EQ(drawn_pen[0], expected_pen[0]);
                EXPECT_EQ(drawn_pen[1], expected_pen[1]);
            }
        }
    }
}

} // namespace

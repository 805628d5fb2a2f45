// The playfield's place in windows of every shape, its red border pixel for
// pixel, and the world-to-screen tables.

#include "gfx/layout.h"
#include "gfx/playfield.h"

#include <set>
#include <utility>

#include "gfx/draw.h"
#include "gfx/screen.h"
#include "support/screen_fixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

// Lays out a fresh w by h 32-bit window as start-up does.
void lay_out(int w, int h) {
    make_test_screen(w, h, 32);
    layout.window_width  = w;
    layout.window_height = h;
    layout_playfield();
}

// Every window pixel that is not black; fails on any pixel that is not red.
Pixels border_pixels() {
    Pixels found;
    for (int y = 0; y < screen.height; y++)
        for (int x = 0; x < screen.width; x++) {
            const int c = colour_at(x, y);
            if (c == COLOUR_BLACK) continue;
            EXPECT_EQ(c, COLOUR_RED) << x << "," << y;
            found.insert({x, y});
        }
    return found;
}

// The pixels of a rectangle's outline, columns x0..x1 and rows y0..y1,
// limited to the window.
Pixels outline(int x0, int y0, int x1, int y1, int w, int h) {
    Pixels p;
    auto add = [&](int x, int y) {
        if (x >= 0 && x < w && y >= 0 && y < h) p.insert({x, y});
    };
    for (int x = x0; x <= x1; x++) {
        add(x, y0);
        add(x, y1);
    }
    for (int y = y0; y <= y1; y++) {
        add(x0, y);
        add(x1, y);
    }
    return p;
}

struct LayoutCase {
    int w, h;
    int side, left, top, half;
    int border_x0, border_y0, border_x1, border_y1; // the border's outline in window pixels
};

// clang-format off
const LayoutCase LAYOUTS[] = {
    // w    h    side left top half   border outline
    {480, 480,  462,  9,  17, 231,   8, 16, 472, 479}, // square: one blank column before the right edge
    {640, 480,  462, 89,  17, 231,  88, 16, 552, 479}, // wide
    {300, 400,  298,  1,  59, 149,   0, 58, 299, 357}, // tall, centred below the strip
    {200, 217,  198,  1,  17,  99,   0, 16, 199, 215}, // tall by one row: T = 0, bottom row H - 2
    {101, 118,   99,  1,  17,  49,   0, 16, 100, 116}, // the same with an odd width
    {100,  18,    0, 50,  17,   0,  49, 16,  51,  17}, // 18 rows: a side of 0 and a 3 by 2 border
    {100,  10,   -8, 54,  17,  -4,  47,  9,  53,  16}, // shorter than the strip: only row 9 is inside
};
// clang-format on

TEST(GfxLayout, PlayfieldAndBorderForEachWindowShape) {
    for (const LayoutCase &c : LAYOUTS) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        lay_out(c.w, c.h);
        EXPECT_EQ(layout.view_width, c.side);
        EXPECT_EQ(layout.view_height, c.side);
        EXPECT_EQ(layout.field_left, c.left);
        EXPECT_EQ(layout.field_top, c.top);
        EXPECT_EQ(layout.field_half, c.half);
        EXPECT_EQ(pen.colour, COLOUR_RED);
        EXPECT_EQ(border_pixels(), outline(c.border_x0, c.border_y0, c.border_x1, c.border_y1, c.w, c.h));
    }
}

// In the default window world (0, 0) is window pixel (240, 248), and the
// column between the playfield and the right edge of the border stays blank:
// the playfield's last column is 470, the border's 472.
TEST(GfxLayout, DefaultWindowCentreAndBlankColumn) {
    lay_out(480, 480);
    draw_begin();
    draw_point(0, 0, COLOUR_WHITE);
    EXPECT_EQ(colour_at(240, 248), COLOUR_WHITE);
    set_colour(COLOUR_WHITE);
    draw_vline(static_cast<std::int16_t>(layout.view_width), 0,
               layout.view_height - 1); // just outside: clipped
    draw_vline(static_cast<std::int16_t>(layout.view_width - 1), 0, layout.view_height - 1);
    for (int y = 17; y < 479; y++) {
        EXPECT_EQ(colour_at(470, y), COLOUR_WHITE) << y;
        EXPECT_EQ(colour_at(471, y), COLOUR_BLACK) << y;
        EXPECT_EQ(colour_at(472, y), COLOUR_RED) << y;
    }
}

// The x table is symmetric about the centre column and the y table is its
// mirror; v truncates toward zero, so the centre column takes the 71 world
// units -35..35 in the default window and every other column about 35.
TEST(GfxLayout, TablesTruncateTowardZero) {
    lay_out(480, 480);
    const int half = layout.field_half;
    EXPECT_EQ(map_x[0], half);
    EXPECT_EQ(map_y[0], half);
    for (int w = -9191; w <= 9191; w++) {
        ASSERT_EQ(map_x[-w], 2 * half - map_x[w]) << w;
        ASSERT_EQ(map_y[w], map_x[-w]) << w;
        const bool centre = w * half > -8192 && w * half < 8192;
        ASSERT_EQ(map_x[w] == half, centre) << w;
    }
    EXPECT_EQ(map_x[35], 231);
    EXPECT_EQ(map_x[36], 232);
    EXPECT_EQ(map_x[-35], 231);
    EXPECT_EQ(map_x[-36], 230);
    EXPECT_EQ(map_x[-8192], 0);
    EXPECT_EQ(map_x[8192], 462); // just outside the playfield of an even side
    EXPECT_EQ(map_x[-8192 - 35], 0);
    EXPECT_EQ(map_x[-8192 - 36], -1);
    EXPECT_EQ(map_y[8192], 0);
    EXPECT_EQ(map_y[8192 + 35], 0);
    EXPECT_EQ(map_x[MAP_MIN], -28);
    EXPECT_EQ(map_x[MAP_MAX], 490);

    lay_out(101, 118); // an odd side, 99: world +-8192 land on its last column and row
    EXPECT_EQ(map_x[8192], 98);
    EXPECT_EQ(map_y[-8192], 98);
}

// Beyond the tables, world_column and world_row use the formula the tables
// hold, continuing them on both sides.
TEST(GfxLayout, CoordinatesBeyondTheTablesFollowTheFormula) {
    lay_out(480, 480);
    EXPECT_EQ(world_column(MAP_MIN), map_x[MAP_MIN]);
    EXPECT_EQ(world_row(MAP_MAX), map_y[MAP_MAX]);
    EXPECT_EQ(world_column(MAP_MAX + 1), 231 + 9192 * 231 / 8192);
    EXPECT_EQ(world_column(MAP_MIN - 1), 231 - 9193 * 231 / 8192);
    EXPECT_EQ(world_row(MAP_MAX + 1), 231 - 9192 * 231 / 8192);
    EXPECT_EQ(world_row(MAP_MIN - 1), 231 + 9193 * 231 / 8192);
    EXPECT_EQ(world_column(32767), 231 + 32767 * 231 / 8192);
    EXPECT_EQ(world_column(-32768), 231 - 32768 * 231 / 8192);
    for (int w = MAP_MAX - 100; w < MAP_MAX + 100; w++) {
        ASSERT_LE(world_column(w), world_column(w + 1)) << w;
        ASSERT_GE(world_row(w), world_row(w + 1)) << w;
    }
}

} // namespace

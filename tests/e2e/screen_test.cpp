// What the window shows at each size: the red border exactly where the
// layout puts it, the status panel's glyphs in their cells above the
// playfield, and nothing anywhere else outside the playfield; and the same
// after each of several resizes, which a window manager carries out.
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Where the layout puts things in a window of w by h.
struct Layout {
    int w, h;
    int border_left, border_right, border_top, border_bottom; // the border's columns and rows
    int field_left, field_top, side;                          // the playfield inside it
    int glyph, panel_x, panel_y;                              // the panel's glyph size and first cell
};

constexpr int GLYPHS = 28; // level 01, score 0000000, shields 150, lives, bombs

Layout layout_for(int w, int h) {
    Layout l{};
    l.w = w;
    l.h = h;
    if (h - 16 > w) { // tall
        const int t     = (h - 16 - w) / 2;
        l.border_left   = 0;
        l.border_right  = w - 1;
        l.border_top    = t + 16;
        l.border_bottom = t + w + 15;
        l.side          = w - 2;
        l.field_left    = 1;
        l.field_top     = t + 17;
    } else {
        const int left  = (w - h) / 2 + 8;
        l.border_left   = left;
        l.border_right  = left + h - 16;
        l.border_top    = 16;
        l.border_bottom = h - 1;
        l.side          = h - 18;
        l.field_left    = left + 1;
        l.field_top     = 17;
    }
    if (GLYPHS * 16 <= w) {
        l.glyph   = 16;
        l.panel_x = std::min((w - 16 * GLYPHS) / 2, l.field_left);
    } else {
        l.glyph   = w / GLYPHS;
        l.panel_x = 0;
    }
    l.panel_y = std::max(l.field_top - 2 - l.glyph, 0);
    return l;
}

// Panel cells that always show the blank glyph: after the level, the score
// and the shields.
bool blank_cell(int i) {
    return i == 3 || i == 12 || i == 17;
}

// The life and bomb places: the game plays on while the test runs, and a rock
// may take a life (or a new game give them back) before the screenshot, so
// each of these shows an icon or the blank glyph.
bool icon_cell(int i) {
    return i >= 18;
}

// Checks every pixel of the screenshot against the layout: the border red,
// each panel cell lit or dark as its glyph, and everything else outside the
// playfield black.
void expect_layout(const Picture &shot, const Layout &l) {
    SCOPED_TRACE(std::to_string(l.w) + "x" + std::to_string(l.h));
    ASSERT_EQ(shot.width, l.w);
    ASSERT_EQ(shot.height, l.h);
    const Rgb red{255, 0, 0};
    const int bottom = std::min(l.border_bottom, l.h - 1);
    const int right  = std::min(l.border_right, l.w - 1);
    EXPECT_EQ(shot.count(l.border_left, l.border_top, right, l.border_top, red), right - l.border_left + 1)
        << "top";
    EXPECT_EQ(shot.count(l.border_left, bottom, right, bottom, red), right - l.border_left + 1) << "bottom";
    EXPECT_EQ(shot.count(l.border_left, l.border_top, l.border_left, bottom, red), bottom - l.border_top + 1)
        << "left";
    EXPECT_EQ(shot.count(right, l.border_top, right, bottom, red), bottom - l.border_top + 1) << "right";

    for (int i = 0; i < GLYPHS; i++) {
        const int x0 = l.panel_x + i * l.glyph, y0 = l.panel_y;
        const int lit = shot.count_lit(x0, y0, x0 + l.glyph - 1, y0 + l.glyph - 1);
        if (blank_cell(i))
            EXPECT_EQ(lit, 0) << "panel cell " << i << " should be blank";
        else if (icon_cell(i))
            EXPECT_TRUE(lit == 0 || lit > l.glyph / 2)
                << "panel cell " << i << " shows part of a glyph: " << lit;
        else
            EXPECT_GT(lit, l.glyph / 2) << "panel cell " << i << " shows nothing";
    }

    int stray = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < l.h; y++) {
        for (int x = 0; x < l.w; x++) {
            const bool in_field = x >= l.field_left && x < l.field_left + l.side && y >= l.field_top &&
                                  y < l.field_top + l.side;
            const bool on_border =
                ((x == l.border_left || x == l.border_right) && y >= l.border_top && y <= l.border_bottom) ||
                ((y == l.border_top || y == l.border_bottom) && x >= l.border_left && x <= l.border_right);
            const bool in_panel = y >= l.panel_y && y < l.panel_y + l.glyph && x >= l.panel_x &&
                                  x < l.panel_x + GLYPHS * l.glyph;
            if (in_field || on_border || in_panel) continue;
            if (!near_colour(shot.at(x, y), Rgb{0, 0, 0})) {
                if (stray++ == 0) first_x = x, first_y = y;
            }
        }
    }
    EXPECT_EQ(stray, 0) << "lit pixels outside the playfield, border and panel, first at " << first_x << ","
                        << first_y;
}

// A screenshot once the window shows the layout's border and first panel
// glyph (a busy machine may take a while to lay a resized window out); the
// last one taken when it never does.
Picture settled_screenshot(const XServer &x, const std::string &window, const Layout &l) {
    Picture shot;
    eventually(
        [&] {
            shot = screenshot(x, window);
            const Rgb red{255, 0, 0};
            const int right  = std::min(l.border_right, l.w - 1);
            const int bottom = std::min(l.border_bottom, l.h - 1);
            return shot.width == l.w && shot.height == l.h &&
                   near_colour(shot.at(l.border_left, l.border_top), red) &&
                   near_colour(shot.at(right, bottom), red) &&
                   shot.count_lit(l.panel_x, l.panel_y, l.panel_x + l.glyph - 1, l.panel_y + l.glyph - 1) > 0;
        },
        PATIENCE_MS, 100);
    return shot;
}

// The window's size once it is w by h.
bool settled_size(const XServer &x, const std::string &window, int w, int h, int &shown_w, int &shown_h) {
    return eventually(
        [&] { return window_size(x, window, shown_w, shown_h) && shown_w == w && shown_h == h; }, PATIENCE_MS,
        100);
}

// The window's size once it stops changing: the same in two readings half a
// second apart.
bool resting_size(const XServer &x, const std::string &window, int &w, int &h) {
    int last_w = -1, last_h = -1;
    return eventually(
        [&] {
            if (window_size(x, window, w, h) && w == last_w && h == last_h) return true;
            last_w = w, last_h = h;
            return false;
        },
        PATIENCE_MS, 500);
}

TEST(E2eScreen, BorderAndPanelWhereTheLayoutPutsThem) {
    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    const int sizes[][2] = {
        {480, 480},
        {640, 480},
        {300, 400},
        {300, 300},
    };
    for (const auto &size : sizes) {
        const std::string geometry = std::to_string(size[0]) + "x" + std::to_string(size[1]);
        SCOPED_TRACE(geometry);
        GameProcess game(x, {game_binary(), "-s", "-g", geometry});
        const std::string window = find_window(x);
        ASSERT_NE(window, "");
        const Picture shot = settled_screenshot(x, window, layout_for(size[0], size[1]));
        expect_layout(shot, layout_for(size[0], size[1]));
        if (size[0] == 480 && size[1] == 480) {
            // The default window, in the numbers of the layout.
            const Layout l = layout_for(480, 480);
            EXPECT_EQ(l.border_left, 8);
            EXPECT_EQ(l.border_right, 472);
            EXPECT_EQ(l.field_left, 9);
            EXPECT_EQ(l.panel_y, 0);
            EXPECT_TRUE(near_colour(shot.at(8, 16), Rgb{255, 0, 0}, 0));
            EXPECT_TRUE(near_colour(shot.at(472, 479), Rgb{255, 0, 0}, 0));
        }
        ASSERT_TRUE(press_key(x, window, "Escape"));
        ASSERT_TRUE(game.wait(5000));
        EXPECT_EQ(game.status(), 0);
    }
}

// Three resizes in a row, each carried out by a window manager (which keeps a
// window that does not say it is resizable at its size): after each, the
// border stands at its new place, the old one is gone, and the whole panel is
// drawn at its new place and size.
TEST(E2eScreen, EachResizeLaysTheWindowOutAgain) {
    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    ASSERT_TRUE(x.start_window_manager());
    GameProcess game(x, {game_binary(), "-s"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    expect_layout(settled_screenshot(x, window, layout_for(480, 480)), layout_for(480, 480));

    const int sizes[][2] = {
        {640, 480},
        {300, 400},
        {500, 300},
    };
    for (const auto &size : sizes) {
        SCOPED_TRACE("resized to " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
        ASSERT_TRUE(resize_window(x, window, size[0], size[1]));
        int w = 0, h = 0;
        settled_size(x, window, size[0], size[1], w, h);
        ASSERT_EQ(w, size[0]) << "the window kept its width";
        ASSERT_EQ(h, size[1]) << "the window kept its height";
        expect_layout(settled_screenshot(x, window, layout_for(size[0], size[1])),
                      layout_for(size[0], size[1]));
    }
    EXPECT_TRUE(game.running());
    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
}

} // namespace

namespace {

// A storm of resizes to sizes drawn from a fixed sequence: narrower than the
// panel, tall, wide and square, some in quick succession. When it is over the
// window shows the layout of the size it rests at and a whole panel, and
// still follows the next resize.
TEST(E2eScreen, AStormOfResizesEndsLaidOutForTheSizeItRestsAt) {
    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    ASSERT_TRUE(x.start_window_manager());
    GameProcess game(x, {game_binary(), "-s"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    ASSERT_TRUE(wait_for_frames(x, window));

    std::uint32_t state = 12345;
    auto draw           = [&state](int lo, int hi) {
        state = state * 1103515245u + 12345u;
        return lo + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
    };
    int w = 0, h = 0;
    for (int i = 0; i < 50; i++) {
        switch (i % 4) {
        case 0:
            w = draw(60, 440), h = draw(60, 440);
            break; // below the panel's width
        case 1:
            w = draw(100, 500), h = w + draw(20, 400);
            break; // tall
        case 2:
            h = draw(100, 500), w = h + draw(20, 500);
            break; // wide
        default:
            w = h = draw(200, 700);
            break; // square
        }
        ASSERT_TRUE(resize_window(x, window, w, h)) << "resize " << i;
        // The storm's own rhythm: bursts of quick resizes with short rests.
        pause_ms(i % 5 == 0 ? 150 : 20);
    }
    // A window manager and the game both set the window's size, so on a busy
    // machine the storm may end at one of its last sizes rather than the very
    // last: whatever size the window comes to rest at, the picture is laid out
    // for it.
    int shown_w = 0, shown_h = 0;
    ASSERT_TRUE(resting_size(x, window, shown_w, shown_h));
    expect_layout(settled_screenshot(x, window, layout_for(shown_w, shown_h)), layout_for(shown_w, shown_h));

    // Once the storm is over, one more resize is carried out as asked.
    ASSERT_TRUE(resize_window(x, window, 420, 360));
    settled_size(x, window, 420, 360, shown_w, shown_h);
    ASSERT_EQ(shown_w, 420);
    ASSERT_EQ(shown_h, 360);
    expect_layout(settled_screenshot(x, window, layout_for(420, 360)), layout_for(420, 360));
    EXPECT_TRUE(game.running());
    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
}

} // namespace

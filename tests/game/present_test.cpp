// The frame's one presenter: what it sends to the display covers every pixel
// a frame changed, a list too full for its rectangles falls back to the whole
// window, and each present starts a fresh list.
#include "game/events.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/flow.h"
#include "game/loop.h"
#include "gfx/dirty.h"
#include "gfx/draw.h"
#include "gfx/layout.h"
#include "gfx/panel.h"
#include "gfx/raster.h"
#include "gfx/screen.h"
#include "support/game_fixture.h"

namespace {

void expect_rect(const ScreenRect &r, int x, int y, int w, int h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.w, w);
    EXPECT_EQ(r.h, h);
}

// More steps than the list holds: it fills to DIRTY_MAX and is never written
// past; the present then covers the whole window and starts a fresh list.
TEST(Present, FullRectangleListFallsBackToTheWholeWindow) {
    open_display(480, 480);
    panel.full_redraw = 0;
    lock_screen();
    for (int i = 0; i < DIRTY_MAX + 5; i++) {
        draw_begin();
        draw_point(static_cast<std::int16_t>(-8192 + 35 * i), 0, COLOUR_WHITE);
        draw_end();
        EXPECT_EQ(dirty.whole_window, i >= DIRTY_MAX ? 1 : 0) << i;
    }
    unlock_screen();
    EXPECT_EQ(dirty.count, DIRTY_MAX);
    for (int i = 0; i < DIRTY_MAX; i++) {
        ASSERT_EQ(dirty.rects[i].x, 9 + map_x[-8192 + 35 * i]) << i;
        ASSERT_EQ(dirty.rects[i].w, 1) << i;
    }

    present_frame();
    EXPECT_EQ(dirty.count, 0);
    EXPECT_EQ(dirty.whole_window, 0);

    lock_screen();
    draw_begin();
    draw_point(0, 0, COLOUR_WHITE);
    draw_end();
    unlock_screen();
    ASSERT_EQ(dirty.count, 1);
    expect_rect(dirty.rects[0], 240, 248, 1, 1);
    EXPECT_EQ(dirty.whole_window, 0);
    present_frame();
    EXPECT_EQ(dirty.count, 0);
}

// A present empties the list and clears the whole-window mark, also while
// the panel waits for its full redraw.
TEST(Present, PresentClearsTheListWhileThePanelWaits) {
    open_display(480, 480);
    panel.full_redraw = 1;
    for (int i = 0; i < DIRTY_MAX + 1; i++)
        dirty_add(0, 0, 1, 1);
    EXPECT_EQ(dirty.whole_window, 1);
    present_frame();
    EXPECT_EQ(dirty.count, 0);
    EXPECT_EQ(dirty.whole_window, 0);
}

} // namespace

namespace {

PixelWriter screen_writer = nullptr;

// A writer of a kind other than the screen's four, with the runs that go
// through plot() pixel by pixel, as in the build that the benchmark counts
// plotted pixels with.
void writer_through_plot(std::uint16_t x, std::uint16_t y, std::uint32_t value) {
    screen_writer(x, y, value);
}

// The window as the display shows it, and the playfield pixels it lacks of
// the screen's once the frame's rectangles reach it.
std::vector<std::uint8_t> shown;
int unshown = 0;

// Copies what present_frame is about to send from the screen into `shown`,
// as the display does: the frame's rectangles, or the whole window.
void present_into(std::vector<std::uint8_t> &shown) {
    const int bytes    = screen.format.bytes_per_pixel;
    const auto *pixels = screen.pixels;
    if (dirty.whole_window) {
        std::memcpy(shown.data(), pixels, shown.size());
        return;
    }
    for (int i = 0; i < dirty.count; i++) {
        const ScreenRect &r = dirty.rects[i];
        for (int y = r.y; y < r.y + r.h; y++) {
            const std::size_t at = static_cast<std::size_t>(y) * screen.pitch + r.x * bytes;
            std::memcpy(shown.data() + at, pixels + at, static_cast<std::size_t>(r.w) * bytes);
        }
    }
}

// Playfield pixels where `shown` differs from the screen.
int unshown_pixels(const std::vector<std::uint8_t> &shown) {
    const int bytes    = screen.format.bytes_per_pixel;
    const auto *pixels = screen.pixels;
    int n              = 0;
    for (int y = layout.field_top; y < layout.field_top + layout.view_height; y++)
        for (int x = layout.field_left; x < layout.field_left + layout.view_width; x++) {
            const std::size_t at = static_cast<std::size_t>(y) * screen.pitch + x * bytes;
            n += std::memcmp(shown.data() + at, pixels + at, bytes) != 0;
        }
    return n;
}

} // namespace

// Over a game of many frames, the window as the presented rectangles leave
// it equals the screen surface in the playfield after every frame, whether
// the drawing takes the fast runs or goes through plot() pixel by pixel.
TEST(Present, PresentedRectanglesHoldEveryChangedPixel) {
    for (const bool through_plot : {false, true}) {
        SCOPED_TRACE(through_plot ? "through plot()" : "fast runs");
        open_display(480, 480);
        fresh_game(7);
        panel.full_redraw = 0;
        screen_writer     = put_pixel;
        if (through_plot) {
            put_pixel = writer_through_plot;
            raster    = raster_runs_for(0);
        }
        start_round();
        shown.assign(static_cast<std::size_t>(screen.height) * screen.pitch, 0);
        std::memcpy(shown.data(), screen.pixels, shown.size());
        for (int frame = 0; frame < 1000; frame++) {
            run_frame([] {
                present_into(shown);
                unshown = unshown_pixels(shown);
            });
            if (unshown != 0) {
                ADD_FAILURE() << unshown << " changed pixels not presented in frame " << frame;
                break;
            }
        }
        choose_pixel_format(screen.format.bytes_per_pixel);
    }
}

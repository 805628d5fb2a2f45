// What reaches the X window is what the game drew: the game started in this
// process on a real X server, run for many frames with only the changed
// rectangles presented, and the window read back and compared pixel for
// pixel with the game's own surface; also after a resize, a trip to full
// screen and back, and after the window was covered and uncovered.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/events.h"
#include "game/flow.h"
#include "game/loop.h"
#include "game/media.h"
#include "game/options.h"
#include "gfx/blit.h"
#include "gfx/dirty.h"
#include "gfx/screen.h"
#include "platform/datafile.h"
#include "platform/platform.h"
#include "support/xserver.h"
#include "world/random.h"
#include "world/ship.h"

namespace {

// The pixels of the game's surface that differ from the window's picture,
// and the first of them.
int differing_pixels(const Picture &shot, std::string &first) {
    if (shot.width != screen.width || shot.height != screen.height) {
        first = "sizes differ: window " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
                ", surface " + std::to_string(screen.width) + "x" + std::to_string(screen.height);
        return -1;
    }
    int differ = 0;
    for (int y = 0; y < screen.height; y++)
        for (int x = 0; x < screen.width; x++) {
            std::uint8_t r = 0, g = 0, b = 0;
            get_rgb(screen.format, read_pixel(screen, x, y), &r, &g, &b);
            const Rgb shown = shot.at(x, y);
            if (shown.r != r || shown.g != g || shown.b != b) {
                if (differ++ == 0)
                    first = "first at " + std::to_string(x) + "," + std::to_string(y) + ": window " +
                            std::to_string(shown.r) + "," + std::to_string(shown.g) + "," +
                            std::to_string(shown.b) + ", surface " + std::to_string(r) + "," +
                            std::to_string(g) + "," + std::to_string(b);
            }
        }
    return differ;
}

// Runs n frames as the benchmark does, unpaced.
void play(int n) {
    for (int i = 0; i < n; i++)
        run_frame();
}

TEST(E2ePresent, TheWindowShowsExactlyTheGamesSurface) {
    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    ASSERT_TRUE(x.start_window_manager());
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    static char dir[] = MIROVAST_BUILD_DIR "/";
    program_dir       = dir;
    options.no_sound  = 1;
    rng_init(20261222u);
    start_media(colour_table);
    world_init();
    start_round();
    const std::string id = find_window(x);
    ASSERT_NE(id, "");

    // Frames drawn and presented rectangle by rectangle, then the window as
    // the X server holds it.
    auto expect_window_is_surface = [&](const char *when) {
        SCOPED_TRACE(when);
        SDL_PumpEvents();
        process_events();
        present_frame();
        std::string first;
        EXPECT_EQ(differing_pixels(screenshot(x, id), first), 0) << first;
    };
    play(2000);
    expect_window_is_surface("after 2000 frames");

    // Frames run until the game has taken the window's new size.
    auto play_until_width = [](int width) {
        eventually(
            [&] {
                play(1);
                return screen.width == width;
            },
            PATIENCE_MS, 10);
    };
    ASSERT_TRUE(resize_window(x, id, 640, 400));
    play_until_width(640);
    ASSERT_EQ(screen.width, 640);
    play(500);
    expect_window_is_surface("after a resize and 500 frames");

    // Covered by another window and uncovered: the window is shown whole.
    // Frames run until it shows the surface again (the events of the
    // uncovering come in their own time), then many more.
    ASSERT_EQ(x_tool(x, {"/usr/bin/xdotool", "windowunmap", "--sync", id}).status, 0);
    ASSERT_EQ(x_tool(x, {"/usr/bin/xdotool", "windowmap", "--sync", id}).status, 0);
    eventually([&] {
        play(1);
        std::string first;
        return differing_pixels(screenshot(x, id), first) == 0;
    });
    play(300);
    expect_window_is_surface("after the window was unmapped and mapped again");

    platform_toggle_fullscreen();
    play_until_width(1280);
    ASSERT_EQ(screen.width, 1280);
    play(300);
    expect_window_is_surface("in full screen");
    platform_toggle_fullscreen();
    play_until_width(640);
    ASSERT_EQ(screen.width, 640);
    play(300);
    expect_window_is_surface("back in a window");

    stop_media();
    SDL_Quit();
}

} // namespace

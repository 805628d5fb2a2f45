// The game's window in a real X server: its size and caption, the keys that
// end the game, the close request, pause, full screen and the input grab,
// and the screens it cannot open.
#include "game/version.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The playfield without the border and the panel, in the default window.
constexpr int FIELD_X0 = 9, FIELD_Y0 = 17, FIELD_X1 = 470, FIELD_Y1 = 478;

struct QuitCase {
    std::vector<std::string> words; // after the program name
    std::string key;                // X keysym that ends the game
    int width, height;              // the window's size
};

class E2eWindow : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(x.ok()) << x.failure(); }
    XServer x;
};

TEST_F(E2eWindow, OpensAtItsSizeWithItsCaptionAndEndsOnEscapeOrQ) {
    const QuitCase cases[] = {
        {{},                     "Escape", 480, 480},
        {{"-g", "640x400"},      "q",      640, 400},
        {{"--geometry=300x200"}, "Escape", 300, 200},
    };
    for (const QuitCase &c : cases) {
        SCOPED_TRACE(c.key + " at " + std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<std::string> argv{game_binary()};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        GameProcess game(x, argv);
        const std::string window = find_window(x);
        ASSERT_NE(window, "") << game.err();
        int w = 0, h = 0;
        ASSERT_TRUE(window_size(x, window, w, h));
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(window_property(x, window, "WM_NAME"), GAME_CAPTION);
        EXPECT_EQ(window_property(x, window, "WM_ICON_NAME"), "Mirovast");
        EXPECT_EQ(window_property(x, window, "_NET_WM_ICON_NAME"), "Mirovast");
        const ProcessResult icon = x_tool(x, {"/usr/bin/xprop", "-id", window, "_NET_WM_ICON"});
        EXPECT_NE(icon.out.find("Icon (32 x 32)"), std::string::npos)
            << "no window icon: " << icon.out.substr(0, 80);

        ASSERT_TRUE(wait_for_frames(x, window)) << "no frames run";
        EXPECT_TRUE(game.running());
        ASSERT_TRUE(press_key(x, window, c.key));
        ASSERT_TRUE(game.wait(5000)) << "still running after " << c.key;
        EXPECT_EQ(game.status(), 0);
        EXPECT_EQ(game.out(), "");
        EXPECT_EQ(game.err(), "");
    }
}

// Only Escape and q end the game (each press here outlasts a frame).
TEST_F(E2eWindow, OtherKeysDoNotEndTheGame) {
    GameProcess game(x, {game_binary(), "-s"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    ASSERT_TRUE(wait_for_frames(x, window));
    for (const char *key : {"Return", "w", "Tab", "F2", "Left"})
        ASSERT_TRUE(press_key(x, window, key, 120));
    // Frames shown after the last key has gone up have taken every key; a
    // key that ended the game would have closed the window in its frame,
    // and the process gets a little longer to be gone.
    EXPECT_TRUE(wait_for_frames(x, window)) << "the frames stopped after the keys";
    pause_ms(200);
    EXPECT_TRUE(game.running());
    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
}

// The close button ends the process at once with status 0, even in the
// middle of a benchmark run, and no report is printed.
TEST_F(E2eWindow, CloseRequestEndsAtOnceWithoutReport) {
    GameProcess game(x, {game_binary(), "-b", "100000000"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    ASSERT_TRUE(wait_for_frames(x, window));
    ASSERT_TRUE(game.running()) << game.out();
    ASSERT_TRUE(close_window(x, window));
    ASSERT_TRUE(game.wait(3000)) << "still running after the close request";
    EXPECT_EQ(game.status(), 0);
    EXPECT_EQ(game.out(), "Running in benchmark mode (100000000 frames)\n");
    EXPECT_EQ(game.err(), "");
}

// While paused nothing on the screen moves; unpaused, the rocks drift again.
TEST_F(E2eWindow, PauseFreezesThePicture) {
    GameProcess game(x, {game_binary()});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    ASSERT_TRUE(wait_for_frames(x, window));
    ASSERT_TRUE(press_key(x, window, "Pause", 100));
    const View view{x, window};
    const Picture frozen = wait_until_still(view);
    ASSERT_FALSE(frozen.empty()) << "the picture never stood still after Pause";
    EXPECT_TRUE(stays_still(view, frozen, 1000)) << "the picture moved while paused";
    EXPECT_GT(frozen.count_lit(FIELD_X0, FIELD_Y0, FIELD_X1, FIELD_Y1), 100);

    ASSERT_TRUE(press_key(x, window, "Pause", 100));
    EXPECT_FALSE(wait_for_change(view, frozen).empty()) << "the picture did not move after unpausing";
    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
}

// Whether every pixel of the picture is one of the game's 16 colours.
bool only_game_colours(const Picture &shot, int &other) {
    static const Rgb colours[16] = {
        {0,   0,   0  },
        {128, 128, 128},
        {192, 192, 192},
        {255, 255, 255},
        {128, 0,   0  },
        {255, 0,   0  },
        {0,   128, 0  },
        {0,   255, 0  },
        {0,   0,   128},
        {0,   0,   255},
        {128, 128, 0  },
        {255, 255, 0  },
        {0,   128, 128},
        {0,   255, 255},
        {128, 0,   128},
        {255, 0,   255},
    };
    other = 0;
    for (int py = 0; py < shot.height; py++)
        for (int px = 0; px < shot.width; px++) {
            bool known = false;
            for (const Rgb &c : colours)
                known = known || near_colour(shot.at(px, py), c, 0);
            other += known ? 0 : 1;
        }
    return other == 0;
}

// Alt+Return and Backspace switch to full screen and back: the window covers
// the screen and the game lays itself out for the screen's own size, so the
// picture stays sharp (the game's 16 colours and nothing between them) and
// square, its border one pixel wide where the layout puts it for 1280x1024;
// it comes back at 480x480 with the border where it was. Going to full
// screen grabs the input and coming back releases it; in a window Ctrl+g
// grabs and releases. Full screen needs a window manager to act on SDL's
// request.
TEST_F(E2eWindow, FullScreenTogglesSharpAndTheInputGrab) {
    ASSERT_TRUE(x.start_window_manager());
    const Rgb red{255, 0, 0};
    for (const char *toggle : {"alt+Return", "BackSpace"}) {
        SCOPED_TRACE(toggle);
        GameProcess game(x, {game_binary(), "-s"});
        const std::string window = find_window(x);
        ASSERT_NE(window, "");
        ASSERT_TRUE(wait_for_frames(x, window));
        EXPECT_FALSE(pointer_grabbed(x));

        // In full screen once the window covers the screen, the game has
        // drawn its border there and holds the grab.
        ASSERT_TRUE(press_key(x, window, toggle, 100));
        int w = 0, h = 0;
        Picture full;
        eventually(
            [&] {
                return window_size(x, window, w, h) && w == 1280 && h == 1024 &&
                       (full = screenshot(x, window)).count(136, 16, 136, 1023, red, 0) == 1008 &&
                       pointer_grabbed(x);
            },
            PATIENCE_MS, 100);
        EXPECT_TRUE(pointer_grabbed(x)) << "full screen did not grab the input";
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 1024);
        ASSERT_FALSE(full.empty());
        int other = 0;
        EXPECT_TRUE(only_game_colours(full, other)) << other << " pixels of other colours: smoothed";
        // 1280x1024 is wide: the border stands on the strip, 1009 columns
        // from 136 to 1144 and 1008 rows from 16 to 1023.
        EXPECT_EQ(full.count(136, 16, 136, 1023, red, 0), 1008) << "left edge";
        EXPECT_EQ(full.count(1144, 16, 1144, 1023, red, 0), 1008) << "right edge";
        EXPECT_EQ(full.count(136, 16, 1144, 16, red, 0), 1009) << "top edge";
        EXPECT_EQ(full.count(135, 16, 135, 1023, red, 24) + full.count(137, 17, 137, 1022, red, 24), 0)
            << "the border is more than a pixel wide";

        ASSERT_TRUE(press_key(x, window, toggle, 100));
        Picture back;
        eventually(
            [&] {
                if (!window_size(x, window, w, h) || w != 480 || h != 480) return false;
                back = screenshot(x, window);
                return back.count(8, 16, 8, 479, red) == 464 && back.count(472, 16, 472, 479, red) == 464 &&
                       !pointer_grabbed(x);
            },
            PATIENCE_MS, 100);
        EXPECT_FALSE(pointer_grabbed(x)) << "back in a window, the grab stayed";
        EXPECT_EQ(w, 480);
        EXPECT_EQ(h, 480);
        EXPECT_EQ(back.count(8, 16, 8, 479, red), 464);
        EXPECT_EQ(back.count(472, 16, 472, 479, red), 464);
        EXPECT_TRUE(only_game_colours(back, other)) << other;

        ASSERT_TRUE(press_key(x, window, "ctrl+g", 100));
        EXPECT_TRUE(eventually([&] { return pointer_grabbed(x); }, PATIENCE_MS, 100))
            << "Ctrl+g did not grab the input";
        ASSERT_TRUE(press_key(x, window, "ctrl+g", 100));
        EXPECT_TRUE(eventually([&] { return !pointer_grabbed(x); }, PATIENCE_MS, 100))
            << "a second Ctrl+g did not release the grab";

        EXPECT_TRUE(game.running());
        ASSERT_TRUE(press_key(x, window, "Escape"));
        ASSERT_TRUE(game.wait(5000));
        EXPECT_EQ(game.status(), 0);
    }
}

// -f starts in full screen, laid out for the screen's size.
TEST_F(E2eWindow, FullScreenOptionStartsAtTheScreensSize) {
    ASSERT_TRUE(x.start_window_manager());
    GameProcess game(x, {game_binary(), "-s", "-f"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    int w = 0, h = 0;
    Picture full;
    eventually([&] {
        return window_size(x, window, w, h) && w == 1280 && h == 1024 &&
               (full = screenshot(x, window)).count(136, 16, 136, 1023, Rgb{255, 0, 0}, 0) == 1008;
    });
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1024);
    EXPECT_EQ(full.count(136, 16, 136, 1023, Rgb{255, 0, 0}, 0), 1008);
    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
}

// Whether the picture stands still once it has stopped: after Pause, say.
bool picture_stays_still(const View &view) {
    const Picture still = wait_until_still(view);
    return !still.empty() && stays_still(view, still, 500);
}

// Losing the window (iconified: SDL reports it minimised when it is
// unmapped) pauses, getting it back resumes, even after the player paused
// with the Pause key. Ctrl+z pauses and asks to be iconified; with no window
// manager here the request is never carried out, and once the game has
// waited for it, it ends up running, even though it was paused before.
TEST_F(E2eWindow, PauseKeyIconifyAndRestore) {
    GameProcess game(x, {game_binary(), "-s"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    const View view{x, window};
    ASSERT_TRUE(wait_for_frames(x, window));

    ASSERT_TRUE(press_key(x, window, "Pause", 100));
    EXPECT_TRUE(picture_stays_still(view)) << "Pause did not pause";

    // The window is away for a while, as an iconified one is.
    ASSERT_EQ(x_tool(x, {"/usr/bin/xdotool", "windowunmap", "--sync", window}).status, 0);
    pause_ms(200);
    ASSERT_EQ(x_tool(x, {"/usr/bin/xdotool", "windowmap", "--sync", window}).status, 0);
    EXPECT_TRUE(picture_moves(view)) << "still paused after the window came back";

    ASSERT_TRUE(press_key(x, window, "Pause", 100));
    ASSERT_TRUE(picture_stays_still(view));
    ASSERT_TRUE(press_key(x, window, "ctrl+z", 100));
    EXPECT_TRUE(picture_moves(view)) << "paused after an iconify that did not happen";

    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
}

// Ctrl+z asks the window manager to iconify the window (carried out here by
// a helper, as the small window manager of these tests does not iconify):
// the window ends up iconic and unmapped, and the game does not take its
// pause back; mapping the window again resumes the game, which shows the
// whole window again.
TEST_F(E2eWindow, CtrlZAsksToBeIconifiedAndResumesWhenMappedAgain) {
    ASSERT_TRUE(x.start_window_manager());
    GameProcess game(x, {game_binary(), "-s"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    const View view{x, window};
    ASSERT_TRUE(wait_for_frames(x, window));
    // The helper runs as the game does, its output in a file read while it
    // runs: it says when it is watching for the request.
    GameProcess wm(x, {e2e_helper("e2e_iconify_wm"), window, std::to_string(PATIENCE_MS)});
    ASSERT_TRUE(eventually([&] { return wm.out() == "watching\n"; })) << "the helper is not watching";
    ASSERT_TRUE(press_key(x, window, "ctrl+z", 100));
    ASSERT_TRUE(wm.wait(2 * PATIENCE_MS));
    ASSERT_EQ(wm.status(), 0) << "no request to be iconified";
    // Twice the game's wait for the minimise, in which it must not take its
    // pause back nor show the window again.
    pause_ms(1000);
    const ProcessResult state = x_tool(x, {"/usr/bin/xwininfo", "-id", window});
    EXPECT_NE(state.out.find("IsUnMapped"), std::string::npos) << state.out;

    ASSERT_EQ(x_tool(x, {"/usr/bin/xdotool", "windowmap", "--sync", window}).status, 0);
    EXPECT_TRUE(picture_moves(view)) << "still paused after the window came back";
    Picture shown;
    eventually([&] {
        shown = screenshot(x, window);
        return shown.count(8, 16, 8, 479, Rgb{255, 0, 0}) == 464 && shown.count_lit(9, 0, 456, 15) > 200;
    });
    EXPECT_EQ(shown.count(8, 16, 8, 479, Rgb{255, 0, 0}), 464) << "the border was not shown again";
    EXPECT_GT(shown.count_lit(9, 0, 456, 15), 200) << "the panel was not shown again";
    EXPECT_TRUE(game.running());
    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
}

// With no display to show the window on, SDL comes up on an invisible
// driver; the game reports that there is no display and fails, unless the
// player chose that driver. An empty choice is none. Only the game speaks,
// also where no desktop session's runtime folder is set (a shell of its own,
// such as root's), in which no Wayland display can be reached.
TEST(E2eNoDisplay, FailsWithStatusOneUnlessTheDriverWasChosen) {
    TempDir runtime;
    const std::string session                                = "XDG_RUNTIME_DIR=" + runtime.path();
    const std::vector<std::vector<std::string>> environments = {
        {"DISPLAY",       "SDL_VIDEODRIVER",  session                   },
        {"DISPLAY=:1999", "SDL_VIDEODRIVER",  session                   },
        {"DISPLAY",       "SDL_VIDEODRIVER=", session                   },
        {"DISPLAY",       "SDL_VIDEODRIVER",  "XDG_RUNTIME_DIR"         },
        {"DISPLAY",       "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR=run/user"},
        {"DISPLAY=:1999", "SDL_VIDEODRIVER",  "XDG_RUNTIME_DIR"         },
    };
    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    for (const auto &env : environments) {
        SCOPED_TRACE(env[0] + " " + env[1] + " " + env[2]);
        std::vector<std::string> extra = env;
        extra.push_back("WAYLAND_DISPLAY");
        GameProcess game(x, {game_binary(), "-s"}, extra);
        ASSERT_TRUE(game.wait(10000)) << "still running without a display";
        EXPECT_EQ(game.status(), 1);
        EXPECT_EQ(game.err(), "Couldn't initialize SDL: no display available\n");
        EXPECT_EQ(game.out(), "");
    }
    // The invisible driver chosen by name runs the game.
    GameProcess chosen(x, {game_binary(), "-s", "-b", "20"}, {"DISPLAY", "SDL_VIDEODRIVER=offscreen"});
    ASSERT_TRUE(chosen.wait(10000));
    EXPECT_EQ(chosen.status(), 0) << chosen.err();
}

// An X screen of 16 bits per pixel is played in 16 bits: the red border
// stands where it does at 24 bits.
TEST(E2eWindowDepth, SixteenBitScreenShowsTheBorder) {
    XServer x("640x480x16");
    ASSERT_TRUE(x.ok()) << x.failure();
    GameProcess game(x, {game_binary(), "-s"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    const Rgb red{255, 0, 0};
    Picture shot;
    eventually([&] {
        shot = screenshot(x, window);
        return shot.count(8, 16, 8, 479, red) == 464 && shot.count(8, 479, 472, 479, red) == 465 &&
               shot.count_lit(9, 0, 456, 15) > 200;
    });
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot.count(8, 16, 8, 479, red), 464);
    EXPECT_EQ(shot.count(472, 16, 472, 479, red), 464);
    EXPECT_EQ(shot.count(8, 16, 472, 16, red), 465);
    EXPECT_EQ(shot.count(8, 479, 472, 479, red), 465);
    EXPECT_GT(shot.count_lit(9, 0, 456, 15), 200) << "no panel";
    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
}

// A palettised 8-bit X screen gets no window from SDL: start-up reports the
// video mode it could not set and ends with status 1.
TEST(E2eWindowDepth, EightBitScreenFailsWithTheVideoModeMessage) {
    XServer x("640x480x8");
    ASSERT_TRUE(x.ok()) << x.failure();
    GameProcess game(x, {game_binary(), "-s", "-g", "320x240"});
    ASSERT_TRUE(game.wait(10000));
    EXPECT_EQ(game.status(), 1);
    const std::string err = game.err();
    EXPECT_EQ(err.rfind("Couldn't set 320x240 video mode: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_EQ(game.out(), "");
}

} // namespace

// The game on a Wayland desktop with no X display to fall back on: weston on
// its X11 back end, keys typed into weston's window (weston hands them to the
// window it gave the keyboard), and weston's picture read back. SDL picks its
// Wayland driver itself, or is asked for it by name.
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/version.h"
#include "support/process.h"
#include "support/weston.h"
#include "support/xserver.h"

namespace {

class E2eWayland : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(weston.ok()) << weston.failure(); }
    Weston weston;
};

// The border's box (see find_border) of a square field of side v.
void expect_field_side(const Box &border, int v) {
    EXPECT_EQ(border.width(), v + 2);
    EXPECT_EQ(border.height(), v + 1);
}

// The field inside the border, as weston shows it.
View field_view(const Weston &weston, const Box &border) {
    return View{weston.x(),     weston.output_window(), border.left + 1,
                border.top + 1, border.right - 1,       border.bottom - 1};
}

// In a window at its size, or full screen at the output's, with the driver
// SDL picks or the one asked for: the field is laid out for the size, the
// rocks drift, and Escape ends the game with status 0 and nothing said.
TEST_F(E2eWayland, PlaysInAWindowOrFullScreenAndEndsOnEscape) {
    struct Case {
        const char *name;
        std::vector<std::string> words; // after the program name
        std::vector<std::string> env;
        int side; // the field's side
    };
    const Case cases[] = {
        {"the driver SDL picks",       {},                {},                          462                     },
        {"the wayland driver by name", {},                {"SDL_VIDEODRIVER=wayland"}, 462                     },
        {"-g 640x400",                 {"-g", "640x400"}, {},                          382                     },
        {"-f",                         {"-f"},            {},                          weston.height() - 16 - 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv{game_binary(), "-s"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        GameProcess game(weston.x(), argv, weston.game_env(c.env));
        Box border;
        ASSERT_TRUE(wait_for_border(weston, border)) << game.err();
        expect_field_side(border, c.side);
        EXPECT_TRUE(picture_moves(field_view(weston, border))) << "the rocks stand still";
        ASSERT_TRUE(weston.press_key("Escape"));
        ASSERT_TRUE(game.wait(5000)) << "still running after Escape";
        EXPECT_EQ(game.status(), 0);
        EXPECT_EQ(game.err(), "");
        EXPECT_EQ(game.out(), "");
    }
}

// The window's title is the caption, and its app id, by which a desktop
// finds the menu entry (StartupWMClass), is "mirovast", as the client
// library logs what the game asks of the compositor.
TEST_F(E2eWayland, TitleAndAppId) {
    GameProcess game(weston.x(), {game_binary(), "-s"}, weston.game_env({"WAYLAND_DEBUG=client"}));
    Box border;
    ASSERT_TRUE(wait_for_border(weston, border));
    ASSERT_TRUE(weston.press_key("Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
    const std::string log = game.err();
    EXPECT_NE(log.find(".set_app_id(\"mirovast\")"), std::string::npos);
    EXPECT_NE(log.find(std::string(".set_title(\"") + GAME_CAPTION + "\")"), std::string::npos);
}

// Keys reach the game: Pause freezes the picture and lets it go again;
// Backspace and Alt+Return switch to full screen, laid out for the output's
// size, and back to the window's.
TEST_F(E2eWayland, PauseAndFullScreenKeys) {
    GameProcess game(weston.x(), {game_binary(), "-s"}, weston.game_env());
    Box border;
    ASSERT_TRUE(wait_for_border(weston, border)) << game.err();
    const View field = field_view(weston, border);
    ASSERT_TRUE(picture_moves(field)) << "the rocks stand still";
    ASSERT_TRUE(weston.press_key("Pause", 100));
    const Picture frozen = wait_until_still(field);
    ASSERT_FALSE(frozen.empty()) << "the picture moved while paused";
    EXPECT_TRUE(stays_still(field, frozen, 500)) << "the picture moved while paused";
    ASSERT_TRUE(weston.press_key("Pause", 100));
    EXPECT_FALSE(wait_for_change(field, frozen).empty()) << "the picture stands still after the pause";

    // The border of a field of that side, once weston shows it.
    auto wait_for_side = [&](int side) {
        eventually([&] { return find_border(weston.screenshot(), border) && border.width() == side + 2; });
        expect_field_side(border, side);
    };
    const int full_side = weston.height() - 16 - 2;
    for (const char *key : {"BackSpace", "alt+Return"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(weston.press_key(key));
        wait_for_side(full_side);
        ASSERT_TRUE(weston.press_key(key));
        wait_for_side(462);
    }
    EXPECT_TRUE(game.running());
    ASSERT_TRUE(weston.press_key("Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
}

// Ctrl+z pauses the game and minimises the window. Wayland tells no program
// its window was minimised, but the compositor takes the keyboard from it:
// the game stays paused (it shows nothing new: the client library logs no
// commit of the window's surface) until the window comes back (weston's
// window switcher, Super+Tab, brings it back and gives it the keyboard), and
// then plays on.
TEST_F(E2eWayland, CtrlZPausesUntilTheWindowComesBack) {
    GameProcess game(weston.x(), {game_binary(), "-s"}, weston.game_env({"WAYLAND_DEBUG=client"}));
    Box border;
    ASSERT_TRUE(wait_for_border(weston, border)) << game.err();
    ASSERT_TRUE(picture_moves(field_view(weston, border))) << "the rocks stand still";
    ASSERT_TRUE(weston.press_key("ctrl+z"));
    ASSERT_TRUE(eventually([&] { return !find_border(weston.screenshot(), border); }))
        << "the window is still there";
    auto commits = [&] {
        const std::string log = game.err();
        int n                 = 0;
        for (std::size_t at = log.find(".commit()"); at != std::string::npos;
             at             = log.find(".commit()", at + 1))
            n++;
        return n;
    };
    // The frames under way when the keyboard went are committed; then the
    // count stands.
    int before = commits();
    ASSERT_TRUE(eventually(
        [&] {
            pause_ms(STILL_MS);
            const int now    = commits();
            const bool stood = now == before;
            before           = now;
            return stood;
        },
        PATIENCE_MS, 0))
        << "the game played on while minimised";
    pause_ms(1000); // twice the wait for a minimise that never comes
    EXPECT_LE(commits() - before, 1) << "the game played on while minimised";

    ASSERT_TRUE(weston.press_key("super+Tab"));
    ASSERT_TRUE(wait_for_border(weston, border)) << "the window did not come back";
    EXPECT_TRUE(picture_moves(field_view(weston, border))) << "the game did not play on";
    ASSERT_TRUE(weston.press_key("Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
}

// INT and TERM end the game at once with status 0, in a window and in full
// screen.
TEST_F(E2eWayland, IntAndTermEndTheGame) {
    for (const int signal_number : {SIGINT, SIGTERM}) {
        for (const bool full : {false, true}) {
            SCOPED_TRACE(std::to_string(signal_number) + (full ? " full screen" : " in a window"));
            std::vector<std::string> argv{game_binary(), "-s"};
            if (full) argv.push_back("-f");
            GameProcess game(weston.x(), argv, weston.game_env());
            Box border;
            ASSERT_TRUE(wait_for_border(weston, border)) << game.err();
            ASSERT_EQ(kill(game.pid(), signal_number), 0);
            ASSERT_TRUE(game.wait(5000)) << "still running";
            EXPECT_EQ(game.status(), 0);
            EXPECT_EQ(game.err(), "");
        }
    }
}

// A player who asks SDL for a plain framebuffer, which its Wayland driver
// has not, gets no window: the game's line says so rather than ending in an
// empty reason (SDL sets no error for it).
TEST_F(E2eWayland, NoWindowSurfaceIsSaidSo) {
    GameProcess game(weston.x(), {game_binary(), "-s"}, weston.game_env({"SDL_FRAMEBUFFER_ACCELERATION=0"}));
    ASSERT_TRUE(game.wait(10000));
    EXPECT_EQ(game.status(), 1);
    EXPECT_EQ(game.err(), "Couldn't set 480x480 video mode: no window surface\n");
}

} // namespace

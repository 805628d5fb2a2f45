// The game stopped (Ctrl+z in its shell, or SIGSTOP) and going on again: a
// stop of any length is over in the next frame, and a storm of keys typed
// while it was stopped is taken without holding the frames up.
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/xserver.h"

namespace {

// The preload that moves the game's clock on at every SIGCONT, as a stop of
// 36 minutes does. A sanitizer runtime would ask to come first.
std::vector<std::string> clock_jump_env() {
    const char *asan = std::getenv("ASAN_OPTIONS");
    return {"LD_PRELOAD=" + e2e_helper("libe2e_clock_jump.so"),
            std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"};
}

// Stops the game for a fifth of a second and lets it go on.
void stop_and_continue(pid_t pid) {
    ASSERT_EQ(kill(pid, SIGSTOP), 0);
    pause_ms(200);
    ASSERT_EQ(kill(pid, SIGCONT), 0);
}

// After a stop of 36 minutes, and of a week, the game's frames go on at
// once: the rocks drift, and Escape, or TERM, ends the game. (A clock kept
// in 32 bits of microseconds took the deadline of the frame before the stop
// for one 35 minutes ahead and slept until then, deaf to both.)
TEST(E2eStops, ALongStopIsOverInTheNextFrame) {
    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    struct Case {
        const char *name;
        const char *seconds; // the stop's length
        bool term;           // ended by TERM, else by Escape
    };
    const Case cases[] = {
        {"36 minutes, then Escape", "2160",   false},
        {"a week, then Escape",     "604800", false},
        {"36 minutes, then TERM",   "2160",   true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> env = clock_jump_env();
        env.push_back(std::string("CLOCK_JUMP_SECONDS=") + c.seconds);
        GameProcess game(x, {game_binary(), "-s"}, env);
        const std::string window = find_window(x);
        ASSERT_NE(window, "") << game.err();
        ASSERT_TRUE(wait_for_frames(x, window)) << game.err();
        stop_and_continue(game.pid());
        EXPECT_TRUE(picture_moves(View{x, window})) << "the picture stands still after the stop";
        if (c.term)
            ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
        else
            ASSERT_TRUE(press_key(x, window, "Escape"));
        ASSERT_TRUE(game.wait(5000)) << "still running after the stop";
        EXPECT_EQ(game.status(), 0);
        EXPECT_EQ(game.err(), "");
    }
}

// 80,000 key events typed while the game was stopped, and an Escape after
// them: once it goes on, the game takes them and then the Escape, which ends
// it with status 0. (SDL's X driver looks through all the waiting events for
// each key release: it took about 9 s of a core over this storm in one pump,
// the picture standing still, and SDL, which keeps 65535 events, lost the
// Escape.)
TEST(E2eStops, AKeyStormTypedWhileStoppedIsTaken) {
    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    GameProcess game(x, {game_binary(), "-s"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "") << game.err();
    ASSERT_TRUE(wait_for_frames(x, window));
    ASSERT_EQ(x_tool(x, {"/usr/bin/xdotool", "windowfocus", "--sync", window}).status, 0);
    ASSERT_EQ(kill(game.pid(), SIGSTOP), 0);
    const ProcessResult storm = x_tool(x, {e2e_helper("e2e_key_storm"), "40000", "x", "Escape"}, 60000);
    ASSERT_EQ(kill(game.pid(), SIGCONT), 0);
    ASSERT_EQ(storm.status, 0) << storm.err;
    ASSERT_TRUE(game.wait(20000)) << "the Escape after the storm was not taken";
    EXPECT_EQ(game.status(), 0);
    EXPECT_EQ(game.err(), "");
}

} // namespace

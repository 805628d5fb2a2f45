// The game as a player sees it, in the build with a fixed random seed (the
// same rocks every run): the title flying and the rocks drifting in the first
// seconds, the ship turning and firing at the keys, taps far shorter than a
// frame still counting, and F1 starting a new game. A screenshot of the game
// in play is left in the build directory.
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The default window's playfield, and the ship's place at its centre.
constexpr int FX0 = 9, FY0 = 17, FX1 = 470, FY1 = 478;
constexpr int SHIP_X = 240, SHIP_Y = 248;

const Rgb YELLOW{255, 255, 0};      // the title letters
const Rgb DARK_YELLOW{128, 128, 0}; // rocks
const Rgb GREY{128, 128, 128};      // rocks
const Rgb GREEN{0, 255, 0};         // the shield
const Rgb WHITE{255, 255, 255};     // the ship
const Rgb CYAN{0, 255, 255};        // the ship's shots

int in_field(const Picture &p, Rgb colour) {
    return p.count(FX0, FY0, FX1, FY1, colour, 8);
}
int rock_pixels(const Picture &p) {
    return in_field(p, DARK_YELLOW) + in_field(p, GREY);
}

// The white pixel farthest from the ship's centre within 16 pixels: its nose.
bool ship_nose(const Picture &p, int &nose_x, int &nose_y) {
    double best = -1;
    for (int y = SHIP_Y - 16; y <= SHIP_Y + 16; y++)
        for (int x = SHIP_X - 16; x <= SHIP_X + 16; x++) {
            if (!near_colour(p.at(x, y), WHITE, 8)) continue;
            const double d = std::hypot(x - SHIP_X, y - SHIP_Y);
            if (d > best) best = d, nose_x = x, nose_y = y;
        }
    return best >= 0;
}

// Presses and releases the key 5 ms apart, far within one frame, in one
// xdotool run so that no process start stretches the press.
bool tap_key(const XServer &x, const std::string &window, const std::string &key) {
    if (x_tool(x, {"/usr/bin/xdotool", "windowfocus", "--sync", window}).status != 0) return false;
    return x_tool(x, {"/usr/bin/xdotool", "keydown", key, "sleep", "0.005", "keyup", key}).status == 0;
}

class E2ePlay : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.ok()) << x.failure();
        game   = std::make_unique<GameProcess>(x, std::vector<std::string>{fixed_seed_binary(), "-s"});
        window = find_window(x);
        ASSERT_NE(window, "");
    }
    void TearDown() override {
        if (window.empty()) return;
        EXPECT_TRUE(game->running()) << "the game ended by itself";
        ASSERT_TRUE(press_key(x, window, "Escape"));
        ASSERT_TRUE(game->wait(5000));
        EXPECT_EQ(game->status(), 0);
    }
    XServer x;
    std::unique_ptr<GameProcess> game;
    std::string window;
};

// Half a second in: the name sinking in the upper half and the version rising
// in the lower, the level's rocks, the ship at the centre inside its shield.
// By two and a half seconds the letters have gone and the rocks drift on.
TEST_F(E2ePlay, FirstSecondsShowTheTitleAndTheRocks) {
    pause_ms(500);
    const Picture early = screenshot(x, window);
    ASSERT_FALSE(early.empty());
    EXPECT_GT(early.count(FX0, FY0, FX1, SHIP_Y - 20, YELLOW, 8), 150) << "no name in the upper half";
    EXPECT_GT(early.count(FX0, SHIP_Y + 20, FX1, FY1, YELLOW, 8), 60) << "no version in the lower half";
    EXPECT_GT(rock_pixels(early), 100) << "no rocks";
    EXPECT_GT(early.count(SHIP_X - 30, SHIP_Y - 30, SHIP_X + 30, SHIP_Y + 30, GREEN, 8), 20) << "no shield";
    int nose_x = 0, nose_y = 0;
    ASSERT_TRUE(ship_nose(early, nose_x, nose_y)) << "no ship at the centre";
    EXPECT_LT(nose_y, SHIP_Y) << "the ship should point up";
    EXPECT_EQ(in_field(early, CYAN), 0);

    pause_ms(2000);
    const Picture later = screenshot(x, window);
    EXPECT_EQ(in_field(later, YELLOW), 0) << "the title letters are still there";
    EXPECT_GT(rock_pixels(later), 100);
    EXPECT_EQ(later.count(SHIP_X - 30, SHIP_Y - 30, SHIP_X + 30, SHIP_Y + 30, GREEN, 8), 0)
        << "the shield stayed";
}

// Left turns the ship to the left (its nose swings into the left half);
// Space fires cyan shots.
TEST_F(E2ePlay, KeysTurnAndFireTheShip) {
    pause_ms(2200); // past the title and the spawn shield
    const Picture before = screenshot(x, window);
    int nose_x = 0, nose_y = 0;
    ASSERT_TRUE(ship_nose(before, nose_x, nose_y));
    EXPECT_LT(nose_y, SHIP_Y - 3);
    EXPECT_NEAR(nose_x, SHIP_X, 2);

    ASSERT_TRUE(press_key(x, window, "Left", 200));
    pause_ms(300); // the spin dies away
    const Picture turned = screenshot(x, window);
    ASSERT_TRUE(ship_nose(turned, nose_x, nose_y));
    EXPECT_LT(nose_x, SHIP_X - 3) << "the nose did not swing left";
    EXPECT_EQ(in_field(turned, CYAN), 0);

    ASSERT_TRUE(key_down(x, window, "space"));
    pause_ms(300);
    const Picture firing = screenshot(x, window);
    ASSERT_TRUE(key_up(x, "space"));
    EXPECT_GT(in_field(firing, CYAN), 3) << "no shots";
    save_screenshot(x, window, game_build_dir() + "/screenshot.png");
}

// Every quick tap of Space fires: each is sent once the last shots have
// gone, and its shots are on the screen a few frames later.
TEST_F(E2ePlay, EveryQuickTapOfSpaceFires) {
    // The focus first: a window gaining it takes the keyboard's state afresh.
    ASSERT_EQ(x_tool(x, {"/usr/bin/xdotool", "windowfocus", "--sync", window}).status, 0);
    pause_ms(2200); // past the title and the spawn shield
    // Turned away from the rock that drifts in above the ship, so that the
    // shots fly on into open space.
    ASSERT_TRUE(press_key(x, window, "Left", 200));
    pause_ms(300);
    for (int tap = 0; tap < 4; tap++) {
        SCOPED_TRACE(testing::Message() << "tap " << tap);
        int cyan = -1;
        for (int attempt = 0; attempt < 30 && cyan != 0; attempt++) {
            cyan = in_field(screenshot(x, window), CYAN);
            if (cyan != 0) pause_ms(100);
        }
        ASSERT_EQ(cyan, 0) << "the last shots never went";
        ASSERT_TRUE(tap_key(x, window, "space"));
        pause_ms(150); // read in the frame after the one that takes the events, then shown
        EXPECT_GT(in_field(screenshot(x, window), CYAN), 0) << "the tap fired nothing";
    }
}

// F1 ends the running game at once: the ship bursts and the rocks are
// cleared away. Three seconds later a new game starts by itself, with the
// title letters and a new set of rocks.
TEST_F(E2ePlay, F1StartsANewGame) {
    pause_ms(400);
    ASSERT_GT(rock_pixels(screenshot(x, window)), 100);
    ASSERT_TRUE(press_key(x, window, "F1", 150));
    pause_ms(300);
    const Picture ended = screenshot(x, window);
    EXPECT_EQ(rock_pixels(ended), 0) << "rocks are left after F1";

    pause_ms(1800); // the first title's letters have gone
    const Picture between = screenshot(x, window);
    EXPECT_EQ(in_field(between, YELLOW), 0);
    EXPECT_EQ(rock_pixels(between), 0);

    Picture renewed;
    for (int attempt = 0; attempt < 40; attempt++) {
        renewed = screenshot(x, window);
        if (in_field(renewed, YELLOW) > 150) break;
        pause_ms(100);
    }
    EXPECT_GT(in_field(renewed, YELLOW), 150) << "no title letters: no new game";
    EXPECT_GT(rock_pixels(renewed), 100) << "no rocks in the new game";
}

// A quick tap of Escape or q ends the game with status 0.
TEST(E2eTaps, AQuickTapOfEscapeOrQQuits) {
    for (const std::string key : {"Escape", "q"}) {
        SCOPED_TRACE(key);
        XServer x;
        ASSERT_TRUE(x.ok()) << x.failure();
        GameProcess game(x, {fixed_seed_binary(), "-s"});
        const std::string window = find_window(x);
        ASSERT_NE(window, "");
        pause_ms(300);
        ASSERT_TRUE(tap_key(x, window, key));
        ASSERT_TRUE(game.wait(5000)) << "the game did not quit";
        EXPECT_EQ(game.status(), 0);
    }
}

} // namespace

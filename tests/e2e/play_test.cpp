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

int shield_pixels(const Picture &p) {
    return p.count(SHIP_X - 30, SHIP_Y - 30, SHIP_X + 30, SHIP_Y + 30, GREEN, 8);
}

// Presses and releases the key 5 ms apart, far within one frame.
bool tap_key(const XServer &x, const std::string &window, const std::string &key) {
    return press_key(x, window, key, 5);
}

// The square around the ship at the centre, where it turns.
View ship_view(const XServer &x, const std::string &window) {
    return View{x, window, SHIP_X - 16, SHIP_Y - 16, SHIP_X + 16, SHIP_Y + 16};
}

// A picture of the game past its title and the spawn shield: no letters,
// no shield, the ship at the centre; the last one taken when that never
// comes.
Picture past_the_title(const XServer &x, const std::string &window) {
    Picture shot;
    int nose_x = 0, nose_y = 0;
    eventually([&] {
        shot = screenshot(x, window);
        return !shot.empty() && in_field(shot, YELLOW) == 0 && shield_pixels(shot) == 0 &&
               ship_nose(shot, nose_x, nose_y);
    });
    return shot;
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

// In the first second: the name sinking in the upper half and the version
// rising in the lower, the level's rocks, the ship at the centre inside its
// shield. Then the letters go, and the shield, and the rocks drift on.
TEST_F(E2ePlay, FirstSecondsShowTheTitleAndTheRocks) {
    Picture early;
    int nose_x = 0, nose_y = 0;
    eventually([&] {
        early = screenshot(x, window);
        return early.count(FX0, FY0, FX1, SHIP_Y - 20, YELLOW, 8) > 150 &&
               early.count(FX0, SHIP_Y + 20, FX1, FY1, YELLOW, 8) > 60 && rock_pixels(early) > 100 &&
               shield_pixels(early) > 20 && ship_nose(early, nose_x, nose_y);
    });
    ASSERT_FALSE(early.empty());
    EXPECT_GT(early.count(FX0, FY0, FX1, SHIP_Y - 20, YELLOW, 8), 150) << "no name in the upper half";
    EXPECT_GT(early.count(FX0, SHIP_Y + 20, FX1, FY1, YELLOW, 8), 60) << "no version in the lower half";
    EXPECT_GT(rock_pixels(early), 100) << "no rocks";
    EXPECT_GT(shield_pixels(early), 20) << "no shield";
    ASSERT_TRUE(ship_nose(early, nose_x, nose_y)) << "no ship at the centre";
    EXPECT_LT(nose_y, SHIP_Y) << "the ship should point up";
    EXPECT_EQ(in_field(early, CYAN), 0);

    Picture later;
    eventually([&] {
        later = screenshot(x, window);
        return !later.empty() && in_field(later, YELLOW) == 0 && shield_pixels(later) == 0;
    });
    EXPECT_EQ(in_field(later, YELLOW), 0) << "the title letters are still there";
    EXPECT_GT(rock_pixels(later), 100);
    EXPECT_EQ(shield_pixels(later), 0) << "the shield stayed";
}

// Left turns the ship to the left (its nose swings into the left half);
// Space fires cyan shots.
TEST_F(E2ePlay, KeysTurnAndFireTheShip) {
    const Picture before = past_the_title(x, window);
    int nose_x = 0, nose_y = 0;
    ASSERT_TRUE(ship_nose(before, nose_x, nose_y));
    EXPECT_LT(nose_y, SHIP_Y - 3);
    EXPECT_NEAR(nose_x, SHIP_X, 2);

    // Held for a fifth of a second: how far the ship turns.
    ASSERT_TRUE(press_key(x, window, "Left", 200));
    // The spin dies away.
    const Picture turned = wait_until_still(ship_view(x, window));
    ASSERT_TRUE(ship_nose(turned, nose_x, nose_y));
    EXPECT_LT(nose_x, SHIP_X - 3) << "the nose did not swing left";
    EXPECT_EQ(in_field(turned, CYAN), 0);

    ASSERT_TRUE(key_down(x, window, "space"));
    Picture firing;
    eventually([&] { return in_field(firing = screenshot(x, window), CYAN) > 3; });
    ASSERT_TRUE(key_up(x, "space"));
    EXPECT_GT(in_field(firing, CYAN), 3) << "no shots";
    save_screenshot(x, window, game_build_dir() + "/screenshot.png");
}

// Every quick tap of Space fires: each is sent once the last shots have
// gone, and its shots are on the screen a few frames later.
TEST_F(E2ePlay, EveryQuickTapOfSpaceFires) {
    // The focus first: a window gaining it takes the keyboard's state afresh.
    ASSERT_EQ(x_tool(x, {"/usr/bin/xdotool", "windowfocus", "--sync", window}).status, 0);
    ASSERT_FALSE(past_the_title(x, window).empty());
    // Turned away from the rock that drifts in above the ship, so that the
    // shots fly on into open space.
    ASSERT_TRUE(press_key(x, window, "Left", 200));
    ASSERT_FALSE(wait_until_still(ship_view(x, window)).empty());
    for (int tap = 0; tap < 4; tap++) {
        SCOPED_TRACE(testing::Message() << "tap " << tap);
        ASSERT_TRUE(eventually([&] { return in_field(screenshot(x, window), CYAN) == 0; }))
            << "the last shots never went";
        ASSERT_TRUE(tap_key(x, window, "space"));
        // Read in the frame after the one that takes the events, then shown
        // for as long as the shots fly.
        EXPECT_TRUE(eventually([&] { return in_field(screenshot(x, window), CYAN) > 0; }, PATIENCE_MS, 10))
            << "the tap fired nothing";
    }
}

// F1 ends the running game at once: the ship bursts and the rocks are
// cleared away. Three seconds later a new game starts by itself, with the
// title letters and a new set of rocks.
TEST_F(E2ePlay, F1StartsANewGame) {
    // Past the title, so that from F1 to the new game the field shows
    // neither letters nor rocks.
    const Picture playing = past_the_title(x, window);
    ASSERT_GT(rock_pixels(playing), 100);
    const long long pressed = now_ms();
    ASSERT_TRUE(press_key(x, window, "F1", 150));
    Picture ended;
    eventually([&] { return rock_pixels(ended = screenshot(x, window)) == 0; });
    EXPECT_EQ(rock_pixels(ended), 0) << "rocks are left after F1";

    // The new game waits for 60 frames, which no machine runs in less than
    // three seconds: until two and a half seconds after the press, no
    // picture shows rocks or title letters (the ship's burst may still throw
    // a few yellow sparks).
    for (;;) {
        const Picture between = screenshot(x, window);
        if (now_ms() >= pressed + 2500) break;
        EXPECT_LT(in_field(between, YELLOW), 150) << "a new game came at once";
        EXPECT_EQ(rock_pixels(between), 0) << "a new game came at once";
        pause_ms(100);
    }

    Picture renewed;
    eventually([&] { return in_field(renewed = screenshot(x, window), YELLOW) > 150; });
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
        ASSERT_TRUE(wait_for_frames(x, window));
        ASSERT_TRUE(tap_key(x, window, key));
        ASSERT_TRUE(game.wait(5000)) << "the game did not quit";
        EXPECT_EQ(game.status(), 0);
    }
}

} // namespace

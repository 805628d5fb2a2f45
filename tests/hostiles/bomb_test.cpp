// The smart bomb: four frames of sparks on every enemy ship, then all of
// them destroyed without score; the rocks, enemy shots and bonuses spared.

#include "gfx/screen.h"
#include "hostiles/bomb.h"
#include "hostiles/bonuses.h"
#include "hostiles/gunships.h"
#include "hostiles/rocks.h"
#include "hostiles/seekers.h"
#include "hostiles/swarms.h"
#include "platform/sound.h"
#include "support/hostile_fixture.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/state.h"

namespace {

class SmartBomb : public HostileTest {
  protected:
    Object *seeker = nullptr, *swarm = nullptr, *gunship = nullptr;
    Object *rock = nullptr, *enemy_shot = nullptr, *bonus = nullptr;

    void SetUp() override {
        HostileTest::SetUp();
        ready_ship();
        seeker  = add_object(&seekers, 3000, 3000, 96, 2);
        swarm   = add_object(&swarms, -3000, 3000, 32, 0); // emptied: not live
        gunship = add_object(&gunships, 3000, -3000, 256, 3);
        game.hostiles_left += 3;
        rock       = add_rock(-3000, -3000, 5);
        enemy_shot = add_object(&enemy_shots, 5000, 0, 8, 30);
        bonus      = add_object(&bonuses, -5000, 0, 1, 100);
        game.score = 4000;
    }
};

// Triggered, four frames of sparks on every live enemy ship, destroyed in
// the fifth; no score, no new bomb while one is pending, the rock, the
// enemy shot and the bonus spared.
TEST_F(SmartBomb, FiveFrames) {
    hold_control(CTRL_BOMB); // held throughout
    update_smart_bomb();
    EXPECT_EQ(ship_state.bomb_timer, 5);
    EXPECT_EQ(ship_state.bombs, 2);
    EXPECT_EQ(list_length(sparks), 0);

    for (int f = 2; f <= 5; f++) {
        SCOPED_TRACE(f);
        const int before = list_length(sparks);
        update_smart_bomb();
        EXPECT_EQ(ship_state.bomb_timer, 6 - f);
        EXPECT_EQ(ship_state.bombs, 2);
        EXPECT_EQ(list_length(sparks), before + 12); // six each on the seeker and the gunship
        EXPECT_EQ(list_length(seekers) + list_length(swarms) + list_length(gunships), 3);
    }

    update_smart_bomb();
    EXPECT_EQ(ship_state.bomb_timer, 0);
    EXPECT_EQ(ship_state.bombs, 2);
    EXPECT_EQ(list_length(seekers), 0);
    EXPECT_EQ(list_length(swarms), 0);
    EXPECT_EQ(list_length(gunships), 0);
    EXPECT_EQ(game.hostiles_left, 1);
    EXPECT_EQ(play.message_active, 0);
    EXPECT_EQ(game.score, 4000);
    EXPECT_EQ(rocks.head, rock);
    EXPECT_EQ(rock->life, 500);
    EXPECT_EQ(enemy_shots.head, enemy_shot);
    EXPECT_EQ(enemy_shot->life, 30);
    EXPECT_EQ(bonuses.head, bonus);
    EXPECT_EQ(records_accounted_for(), POOL_SIZE);

    update_smart_bomb(); // idle again: the held key triggers the next one
    EXPECT_EQ(ship_state.bomb_timer, 5);
    EXPECT_EQ(ship_state.bombs, 1);
}

// A bomb that takes the last hostiles shows the level message once.
TEST_F(SmartBomb, LastHostilesEndTheLevel) {
    // Without the rock only enemy ships are left.
    drain_list(&rocks, true);
    ASSERT_EQ(game.hostiles_left, 3);
    hold_control(CTRL_BOMB);
    update_smart_bomb();
    hold_control(CTRL_BOMB, false);
    for (int f = 0; f < 5; f++)
        update_smart_bomb();
    EXPECT_EQ(game.hostiles_left, 0);
    EXPECT_EQ(play.message_active, 1);
    EXPECT_EQ(play.message_timer, 60);
    EXPECT_EQ(letters_of_colour(COLOUR_BLUE), 6); // "LEVEL 2"
    EXPECT_EQ(list_length(letters), 6);
}

// No bombs left: the key does nothing.
TEST_F(SmartBomb, NoBombsLeft) {
    ship_state.bombs = 0;
    hold_control(CTRL_BOMB);
    for (int f = 0; f < 6; f++)
        update_smart_bomb();
    EXPECT_EQ(ship_state.bomb_timer, 0);
    EXPECT_EQ(list_length(seekers) + list_length(gunships), 2);
    EXPECT_EQ(list_length(sparks), 0);
}

// While the ship is not flying (no game, or waiting to be placed) the bomb
// control does nothing and a pending bomb waits.
TEST_F(SmartBomb, WaitsWhileTheShipIsNotFlying) {
    for (int lives : {0, -1}) {
        SCOPED_TRACE(lives);
        ship->life            = lives;
        ship_state.bomb_timer = 3;
        hold_control(CTRL_BOMB);
        for (int f = 0; f < 4; f++)
            update_smart_bomb();
        EXPECT_EQ(ship_state.bomb_timer, 3);
        EXPECT_EQ(ship_state.bombs, 3);
        EXPECT_EQ(list_length(sparks), 0);
        EXPECT_EQ(list_length(seekers) + list_length(gunships), 2);
    }
}

class BombSound : public HostileSoundTest {};

// Channel plan: the detonation on 5, and nothing else.
TEST_F(BombSound, DetonationOnChannel5) {
    ready_ship();
    add_object(&seekers, 3000, 3000, 96, 2);
    game.hostiles_left = 2;
    hold_control(CTRL_BOMB);
    update_smart_bomb();
    hold_control(CTRL_BOMB, false);
    for (int f = 0; f < 4; f++)
        update_smart_bomb();
    for (int ch = 0; ch < 6; ch++)
        EXPECT_EQ(sound_on(ch), -1) << ch;
    update_smart_bomb();
    EXPECT_EQ(list_length(seekers), 0);
    EXPECT_EQ(sound_on(5), SOUND_EXPLODE2);
    for (int ch = 0; ch < 5; ch++)
        EXPECT_EQ(sound_on(ch), -1) << ch;
}

} // namespace

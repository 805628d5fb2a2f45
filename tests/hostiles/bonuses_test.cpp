// Bonuses: birth, what each kind gives and announces, collection by a ship
// that is not flying, shots, stepping down and burning out, the timer and
// the sounds.

#include <set>
#include <string>

#include "gfx/screen.h"
#include "hostiles/bonuses.h"
#include "hostiles/hits.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "support/hostile_fixture.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/ship.h"
#include "world/state.h"
#include "world/trig.h"

class HostilesBonuses : public HostileTest {};

namespace {

// A bonus of the given kind at (x, y), at rest, far from stepping down.
Object *bonus_at(std::int32_t x, std::int32_t y, std::int32_t kind) {
    spawn_bonus();
    Object *b  = bonuses.head;
    b->x       = x;
    b->y       = y;
    b->dx      = 0;
    b->dy      = 0;
    b->life    = kind;
    b->counter = 1000;
    return b;
}

// The game state a bonus can change.
struct Gains {
    std::int32_t score, bombs, lives, cannons, shield_energy, spawn_shield_timer;
    float gun_range;
    int shield_colour;
};

Gains gains() {
    return Gains{game.score,           ship_state.bombs,         ship->life,
                 ship_state.cannons,   ship_state.shield_energy, ship_state.spawn_shield_timer,
                 ship_state.gun_range, ship_state.shield.colour};
}

} // namespace

// Draws in the order x, angle, spin, kind, counter; not a hostile.
TEST_F(HostilesBonuses, BonusIsBornFromItsDraws) {
    game.level              = 2;
    const RngState state    = save_rng();
    const std::int32_t x    = -8492 + rnd(16984);
    const std::int32_t a    = rnd(256);
    const std::int32_t spin = rnd(2) != 0 ? 12 : -12;
    const std::int32_t kind = 1 + rnd(6);
    const std::int32_t cnt  = 64 + rnd(128);
    restore_rng(state);
    spawn_bonus();
    const Object *b = bonuses.head;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->x, x);
    EXPECT_EQ(b->y, -8492);
    EXPECT_EQ(b->angle, a);
    EXPECT_EQ(b->spin, spin);
    EXPECT_EQ(b->life, kind);
    EXPECT_EQ(b->counter, cnt);
    EXPECT_EQ(b->mass, 1);
    EXPECT_EQ(b->colour, COLOUR_YELLOW);
    EXPECT_EQ(b->point_count, 6);
    EXPECT_EQ(b->shape[2].angle, 205);
    EXPECT_EQ(b->shape[5].distance, 150);
    EXPECT_EQ(b->dx, polar_x(34, a));
    EXPECT_EQ(b->dy, polar_y(34, a));
    EXPECT_EQ(game.hostiles_left, 0);

    std::set<std::int32_t> kinds, spins;
    for (int i = 0; i < 150; i++) {
        spawn_bonus();
        kinds.insert(bonuses.head->life);
        spins.insert(bonuses.head->spin);
        EXPECT_GE(bonuses.head->counter, 64);
        EXPECT_LE(bonuses.head->counter, 191);
    }
    EXPECT_EQ(kinds, (std::set<std::int32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(spins, (std::set<std::int32_t>{-12, 12}));
}

// Each kind's effect and announcement, collected by the flying ship.
TEST_F(HostilesBonuses, EachKindGivesItsEffect) {
    struct Case {
        std::int32_t kind, level, cannons;
        const char *text;
        std::int32_t score, bombs, lives, cannons_after, energy;
        bool shield_timer, range;
    };
    const Case cases[] = {
        {BONUS_POINTS, 3,  1, "3000",                3000,  0, 0, 1, 0,  false, false},
        {BONUS_POINTS, 12, 1, "12000",               12000, 0, 0, 1, 0,  false, false},
        {BONUS_SHIELD, 1,  1, "EXTRA SHIELD",        0,     0, 0, 1, 50, true,  false},
        {BONUS_BOMB,   1,  1, "EXTRA BOMB",          0,     1, 0, 1, 0,  false, false},
        {BONUS_LIFE,   1,  1, "EXTRA LIFE",          0,     0, 1, 1, 0,  false, false},
        {BONUS_CANNON, 1,  1, "EXTRA CANNON",        0,     0, 0, 2, 0,  false, false},
        {BONUS_CANNON, 1,  2, "EXTRA CANNON",        0,     0, 0, 3, 0,  false, false},
        {BONUS_CANNON, 1,  3, "INCREASED GUN RANGE", 0,     0, 0, 3, 0,  false, true },
        {BONUS_RANGE,  1,  1, "INCREASED GUN RANGE", 0,     0, 0, 1, 0,  false, true },
        {BONUS_RANGE,  1,  3, "INCREASED GUN RANGE", 0,     0, 0, 3, 0,  false, true },
    };
    for (const Case &c : cases) {
        fresh_hostiles();
        game.level         = c.level;
        ship_state.cannons = c.cannons;
        ship_state.bombs   = 2;
        place_ship(1000, -2000, 3);
        ship_state.shield_energy = 20;
        ship_state.gun_range     = 1.3f;
        bonus_at(1000 + 150, -2000 + 150, c.kind); // the ship on the low edges
        const Gains before      = gains();
        const RngState state    = save_rng();
        const std::int32_t step = 1 + rnd(3);
        restore_rng(state);

        update_bonuses();
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " cannons " << c.cannons);
        EXPECT_EQ(bonuses.head, nullptr);
        EXPECT_EQ(game.score - before.score, c.score);
        EXPECT_EQ(ship_state.bombs - before.bombs, c.bombs);
        EXPECT_EQ(ship->life - before.lives, c.lives);
        EXPECT_EQ(ship_state.cannons, c.cannons_after);
        EXPECT_EQ(ship_state.shield_energy - before.shield_energy, c.energy);
        EXPECT_EQ(ship_state.spawn_shield_timer, c.shield_timer ? 30 : 0);
        EXPECT_EQ(ship_state.shield.colour, c.shield_timer ? COLOUR_GREEN : before.shield_colour);
        const float range = static_cast<float>(static_cast<double>(1.3f) + step * 0.1);
        EXPECT_EQ(ship_state.gun_range, c.range ? range : 1.3f); // summed in double, stored as float
        EXPECT_EQ(letters_text(), c.text);
        ASSERT_NE(letters.head, nullptr);
        EXPECT_EQ(letters.head->y, ship->y - 400); // below the ship, sinking away
        EXPECT_EQ(letters.head->dy, -50);
        EXPECT_EQ(letters.head->colour, COLOUR_GREEN);
        EXPECT_EQ(game.hostiles_left, 0);
    }
}

// The three range steps are 0.1, 0.2 and 0.3; nothing caps the range.
TEST_F(HostilesBonuses, RangeStepsAndNoCap) {
    place_ship(0, 0, 3);
    std::set<int> steps;
    for (int i = 0; i < 60; i++) {
        const float before = ship_state.gun_range;
        bonus_at(0, 0, BONUS_RANGE);
        update_bonuses();
        const int tenths = static_cast<int>((ship_state.gun_range - before) * 10.0f + 0.5f);
        steps.insert(tenths);
        drain_list(&letters, false);
    }
    EXPECT_EQ(steps, (std::set<int>{1, 2, 3}));
    EXPECT_GT(ship_state.gun_range, 8.0f);
    EXPECT_EQ(ship_state.cannons, 1);
}

// A ship that is not flying uses a bonus up for nothing, whatever its kind.
TEST_F(HostilesBonuses, NotFlyingShipGetsNothing) {
    for (std::int32_t lives : {0, -2}) {
        for (std::int32_t kind = 1; kind <= 6; kind++) {
            fresh_hostiles();
            game.level = 2;
            place_ship(0, 0, lives);
            ship_state.shield_energy = 20;
            ship_state.bombs         = 1;
            bonus_at(100, 100, kind);
            const Gains before = gains();
            update_bonuses();
            SCOPED_TRACE(testing::Message() << "lives " << lives << " kind " << kind);
            EXPECT_EQ(bonuses.head, nullptr);
            EXPECT_EQ(game.score, before.score);
            EXPECT_EQ(ship_state.bombs, before.bombs);
            EXPECT_EQ(ship->life, before.lives);
            EXPECT_EQ(ship_state.cannons, before.cannons);
            EXPECT_EQ(ship_state.shield_energy, before.shield_energy);
            EXPECT_EQ(ship_state.spawn_shield_timer, 0);
            EXPECT_EQ(ship_state.gun_range, before.gun_range);
            EXPECT_EQ(letters.head, nullptr);
            EXPECT_GT(list_length(sparks), 0); // it still bursts
        }
    }
}

// Collected while the shield is held: 50 more frames of energy, and the
// next 30 frames of shield cost nothing.
TEST_F(HostilesBonuses, ShieldBonusWhileTheShieldIsHeld) {
    game.level = 1;
    place_ship(0, 0, 3);
    ship_state.shield_energy = 100;
    hold_control(CTRL_SHIELDS);
    for (int i = 0; i < 5; i++)
        update_ship_shield();
    EXPECT_EQ(ship_state.shield_energy, 95);
    EXPECT_EQ(ship_state.shield_up, 1);

    bonus_at(ship->x, ship->y, BONUS_SHIELD);
    update_bonuses();
    EXPECT_EQ(ship_state.shield_energy, 145);
    for (int i = 0; i < 30; i++) {
        update_ship_shield();
        ASSERT_EQ(ship_state.shield_up, 1);
        ASSERT_EQ(ship_state.shield_energy, 145) << "free frame " << i;
    }
    update_ship_shield();
    EXPECT_EQ(ship_state.shield_energy, 144);
    EXPECT_EQ(ship_state.shield_up, 1);
}

// Kind k steps down k times, each step 64 to 191 frames (its counter),
// and burns out at 0; collected between steps it gives the current kind.
TEST_F(HostilesBonuses, StepsDownAndBurnsOut) {
    for (std::int32_t born : {1, 6}) {
        fresh_hostiles();
        place_ship(-8000, -8000, 0);
        spawn_clocks.wait[KIND_BONUS] = 1000000;
        spawn_bonus();
        Object *b            = bonuses.head;
        b->life              = born;
        std::int32_t counter = b->counter;
        std::int32_t kind    = born;
        int frames_in_step   = 0;
        int steps            = 0;
        for (int frame = 0; frame < 2000 && bonuses.head; frame++) {
            b->x = b->y = 4000; // held in place, away from the ship
            b->dx = b->dy = 0;
            update_bonuses();
            frames_in_step++;
            if (!bonuses.head || b->life != kind) {
                steps++;
                EXPECT_GE(counter, 64);
                EXPECT_LE(counter, 191);
                EXPECT_EQ(frames_in_step, counter) << "step " << steps;
                frames_in_step = 0;
                if (!bonuses.head) break;
                EXPECT_EQ(b->life, kind - 1);
                kind    = b->life;
                counter = b->counter;
            }
        }
        EXPECT_EQ(bonuses.head, nullptr);
        EXPECT_EQ(steps, born);
        EXPECT_GT(list_length(sparks), 0); // the burn-out bursts
    }

    // A kind-6 bonus two steps down is an extra life.
    fresh_hostiles();
    place_ship(0, 0, 3);
    Object *b = bonus_at(5000, 5000, BONUS_RANGE);
    for (int i = 0; i < 2; i++) {
        b->counter = 1;
        update_bonuses();
        b->x = b->y = 5000;
    }
    EXPECT_EQ(b->life, BONUS_LIFE);
    b->x = b->y = 0;
    update_bonuses();
    EXPECT_EQ(ship->life, 4);
    EXPECT_EQ(letters_text(), "EXTRA LIFE");
}

// A shot destroys a bonus for nothing and only the first shot in the box
// is spent; ship and shot together: collected, and the shot flies on.
TEST_F(HostilesBonuses, ShotsAndTheShipInOneBox) {
    game.level = 1;
    place_ship(-7000, -7000, 3);
    bonus_at(2000, 2000, BONUS_POINTS);
    Object *first  = add_shot(2000 + 100, 2000, 0);
    Object *second = add_shot(2000 - 100, 2000 + 100, 0);
    update_bonuses();
    EXPECT_EQ(bonuses.head, nullptr);
    EXPECT_EQ(first->life, 1);
    EXPECT_EQ(second->life, 10);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(letters.head, nullptr);

    clear_ship_shots();
    place_ship(2000, 2000, 3);
    bonus_at(2000, 2000, BONUS_POINTS);
    Object *shot = add_shot(2000 + 100, 2000 + 100, 0);
    update_bonuses();
    EXPECT_EQ(bonuses.head, nullptr);
    EXPECT_EQ(game.score, 1000);
    EXPECT_EQ(shot->life, 10);
}

// The first bonus 1001 counted frames after start, then every 1001; with
// the pool empty the timer starts over at 1000.
TEST_F(HostilesBonuses, BonusTimer) {
    game.level = 1;
    place_ship(8000, 8000, 0);
    EXPECT_EQ(frames_until_spawn(update_bonuses, bonuses, 300), -1);
    game.hostiles_left = 0;
    for (int i = 0; i < 900; i++)
        update_bonuses();
    EXPECT_EQ(spawn_clocks.wait[KIND_BONUS], 700);
    EXPECT_EQ(frames_until_spawn(update_bonuses, bonuses, 800), 701);
    EXPECT_EQ(spawn_clocks.wait[KIND_BONUS], 1000);
    drain_list(&bonuses, false);
    EXPECT_EQ(frames_until_spawn(update_bonuses, bonuses, 2000), 1001);
    drain_list(&bonuses, false);

    ObjectList hoard{nullptr, nullptr};
    drain_pool(&hoard);
    spawn_clocks.wait[KIND_BONUS] = 0;
    game.hostiles_left            = 1;
    update_bonuses();
    EXPECT_EQ(bonuses.head, nullptr);
    EXPECT_EQ(spawn_clocks.wait[KIND_BONUS], 1000);
    release_pool(&hoard);
}

// With no hostiles left nothing new comes, but a bonus in play still homes
// on the ship and can be collected during the level message.
TEST_F(HostilesBonuses, BonusesLiveOnBetweenLevels) {
    game.level = 2;
    place_ship(0, 0, 3);
    spawn_clocks.wait[KIND_BONUS] = 0;
    game.hostiles_left            = 0;
    Object *b                     = bonus_at(600, 0, BONUS_BOMB);
    for (int i = 0; i < 20 && bonuses.head; i++)
        update_bonuses();
    EXPECT_EQ(spawn_clocks.wait[KIND_BONUS], 0);
    EXPECT_EQ(bonuses.head, nullptr);
    EXPECT_EQ(ship_state.bombs, 1);
    EXPECT_LT(b->x, 600);
}

// Channel plan: spawn on 5; collection on 3 (an extra life also on 5);
// shot or burnt out on 3.
TEST_F(HostilesBonuses, BonusSoundsOnTheirChannels) {
    if (!open_game_sound()) GTEST_SKIP() << "no audio device";
    game.level = 1;
    place_ship(0, 0, 3);
    spawn_bonus();
    EXPECT_EQ(sound_on(5), SOUND_NEWBONUS);
    drain_list(&bonuses, false);

    struct Case {
        std::int32_t kind, lives;
        int on_3, on_5;
    };
    const Case cases[] = {
        {BONUS_LIFE,   3,  SOUND_BONUSGOT, SOUND_BONUSGOT},
        {BONUS_POINTS, 3,  SOUND_BONUSGOT, -1            },
        {BONUS_LIFE,   -1, SOUND_BONUSGOT, -1            },
    };
    for (const Case &c : cases) {
        place_ship(0, 0, c.lives);
        bonus_at(0, 0, c.kind);
        quiet_channels();
        update_bonuses();
        EXPECT_EQ(sound_on(3), c.on_3) << c.kind << " " << c.lives;
        EXPECT_EQ(sound_on(5), c.on_5) << c.kind << " " << c.lives;
    }

    place_ship(-7000, -7000, 3);
    bonus_at(0, 0, BONUS_LIFE);
    add_shot(0, 0, 0);
    quiet_channels();
    update_bonuses();
    EXPECT_EQ(sound_on(3), SOUND_EXPLODE);

    Object *b  = bonus_at(0, 0, 1);
    b->counter = 1;
    clear_ship_shots();
    quiet_channels();
    update_bonuses();
    EXPECT_EQ(bonuses.head, nullptr);
    EXPECT_EQ(sound_on(3), SOUND_EXPLODE);
}

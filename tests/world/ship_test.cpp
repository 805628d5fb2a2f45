// The player's ship: turning, thrust with its flame, the guns, the shield,
// and a ship that is not flying.

#include <algorithm>
#include <set>
#include <vector>

#include "gfx/dirty.h"
#include "gfx/screen.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "support/verbs.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/state.h"
#include "world/trig.h"

namespace {

// The weakest stick deflection that counts: just past the dead zone.
constexpr float STICK_MIN = 5001.0f / 32767.0f;

// One frame of the ship as the game flow runs it, without the smart bomb's
// step between the two (the bomb's own tests are the hostiles').
void fly_ship() {
    update_ship_shield();
    update_ship_flight();
}

struct TurnCase {
    const char *name;
    std::vector<int> keys;
    float stick_x; // axis 0, negative is left
    int held_frames;
    std::vector<int> turns; // angle change in each frame, held then released
};

class ShipTurn : public WorldTest, public ::testing::WithParamInterface<TurnCase> {};

// The spin gains the control's amount each frame and halves at the end of
// it, so turns build up to 15 and die away after release.
TEST_P(ShipTurn, BuildsUpAndDiesAway) {
    const TurnCase &c = GetParam();
    ready_ship();
    std::vector<int> turns;
    for (std::size_t f = 0; f < c.turns.size(); f++) {
        const bool held = static_cast<int>(f) < c.held_frames;
        for (int k : c.keys)
            hold_control(k, held);
        hold_stick(held ? c.stick_x : 0.0f, 0.0f);
        const std::int32_t was = ship->angle;
        fly_ship();
        turns.push_back(ship->angle - was);
    }
    hold_stick(0.0f, 0.0f);
    EXPECT_EQ(turns, c.turns);
    EXPECT_EQ(ship->x, 0);
    EXPECT_EQ(ship->y, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, ShipTurn,
    ::testing::Values(
        TurnCase{
            "left", {CTRL_LEFT},
             0.0f, 5, { 8, 12, 14, 15, 15, 7, 3, 1, 0}
},
        TurnCase{"right", {CTRL_RIGHT}, 0.0f, 5, {-8, -12, -14, -15, -15, -7, -3, -1, 0}},
        TurnCase{"both_left_wins", {CTRL_LEFT, CTRL_RIGHT}, 0.0f, 5, {8, 12, 14, 15, 15, 7, 3, 1, 0}},
        TurnCase{"weakest_stick_left", {}, -STICK_MIN, 3, {1, 1, 1, 0}},
        TurnCase{"weakest_stick_right", {}, STICK_MIN, 3, {-1, -1, -1, 0}},
        TurnCase{"half_stick_left", {}, -0.5f, 2, {4, 6, 3, 1, 0}}),
    [](const auto &info) { return std::string(info.param.name); });

struct ThrustCase {
    const char *name;
    std::int32_t angle;
    int key; // -1: the stick instead
    float stick_y;
    std::int32_t ddx, ddy; // added to the velocity per frame
    std::int32_t offset;   // 0 forward, 128 reverse
    std::int32_t power;
};

class ShipThrust : public WorldTest, public ::testing::WithParamInterface<ThrustCase> {};

// Thrust adds its polar offset to the velocity every frame and throws one
// flame particle backwards from the ship's position before its move.
TEST_P(ShipThrust, AcceleratesAndThrowsFlame) {
    const ThrustCase &c = GetParam();
    ready_ship();
    ship->angle = c.angle;
    ship->dx    = 5;
    ship->dy    = -3;
    if (c.key != -1) hold_control(c.key);
    hold_stick(0.0f, c.stick_y);
    for (int frame = 1; frame <= 3; frame++) {
        const std::int32_t x0 = ship->x, y0 = ship->y;
        const int sparks_before = list_length(sparks);
        fly_ship();
        EXPECT_EQ(ship->dx, 5 + frame * c.ddx) << "frame " << frame;
        EXPECT_EQ(ship->dy, -3 + frame * c.ddy) << "frame " << frame;
        ASSERT_EQ(list_length(sparks), sparks_before + 1);

        const Object *f = sparks.head;
        EXPECT_EQ(f->x, x0);
        EXPECT_EQ(f->y, y0);
        EXPECT_EQ(f->colour, COLOUR_YELLOW);
        EXPECT_EQ(f->point_count, 1);
        EXPECT_EQ(f->spin, 0);
        EXPECT_GE(f->life, c.power);
        EXPECT_LE(f->life, c.power + 6);
        const std::int32_t behind = f->angle - (c.angle + c.offset);
        EXPECT_GE(behind, 100);
        EXPECT_LE(behind, 156);
        // 50 to 59 units a frame away from the ship, drawn apart per axis.
        bool dx_ok = false, dy_ok = false;
        for (int k = 50; k <= 59; k++) {
            dx_ok = dx_ok || f->dx - ship->dx == cos_table[f->angle & 255] * k / TRIG_ONE;
            dy_ok = dy_ok || f->dy - ship->dy == sin_table[f->angle & 255] * k / TRIG_ONE;
        }
        EXPECT_TRUE(dx_ok && dy_ok) << "flame velocity " << f->dx - ship->dx << "," << f->dy - ship->dy;
    }
    hold_stick(0.0f, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Controls, ShipThrust,
                         ::testing::Values(ThrustCase{"up_at_64", 64, CTRL_THRUST, 0.0f, 0, 11, 0, 12},
                                           ThrustCase{"up_at_0", 0, CTRL_THRUST, 0.0f, 12, 0, 0, 12},
                                           ThrustCase{"up_at_32", 32, CTRL_THRUST, 0.0f, 8, 8, 0, 12},
                                           ThrustCase{"down_at_0", 0, CTRL_REVERSE, 0.0f, -11, 0, 128, 12},
                                           ThrustCase{"down_at_64", 64, CTRL_REVERSE, 0.0f, 0, -11, 128, 12},
                                           ThrustCase{"up_wins_over_down", 0, CTRL_THRUST, STICK_MIN, 12, 0,
                                                      0, 12},
                                           ThrustCase{"weakest_stick_at_0", 0, -1, -STICK_MIN, 1, 0, 0, 1},
                                           ThrustCase{"weakest_stick_at_64", 64, -1, -STICK_MIN, 0, 0, 0, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// With no record free the acceleration still applies; only the flame is
// missing.
TEST_F(WorldTest, ThrustWithAnEmptyPoolStillAccelerates) {
    ready_ship();
    ObjectList parked{nullptr, nullptr};
    drain_pool(&parked, 0);
    hold_control(CTRL_THRUST);
    fly_ship();
    EXPECT_EQ(ship->dy, 11);
    EXPECT_EQ(list_length(sparks), 0);
}

struct GunCase {
    const char *name;
    std::int32_t cannons;
    float range;
    int free_records; // -1: the pool as it is
    // Each shot in the order made: angle from the volley's aim, life from
    // the volley's life.
    std::vector<std::pair<int, int>> shots;
};

class ShipGuns : public WorldTest, public ::testing::WithParamInterface<GunCase> {};

// A volley: one jitter and one life for all of its shots; three cannons
// give side shots 5 frames shorter and so 5 units a frame slower; a short
// pool fires what fits, in the order made.
TEST_P(ShipGuns, Volley) {
    const GunCase &c = GetParam();
    ready_ship();
    ship->x              = 1000;
    ship->y              = -2000;
    ship->dx             = 7;
    ship->dy             = -3;
    ship_state.cannons   = c.cannons;
    ship_state.gun_range = c.range;
    ObjectList parked{nullptr, nullptr};
    if (c.free_records >= 0) drain_pool(&parked, c.free_records);
    fire_guns();

    std::vector<const Object *> made; // ship_shots holds the last made first
    for (const Object *s = ship_shots.head; s; s = s->next)
        made.insert(made.begin(), s);
    ASSERT_EQ(made.size(), c.shots.size());
    if (made.empty()) return;

    const std::int32_t aim  = made[0]->angle - c.shots[0].first;
    const std::int32_t life = made[0]->life - c.shots[0].second;
    EXPECT_GE(aim, 62);
    EXPECT_LE(aim, 66);
    bool life_ok = false;
    for (int r = 0; r < 8; r++)
        life_ok = life_ok || life == static_cast<std::int32_t>(static_cast<float>(r + 16) * c.range);
    EXPECT_TRUE(life_ok) << "volley life " << life;

    for (std::size_t i = 0; i < made.size(); i++) {
        const Object *s = made[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s->angle, aim + c.shots[i].first);
        EXPECT_EQ(s->life, life + c.shots[i].second);
        EXPECT_EQ(s->x, 1000);
        EXPECT_EQ(s->y, -2000);
        EXPECT_EQ(s->dx, 7 + polar_x(s->life + 200, s->angle));
        EXPECT_EQ(s->dy, -3 + polar_y(s->life + 200, s->angle));
        EXPECT_EQ(s->mass, 8);
        EXPECT_EQ(s->colour, COLOUR_CYAN);
        EXPECT_EQ(s->spin, 0);
        ASSERT_EQ(s->point_count, 2);
        EXPECT_EQ(s->shape[0].angle, 128);
        EXPECT_EQ(s->shape[0].distance, 50);
        EXPECT_EQ(s->shape[1].angle, 0);
        EXPECT_EQ(s->shape[1].distance, 50);
    }
}

INSTANTIATE_TEST_SUITE_P(Cannons, ShipGuns,
                         ::testing::Values(
                             GunCase{
                                 "one", 1, 1.0f, -1, {{0, 0}}
},
                             GunCase{"two", 2, 1.0f, -1, {{-5, 0}, {5, 0}}},
                             GunCase{"three", 3, 1.0f, -1, {{0, 0}, {-15, -5}, {15, -5}}},
                             GunCase{"longer_range", 1, 1.5f, -1, {{0, 0}}},
                             GunCase{"three_range_2", 3, 2.0f, -1, {{0, 0}, {-15, -5}, {15, -5}}},
                             GunCase{"three_two_free", 3, 1.0f, 2, {{0, 0}, {-15, -5}}},
                             GunCase{"three_one_free", 3, 1.0f, 1, {{0, 0}}},
                             GunCase{"three_none_free", 3, 1.0f, 0, {}},
                             GunCase{"two_one_free", 2, 1.0f, 1, {{-5, 0}}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Over many volleys the jitter takes every value from -2 to 2 and the life
// every value from 16 to 23; over many frames of thrust the flame's extra
// life takes 0 to 6 and its direction spans 100 to 156 from the thrust.
TEST_F(WorldTest, VolleyAndFlameDrawsCoverTheirRanges) {
    ready_ship();
    std::set<int> jitters, lives;
    for (int v = 0; v < 120; v++) {
        fire_guns();
        jitters.insert(ship_shots.head->angle - 64);
        lives.insert(ship_shots.head->life);
        end_object(&ship_shots, ship_shots.head);
    }
    EXPECT_EQ(jitters, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(lives, (std::set<int>{16, 17, 18, 19, 20, 21, 22, 23}));

    std::set<int> extra;
    int lowest = 1000, highest = -1000;
    for (int f = 0; f < 400; f++) {
        thrust(0, 12);
        extra.insert(sparks.head->life - 12);
        lowest  = std::min(lowest, sparks.head->angle - 64);
        highest = std::max(highest, sparks.head->angle - 64);
        end_object(&sparks, sparks.head);
    }
    EXPECT_EQ(extra, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(lowest, 100);
    EXPECT_EQ(highest, 156);
}

// Fire held: fire, wait, wait, fire ...; the wait runs out without the key.
TEST_F(WorldTest, FireRhythm) {
    ready_ship();
    hold_control(CTRL_FIRE);
    std::vector<int> volleys;
    for (int f = 0; f < 7; f++) {
        const int before = list_length(ship_shots);
        fly_ship();
        volleys.push_back(list_length(ship_shots) - before);
    }
    EXPECT_EQ(volleys, (std::vector<int>{1, 0, 0, 1, 0, 0, 1}));

    // Released after a volley, pressed again three frames later: fires.
    hold_control(CTRL_FIRE, false);
    fly_ship();
    fly_ship();
    hold_control(CTRL_FIRE);
    const int before = list_length(ship_shots);
    fly_ship();
    EXPECT_EQ(list_length(ship_shots), before + 1);
}

// Green pixels of the shield circle around the ship, and anywhere.
int shield_pixels_at_ship() {
    return count_colour_near(ship->x, ship->y, 12, COLOUR_GREEN);
}

// 30 frames of free shield after placement, even with Tab held; then Tab
// spends energy, and without it the shield goes off and its circle is
// erased.
TEST_F(WorldTest, ShieldFromSpawn) {
    ready_ship();
    ship->dx                      = 40;
    ship_state.spawn_shield_timer = 30;
    hold_control(CTRL_SHIELDS);
    for (int f = 1; f <= 30; f++) {
        fly_ship();
        ASSERT_EQ(ship_state.shield_up, 1) << f;
        ASSERT_EQ(ship_state.shield.colour, COLOUR_GREEN);
        ASSERT_EQ(ship_state.spawn_shield_timer, 30 - f);
        ASSERT_EQ(ship_state.shield_energy, 150);
        // One circle, following the ship.
        ASSERT_GT(shield_pixels_at_ship(), 0) << f;
        ASSERT_EQ(count_colour(COLOUR_GREEN), shield_pixels_at_ship()) << f;
    }
    fly_ship();
    EXPECT_EQ(ship_state.shield_up, 1);
    EXPECT_EQ(ship_state.shield_energy, 149);

    hold_control(CTRL_SHIELDS, false);
    fly_ship();
    EXPECT_EQ(ship_state.shield_up, 0);
    EXPECT_EQ(ship_state.shield.colour, 0);
    EXPECT_EQ(ship_state.shield_energy, 149);
    EXPECT_EQ(count_colour(COLOUR_GREEN), 0);
}

// Tab held spends one unit a frame until the energy is gone.
TEST_F(WorldTest, ShieldFromEnergy) {
    ready_ship();
    ship_state.shield_energy = 3;
    hold_control(CTRL_SHIELDS);
    for (int f = 1; f <= 3; f++) {
        fly_ship();
        EXPECT_EQ(ship_state.shield_up, 1);
        EXPECT_EQ(ship_state.shield_energy, 3 - f);
        EXPECT_GT(shield_pixels_at_ship(), 0);
    }
    fly_ship();
    EXPECT_EQ(ship_state.shield_up, 0);
    EXPECT_EQ(ship_state.shield.colour, 0);
    EXPECT_EQ(ship_state.shield_energy, 0);
    EXPECT_EQ(count_colour(COLOUR_GREEN), 0);
    fly_ship();
    EXPECT_EQ(ship_state.shield_energy, 0);
}

class ShipGrounded : public WorldTest, public ::testing::WithParamInterface<int> {};

// A ship that is not flying (no game, or waiting to be placed) ignores
// every control and keeps its timers; nothing is drawn or made.
TEST_P(ShipGrounded, DoesNothing) {
    ready_ship(GetParam());
    ship->dx                      = 30;
    ship_state.spawn_shield_timer = 5;
    ship_state.fire_delay         = 1;
    ship_state.shield.colour      = COLOUR_GREEN;
    for (int k : {CTRL_LEFT, CTRL_THRUST, CTRL_FIRE, CTRL_SHIELDS})
        hold_control(k);
    dirty.count = 0;
    for (int f = 0; f < 4; f++)
        fly_ship();
    EXPECT_EQ(ship->x, 0);
    EXPECT_EQ(ship->dx, 30);
    EXPECT_EQ(ship->angle, 64);
    EXPECT_EQ(ship->spin, 0);
    EXPECT_EQ(ship_state.spawn_shield_timer, 5);
    EXPECT_EQ(ship_state.fire_delay, 1);
    EXPECT_EQ(ship_state.shield_energy, 150);
    EXPECT_EQ(list_length(sparks), 0);
    EXPECT_EQ(list_length(ship_shots), 0);
    EXPECT_EQ(dirty.count, 0);
}

INSTANTIATE_TEST_SUITE_P(Lives, ShipGrounded, ::testing::Values(0, -1, -3));

class ShipSound : public SoundTest {};

// Channel plan: the guns on 0.
TEST_F(ShipSound, GunsChannel) {
    ready_ship();
    hold_control(CTRL_FIRE);
    fly_ship();
    EXPECT_EQ(sound_on(0), SOUND_PSHOT);
}

} // namespace

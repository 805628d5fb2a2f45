// Gunships and enemy shots: birth, hit points and scores, contact, thrust
// and drag, the firing rhythm, the shots' life, speed and colour, the timer
// and the sounds.

#include <cmath>
#include <set>

#include "gfx/screen.h"
#include "hostiles/gunships.h"
#include "hostiles/hits.h"
#include "platform/sound.h"
#include "support/hostile_fixture.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/state.h"
#include "world/trig.h"

class HostilesGunships : public HostileTest {};

namespace {

// A gunship with the given hit points at (x, y), at rest, heading along
// angle, that will not fire for a long while.
Object *gunship_at(std::int32_t x, std::int32_t y, std::int32_t hit_points, std::int32_t angle = 0) {
    spawn_gunship();
    Object *g  = gunships.head;
    g->x       = x;
    g->y       = y;
    g->dx      = 0;
    g->dy      = 0;
    g->angle   = angle;
    g->life    = hit_points;
    g->counter = 1000;
    return g;
}

// Advances the generator until the draw that fire_enemy_shot takes for b
// (its third) comes out as `b`.
void steer_shot_draw(std::int32_t b) {
    for (int tries = 0; tries < 1000; tries++) {
        const RngState state = save_rng();
        rnd(5);
        rnd(2);
        const std::int32_t drawn = rnd(8);
        restore_rng(state);
        if (drawn == b) return;
        rnd(2);
    }
    FAIL() << "no draw of " << b;
}

} // namespace

// Draws in the order x, angle, hit points, counter.
TEST_F(HostilesGunships, GunshipIsBornFromItsDraws) {
    game.level             = 4;
    const RngState state   = save_rng();
    const std::int32_t x   = -8492 + rnd(16984);
    const std::int32_t a   = rnd(256);
    const std::int32_t h   = 1 + rnd(game.level);
    const std::int32_t cnt = 2 + rnd(10);
    restore_rng(state);
    spawn_gunship();
    const Object *g = gunships.head;
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->x, x);
    EXPECT_EQ(g->y, -8492);
    EXPECT_EQ(g->angle, a);
    EXPECT_EQ(g->life, h);
    EXPECT_EQ(g->counter, cnt);
    EXPECT_EQ(g->spin, 0);
    EXPECT_EQ(g->mass, 256);
    EXPECT_EQ(g->colour, COLOUR_CYAN);
    EXPECT_EQ(g->point_count, 8);
    EXPECT_EQ(g->shape[1].distance, 250);
    EXPECT_EQ(g->shape[7].angle, 160);
    EXPECT_EQ(game.hostiles_left, 1);
    EXPECT_EQ(g->dx, polar_x(38, a));
    EXPECT_EQ(g->dy, polar_y(38, a));

    game.level = 1;
    for (int i = 0; i < 30; i++) {
        spawn_gunship();
        EXPECT_EQ(gunships.head->life, 1);
        EXPECT_GE(gunships.head->counter, 2);
        EXPECT_LE(gunships.head->counter, 11);
    }
}

// Each shot scores 1000 per hit point before it; colour 12 once exactly
// one is left; sparks on every surviving hit; debris in colour 13.
TEST_F(HostilesGunships, ShotDownHitByHit) {
    struct Case {
        std::int32_t hit_points;
        std::int32_t scores[3];
    };
    const Case cases[] = {
        {1, {1000}            },
        {3, {3000, 2000, 1000}}
    };
    for (const Case &c : cases) {
        fresh_hostiles();
        game.level = 3;
        place_ship(-7000, -7000);
        Object *g = gunship_at(2000, 2000, c.hit_points);
        for (std::int32_t hit = 0; hit < c.hit_points; hit++) {
            clear_ship_shots();
            drain_list(&sparks, false);
            g->counter                = 1; // due to fire: only a survivor does
            Object *shot              = add_shot(g->x + 199, g->y - 199, 0);
            const std::int32_t before = game.score;
            update_gunships();
            const std::int32_t left = c.hit_points - hit - 1;
            SCOPED_TRACE(testing::Message() << c.hit_points << " hit points, " << left << " left");
            EXPECT_EQ(game.score - before, c.scores[hit]);
            EXPECT_EQ(shot->life, 1);
            if (left > 0) {
                ASSERT_EQ(gunships.head, g);
                EXPECT_EQ(g->life, left);
                EXPECT_EQ(g->colour, left == 1 ? COLOUR_DARK_CYAN : COLOUR_CYAN);
                EXPECT_EQ(count_with(sparks, 1, COLOUR_YELLOW), 6);
                EXPECT_EQ(list_length(enemy_shots), hit + 1);
            } else {
                EXPECT_EQ(gunships.head, nullptr);
                EXPECT_EQ(game.hostiles_left, 0);
                EXPECT_EQ(list_length(enemy_shots), hit); // a dead gunship does not fire
                int debris = 0, other = 0;
                for (const Object *d = sparks.head; d; d = d->next)
                    if (d->point_count == 2) (d->colour == COLOUR_CYAN ? debris : other)++;
                EXPECT_GT(debris, 0);
                EXPECT_EQ(other, 0);
            }
        }
    }
}

// Contact costs a hit point each frame; colour 12 only at exactly one
// left; the shield destroys any gunship without score.
TEST_F(HostilesGunships, ContactWithAndWithoutShield) {
    struct Case {
        std::int32_t lives;
        int shield;
        std::int32_t hit_points;
        std::int32_t lives_after;
        std::int32_t hit_points_after; // 0: destroyed
        int colour_after;
    };
    const Case cases[] = {
        {3,  0, 3, 2,  2, COLOUR_CYAN     },
        {3,  0, 2, 2,  1, COLOUR_DARK_CYAN},
        {3,  1, 5, 3,  0, 0               },
        {3,  0, 1, 2,  0, 0               },
        {-1, 0, 2, -1, 1, COLOUR_DARK_CYAN},
    };
    for (const Case &c : cases) {
        fresh_hostiles();
        game.level = 5;
        place_ship(0, 0, c.lives, c.shield);
        Object *g                  = gunship_at(200, 200, c.hit_points); // ship on the low edges
        const std::int32_t counted = game.hostiles_left;
        update_gunships();
        SCOPED_TRACE(testing::Message()
                     << "lives " << c.lives << " shield " << c.shield << " hit points " << c.hit_points);
        EXPECT_EQ(ship->life, c.lives_after);
        EXPECT_EQ(game.score, 0);
        if (c.hit_points_after == 0) {
            EXPECT_EQ(gunships.head, nullptr);
            EXPECT_EQ(game.hostiles_left, counted - 1);
        } else {
            ASSERT_EQ(gunships.head, g);
            EXPECT_EQ(g->life, c.hit_points_after);
            EXPECT_EQ(g->colour, c.colour_after);
            EXPECT_EQ(list_length(sparks), c.lives_after != c.lives ? 6 : 0); // the ship's, none of its own
        }
    }

    // Staying inside the box costs a life and a hit point in every frame.
    fresh_hostiles();
    game.level = 5;
    place_ship(0, 0, 3);
    Object *g = gunship_at(0, 0, 5);
    update_gunships();
    g->x = ship->x;
    g->y = ship->y;
    update_gunships();
    EXPECT_EQ(ship->life, 1);
    EXPECT_EQ(g->life, 3);
}

// Thrust 8 along the heading, then a drag of a sixteenth of the new
// velocity, truncated toward zero; the move uses the result.
TEST_F(HostilesGunships, ThrustAndDrag) {
    struct Case {
        std::int32_t angle, dx, dy, dx_after, dy_after;
    };
    const Case cases[] = {
        {0,   0,    0,    8,   0   }, // 8 - 8/16
        {0,   8,    0,    15,  0   }, // 16 - 1: the drag is taken from the new velocity
        {0,   120,  0,    120, 0   }, // 128 - 8: the settled speed
        {64,  100,  0,    94,  7   }, // thrust up (sin_table[64] is 16383), drag on both axes
        {0,   -100, 0,    -87, 0   }, // -92 - (-5): truncation toward zero
        {128, 0,    -300, -7,  -282}, // thrust to -x (cos_table[128] is -16383); -300 - (-18)
    };
    for (const Case &c : cases) {
        fresh_hostiles();
        game.level = 1;
        place_ship(-7000, -7000);
        Object *g = gunship_at(0, 0, 1, c.angle);
        g->dx     = c.dx;
        g->dy     = c.dy;
        update_gunships();
        EXPECT_EQ(g->dx, c.dx_after) << c.angle << " " << c.dx << " " << c.dy;
        EXPECT_EQ(g->dy, c.dy_after);
        EXPECT_EQ(g->x, c.dx_after);
        EXPECT_EQ(g->y, c.dy_after);
    }

    // From rest along +x the speed settles at 15 x 8.
    fresh_hostiles();
    game.level = 1;
    place_ship(-7000, -7000);
    Object *g = gunship_at(-4000, 0, 1, 0);
    for (int i = 0; i < 200; i++) {
        g->x       = 0;
        g->counter = 1000;
        update_gunships();
    }
    EXPECT_EQ(g->dx, 120);
    EXPECT_EQ(g->dy, 0);
}

// A counter that reaches 0 fires in that frame; a new counter of 0 fires
// again in the very next frame; each shot picks a new turn rate.
TEST_F(HostilesGunships, FiringRhythm) {
    game.level = 1;
    place_ship(-7000, -7000);
    Object *g                       = gunship_at(0, 0, 1);
    spawn_clocks.wait[KIND_GUNSHIP] = 1000000; // no other gunship joins in
    g->counter                      = 2;
    update_gunships();
    EXPECT_EQ(enemy_shots.head, nullptr);

    // Steer the counter draw to 0, then to something above it.
    for (int tries = 0; tries < 1000; tries++) {
        const RngState state = save_rng();
        const std::int32_t c = rnd(10);
        restore_rng(state);
        if (c == 0) break;
        rnd(2);
    }
    const RngState state = save_rng();
    rnd(10);
    const std::int32_t spin = -5 + rnd(11);
    restore_rng(state);
    update_gunships();
    ASSERT_EQ(list_length(enemy_shots), 1);
    EXPECT_EQ(g->counter, 0);
    EXPECT_EQ(g->spin, spin);
    update_gunships();
    EXPECT_EQ(list_length(enemy_shots), 2);

    // Over many shots: spins -5..5, 1 to 9 frames apart, or 1 after a 0.
    std::set<std::int32_t> spins;
    for (int i = 0; i < 400; i++) {
        drain_list(&enemy_shots, false);
        g->x = g->y                = 0;
        const std::int32_t counter = g->counter;
        update_gunships();
        const bool fired = enemy_shots.head != nullptr;
        EXPECT_EQ(fired, counter <= 1) << counter;
        if (fired) {
            spins.insert(g->spin);
            EXPECT_GE(g->counter, 0);
            EXPECT_LE(g->counter, 9);
        }
    }
    EXPECT_EQ(spins.size(), 11u);
    EXPECT_EQ(*spins.begin(), -5);
    EXPECT_EQ(*spins.rbegin(), 5);
}

// One draw b sets both the life (16 + b) and the muzzle speed (216 + b)
// relative to the gunship; colour 7, then 6 from the frame in which the
// life reaches 7; gone after its last frame.
TEST_F(HostilesGunships, EnemyShotLifeSpeedAndColour) {
    struct Case {
        std::int32_t b;
    };
    for (const Case c : {Case{0}, Case{7}}) {
        fresh_hostiles();
        game.level = 1;
        place_ship(8000, 8000);
        Object *g = gunship_at(-1000, -1000, 1, 32);
        g->dx     = 40;
        g->dy     = -25;
        steer_shot_draw(c.b);
        fire_enemy_shot(g);
        Object *e = enemy_shots.head;
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(testing::Message() << "b = " << c.b);
        EXPECT_EQ(e->life, 16 + c.b);
        EXPECT_EQ(e->x, g->x);
        EXPECT_EQ(e->mass, 8);
        EXPECT_EQ(e->point_count, 2);
        EXPECT_EQ(e->colour, COLOUR_GREEN);
        const double speed = std::hypot(e->dx - g->dx, e->dy - g->dy);
        EXPECT_LE(speed, 216 + c.b + 0.01);
        EXPECT_GE(speed, 216 + c.b - 1.5);
        EXPECT_EQ(e->dx - g->dx, polar_x(216 + c.b, e->angle));
        EXPECT_EQ(e->dy - g->dy, polar_y(216 + c.b, e->angle));

        const std::int32_t x0 = e->x, y0 = e->y;
        int frames = 0;
        while (enemy_shots.head) {
            update_enemy_shots();
            frames++;
            if (!enemy_shots.head) break;
            EXPECT_EQ(e->life, 16 + c.b - frames);
            EXPECT_EQ(e->colour, e->life <= 7 ? COLOUR_DARK_GREEN : COLOUR_GREEN) << "life " << e->life;
            EXPECT_EQ(e->x, x0 + frames * e->dx);
            EXPECT_EQ(e->y, y0 + frames * e->dy);
            ASSERT_LT(frames, 30);
        }
        EXPECT_EQ(frames, 16 + c.b);
        EXPECT_EQ(count_colour_near(e->drawn[0].x, e->drawn[0].y, 4, COLOUR_DARK_GREEN), 0)
            << "erased on its way out";
        EXPECT_EQ(records_accounted_for(), POOL_SIZE);
    }
}

// Over many shots: angles within 2 of the heading, spins of +-10 and b from
// 0 to 7, the life and speed always from the same b.
TEST_F(HostilesGunships, EnemyShotDrawsCoverTheirRanges) {
    game.level = 1;
    Object *g  = gunship_at(0, 0, 1, 100);
    std::set<std::int32_t> offsets, spins, lives;
    for (int i = 0; i < 300; i++) {
        fire_enemy_shot(g);
        Object *e = enemy_shots.head;
        offsets.insert(e->angle - g->angle);
        spins.insert(e->spin);
        lives.insert(e->life);
        const double speed = std::hypot(e->dx, e->dy);
        EXPECT_NEAR(speed, 200 + e->life, 1.5);
        end_object(&enemy_shots, e);
    }
    EXPECT_EQ(offsets, (std::set<std::int32_t>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(spins, (std::set<std::int32_t>{-10, 10}));
    EXPECT_EQ(lives, (std::set<std::int32_t>{16, 17, 18, 19, 20, 21, 22, 23}));
}

// A shot that reaches the ship ends in that frame: a life lost without
// the shield, shattered with it, nothing for a ship that is not flying.
TEST_F(HostilesGunships, EnemyShotReachingTheShip) {
    struct Case {
        std::int32_t lives;
        int shield;
        std::int32_t lives_after;
        int ship_sparks;
    };
    const Case cases[] = {
        {3,  0, 2,  6},
        {3,  1, 3,  6},
        {-2, 0, -2, 0},
        {1,  0, 0,  0}
    };
    for (const Case &c : cases) {
        fresh_hostiles();
        game.level = 1;
        place_ship(0, 0, c.lives, c.shield);
        Object *g = gunship_at(-5000, 5000, 1);
        fire_enemy_shot(g);
        Object *e = enemy_shots.head;
        e->x      = 199;
        e->y      = -199;
        e->dx = e->dy = 0;
        update_enemy_shots();
        SCOPED_TRACE(testing::Message() << "lives " << c.lives << " shield " << c.shield);
        EXPECT_EQ(enemy_shots.head, nullptr);
        EXPECT_EQ(ship->life, c.lives_after);
        EXPECT_GE(count_with(sparks, 1, COLOUR_YELLOW), c.ship_sparks);
        EXPECT_EQ(game.hostiles_left, 1); // enemy shots are not counted
    }

    // Just outside the box the shot flies on.
    fresh_hostiles();
    game.level = 1;
    place_ship(0, 0, 3);
    fire_enemy_shot(gunship_at(-5000, 5000, 1));
    enemy_shots.head->x  = -200; // the ship on the box's high x edge
    enemy_shots.head->y  = 0;
    enemy_shots.head->dx = enemy_shots.head->dy = 0;
    update_enemy_shots();
    EXPECT_NE(enemy_shots.head, nullptr);
    EXPECT_EQ(ship->life, 3);
}

// The first gunship 201 counted frames after start, then 1000 + rnd(1000)
// - 8 x level + 1 frames later; an empty pool still resets the timer.
TEST_F(HostilesGunships, GunshipTimer) {
    game.level = 3;
    place_ship(0, 0, 0);
    EXPECT_EQ(frames_until_spawn(update_gunships, gunships, 150), -1);
    game.hostiles_left = 0;
    for (int i = 0; i < 500; i++)
        update_gunships();
    EXPECT_EQ(spawn_clocks.wait[KIND_GUNSHIP], 50);
    const RngState state = save_rng();
    for (int draw : {16984, 256, 3, 10})
        rnd(draw);
    const std::int32_t next = 1000 + rnd(1000) - 8 * game.level;
    restore_rng(state);
    EXPECT_EQ(frames_until_spawn(update_gunships, gunships, 150), 51);
    EXPECT_EQ(spawn_clocks.wait[KIND_GUNSHIP], next);
    drain_list(&gunships, true);
    EXPECT_EQ(frames_until_spawn(update_gunships, gunships, 3000), next + 1);
    drain_list(&gunships, true);

    ObjectList hoard{nullptr, nullptr};
    drain_pool(&hoard);
    spawn_clocks.wait[KIND_GUNSHIP] = 0;
    game.hostiles_left              = 1;
    const RngState starving         = save_rng();
    const std::int32_t again        = 1000 + rnd(1000) - 8 * game.level;
    restore_rng(starving);
    update_gunships();
    EXPECT_EQ(gunships.head, nullptr);
    EXPECT_EQ(spawn_clocks.wait[KIND_GUNSHIP], again);
    release_pool(&hoard);
}

// With the pool empty a due gunship fires nothing, and its counter carries on.
TEST_F(HostilesGunships, NoShotFromAnEmptyPool) {
    game.level = 1;
    place_ship(-7000, -7000);
    Object *g  = gunship_at(0, 0, 1);
    g->counter = 1;
    ObjectList hoard{nullptr, nullptr};
    drain_pool(&hoard);
    update_gunships();
    EXPECT_EQ(enemy_shots.head, nullptr);
    EXPECT_GE(g->counter, 0);
    EXPECT_LE(g->counter, 9);
    release_pool(&hoard);
    EXPECT_EQ(records_accounted_for(), POOL_SIZE);
}

// Channel plan: spawn on 5, a shot on 4, a survived hit on 3, death on 3,
// and no sound of its own for a contact that leaves more than 1 hit point.
TEST_F(HostilesGunships, GunshipSoundsOnTheirChannels) {
    if (!open_game_sound()) GTEST_SKIP() << "no audio device";
    game.level = 3;
    place_ship(-7000, -7000);
    Object *g = gunship_at(2000, 2000, 3);
    EXPECT_EQ(sound_on(5), SOUND_NEWBAD);

    quiet_channels();
    g->counter = 1;
    update_gunships();
    EXPECT_EQ(sound_on(4), SOUND_BSHOT);
    EXPECT_EQ(sound_on(3), -1);

    quiet_channels();
    g->counter = 1000;
    place_ship(g->x, g->y);
    update_gunships();
    EXPECT_EQ(g->life, 2);
    EXPECT_EQ(sound_on(5), SOUND_PHIT);
    EXPECT_EQ(sound_on(3), -1);

    quiet_channels();
    update_gunships(); // the contact that leaves exactly 1
    EXPECT_EQ(g->life, 1);
    EXPECT_EQ(sound_on(3), SOUND_BWOUND);

    quiet_channels();
    g->life = 2;
    place_ship(-7000, -7000);
    add_shot(g->x, g->y, 0);
    update_gunships();
    EXPECT_EQ(sound_on(3), SOUND_BWOUND);

    quiet_channels();
    clear_ship_shots();
    add_shot(g->x, g->y, 0);
    update_gunships();
    EXPECT_EQ(gunships.head, nullptr);
    EXPECT_EQ(sound_on(3), SOUND_EXPLODE2);
}

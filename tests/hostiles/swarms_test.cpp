// Swarms: birth and size, the split into halves flying apart, the emptied
// parent's last turn and the gap its death cuts into the halves, scores by
// members, contact, the timer and sounds.

#include <cmath>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "gfx/blit.h"
#include "gfx/dirty.h"
#include "gfx/screen.h"
#include "hostiles/hits.h"
#include "hostiles/swarms.h"
#include "platform/sound.h"
#include "support/hostile_fixture.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/state.h"
#include "world/trig.h"

class HostilesSwarms : public HostileTest {};

namespace {

// A swarm of members at (x, y), at rest and far from splitting.
Object *swarm_at(std::int32_t x, std::int32_t y, std::int32_t members) {
    spawn_swarm(x, y, 0, members);
    Object *w  = swarms.head;
    w->dx      = 0;
    w->dy      = 0;
    w->counter = 1000;
    return w;
}

using Pixels = std::set<std::pair<int, int>>;

// The window pixels of `screen` that hold colour c.
Pixels pixels_of(int c) {
    Pixels p;
    for (int y = 0; y < screen.height; y++)
        for (int x = 0; x < screen.width; x++)
            if (colour_at(x, y) == c) p.insert({x, y});
    return p;
}

// The pixels the given outlines set when drawn alone on a black screen, in
// their colour c; the screen is left as it was.
Pixels drawn_alone(const std::vector<const Object *> &objects, int c) {
    const std::size_t bytes = static_cast<std::size_t>(screen.height) * screen.pitch;
    std::vector<std::uint8_t> saved(bytes);
    std::memcpy(saved.data(), screen.pixels, bytes);
    fill_pixels(&screen, nullptr, 0);
    for (const Object *o : objects) {
        set_colour(c);
        draw_polyline(o->drawn, o->point_count);
    }
    const Pixels p = pixels_of(c);
    std::memcpy(screen.pixels, saved.data(), bytes);
    dirty.count = 0;
    return p;
}

} // namespace

// At level 1: 10 members, a square of radius 200, a box of 250, launched
// at 32 per frame; x and angle drawn before the spawn's own spin and counter.
TEST_F(HostilesSwarms, LevelOneSwarmFromTheTimer) {
    game.level = 1;
    place_ship(0, 0, 0);
    spawn_clocks.wait[KIND_SWARM] = 0;
    game.hostiles_left            = 1;
    const RngState state          = save_rng();
    const std::int32_t x          = -8492 + rnd(16984);
    const std::int32_t a          = rnd(256);
    const std::int32_t spin       = -15 + rnd(31);
    const std::int32_t cnt        = 64 + rnd(64);
    const std::int32_t next       = 1000 + rnd(500) - 4 * game.level;
    restore_rng(state);

    update_swarms();
    const Object *w = swarms.head;
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(spawn_clocks.wait[KIND_SWARM], next);
    EXPECT_EQ(game.hostiles_left, 2);
    EXPECT_EQ(w->life, 10);
    EXPECT_EQ(w->spin, spin);
    EXPECT_EQ(w->counter, cnt - 1); // walked once in its spawning frame
    EXPECT_EQ(w->angle, a + spin);
    EXPECT_EQ(w->mass, 32);
    EXPECT_EQ(w->colour, COLOUR_DARK_GREEN);
    ASSERT_EQ(w->point_count, 5);
    const std::int32_t corners[5] = {0, 64, 128, 192, 0};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(w->shape[i].angle, corners[i]);
        EXPECT_EQ(w->shape[i].distance, 200);
    }
    const double speed = std::hypot(w->dx, w->dy);
    EXPECT_LE(speed, 32.01);
    EXPECT_GE(speed, 30.5);
    EXPECT_EQ(w->x, wrap_coord(x + w->dx));
    EXPECT_EQ(w->y, wrap_coord(-8492 + w->dy));
}

// The box grows with the members: 10 x members + 150, low edges inside.
TEST_F(HostilesSwarms, HitBoxGrowsWithTheMembers) {
    struct Case {
        std::int32_t members, dx, dy;
        bool touches;
    };
    const Case cases[] = {
        {10, 249,  0,    true },
        {10, 250,  0,    false},
        {10, -250, -250, true },
        {10, 0,    -251, false},
        {1,  159,  0,    true },
        {1,  160,  0,    false},
        {68, 829,  829,  true },
        {68, 830,  0,    false},
    };
    for (const Case &c : cases) {
        fresh_hostiles();
        game.level = 1;
        place_ship(1000 + c.dx, 1000 + c.dy, 3);
        swarm_at(1000, 1000, c.members);
        update_swarms();
        EXPECT_EQ(swarms.head == nullptr, c.touches) << c.members << " " << c.dx << " " << c.dy;
        EXPECT_EQ(ship->life, c.touches ? 2 : 3);
    }
}

// Halves of members / 2 and the rest, at the parent's place, flying apart
// at the launch speed; the parent stays, emptied and erased.
TEST_F(HostilesSwarms, SplitsIntoTwoHalvesFlyingApart) {
    struct Case {
        std::int32_t members, first, second;
    };
    const Case cases[] = {
        {10, 5,  5 },
        {5,  2,  3 },
        {2,  1,  1 },
        {68, 34, 34}
    };
    for (const Case &c : cases) {
        fresh_hostiles();
        game.level = 3;
        place_ship(-7000, -7000, 3);
        Object *parent = swarm_at(2000, 1000, c.members);
        update_swarms(); // one frame to show the parent, so that it has points to erase
        parent->counter            = 1;
        const std::int32_t counted = game.hostiles_left;
        const RngState state       = save_rng();
        const std::int32_t a       = rnd(256);
        restore_rng(state);
        const std::int32_t px = parent->x, py = parent->y;

        update_swarms();
        SCOPED_TRACE(testing::Message() << c.members << " members");
        ASSERT_EQ(list_length(swarms), 3);
        const Object *second = swarms.head; // pushed last, so first in the list
        const Object *first  = second->next;
        EXPECT_EQ(first->next, parent);
        EXPECT_EQ(first->life, c.first);
        EXPECT_EQ(second->life, c.second);
        EXPECT_EQ(parent->life, 0);
        EXPECT_EQ(count_colour_near(px, py, 30, COLOUR_DARK_GREEN), 0) << "the parent is erased";
        EXPECT_EQ(game.hostiles_left, counted + 2);
        for (const Object *half : {first, second}) {
            EXPECT_EQ(half->x, px);
            EXPECT_EQ(half->y, py);
            EXPECT_EQ(half->shape[0].distance, 100 + 10 * half->life);
            EXPECT_EQ(half->colour, COLOUR_DARK_GREEN);
            EXPECT_GE(half->counter, 64);
            EXPECT_LT(half->counter, 128);
            const double speed = std::hypot(half->dx, half->dy); // from rest, not the parent's motion
            EXPECT_LE(speed, 36.01);
            EXPECT_GE(speed, 34.5);
        }
        EXPECT_EQ(first->angle, a);
        EXPECT_EQ(second->angle, a + 128);
        EXPECT_NEAR(first->dx, -second->dx, 1);
        EXPECT_NEAR(first->dy, -second->dy, 1);
    }
}

// The frame after the split the halves move and the parent dies with its
// debris in colour 7, without score.
TEST_F(HostilesSwarms, EmptiedParentDiesTheFrameAfter) {
    game.level = 1;
    place_ship(-7000, -7000, 3);
    Object *parent  = swarm_at(0, 0, 10);
    parent->counter = 1;
    update_swarms();
    ASSERT_EQ(list_length(swarms), 3);
    Object *half               = swarms.head;
    const std::int32_t hx      = half->x;
    const std::int32_t counted = game.hostiles_left;
    drain_list(&sparks, false);

    update_swarms();
    EXPECT_EQ(list_length(swarms), 2);
    EXPECT_EQ(game.hostiles_left, counted - 1);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(half->x, hx + half->dx);
    EXPECT_EQ(half->on_screen, 1);
    for (const Object *w = swarms.head; w; w = w->next)
        EXPECT_NE(w, parent);
    int debris = 0, other = 0;
    for (const Object *d = sparks.head; d; d = d->next)
        if (d->point_count == 2) (d->colour == COLOUR_GREEN ? debris : other)++;
    EXPECT_GT(debris, 0);
    EXPECT_EQ(other, 0);
}

// The emptied parent's death erases its last outline once more, over the
// halves drawn earlier in that frame: the gap it cuts is mended when the
// halves are drawn in the next frame.
TEST_F(HostilesSwarms, DeathOfTheEmptiedParentCutsAGapMendedNextFrame) {
    game.level = 1;
    place_ship(-7000, -7000, 3);
    Object *parent = swarm_at(0, 0, 4);
    parent->spin   = 0;
    update_swarms(); // the parent's outline on the screen
    const Pixels parent_outline = drawn_alone({parent}, COLOUR_DARK_GREEN);
    parent->counter             = 1;
    update_swarms(); // the split: the parent erased, the halves not yet drawn
    ASSERT_EQ(list_length(swarms), 3);
    // One half stays on the parent's place, turned so that the outlines
    // cross; the other is taken far away, so that the halves never overlap.
    Object *second = swarms.head;
    Object *first  = second->next;
    for (Object *half : {first, second}) {
        half->angle = parent->angle + 32;
        half->spin  = 0;
        half->dx    = 0;
        half->dy    = 0;
    }
    second->x = 5000;

    update_swarms(); // the halves drawn, then the parent's death
    ASSERT_EQ(list_length(swarms), 2);
    const Pixels halves = drawn_alone({first, second}, COLOUR_DARK_GREEN);
    const Pixels shown  = pixels_of(COLOUR_DARK_GREEN);
    int gap             = 0;
    for (const auto &p : halves) {
        if (shown.count(p)) continue;
        gap++;
        EXPECT_TRUE(parent_outline.count(p))
            << "a gap at " << p.first << "," << p.second << " off the parent's outline";
    }
    EXPECT_GT(gap, 0) << "the death erases the parent's outline again";
    for (const auto &p : shown)
        EXPECT_TRUE(halves.count(p)) << "a stray pixel at " << p.first << "," << p.second;

    update_swarms();
    EXPECT_EQ(pixels_of(COLOUR_DARK_GREEN), drawn_alone({first, second}, COLOUR_DARK_GREEN))
        << "the next frame mends the gap";
}

// In its last turn the emptied parent has the box of 150 and meets a ship
// or a shot like any swarm; a shot there is spent and scores 0.
TEST_F(HostilesSwarms, EmptiedParentStillMeetsShipAndShots) {
    struct Case {
        bool ship_near;      // else a shot
        std::int32_t offset; // from the parent, on x
        bool meets;          // ship loses a life / shot spent
    };
    const Case cases[] = {
        {true,  149,  true },
        {true,  150,  false},
        {true,  -150, true },
        {false, -149, true },
        {false, 149,  true },
        {false, 150,  false}
    };
    for (const Case &c : cases) {
        fresh_hostiles();
        game.level = 1;
        place_ship(-7000, -7000, 3);
        Object *parent  = swarm_at(0, 0, 10);
        parent->counter = 1;
        update_swarms();
        // The halves fly elsewhere, so that only the parent is near.
        for (Object *w = swarms.head; w != parent; w = w->next)
            w->x = 6000;
        Object *shot = nullptr;
        if (c.ship_near)
            place_ship(parent->x + c.offset, parent->y, 3);
        else
            shot = add_shot(parent->x + c.offset, parent->y + 10, 0);
        const std::int32_t counted = game.hostiles_left;

        update_swarms();
        SCOPED_TRACE(testing::Message() << (c.ship_near ? "ship" : "shot") << " at " << c.offset);
        EXPECT_EQ(list_length(swarms), 2); // the parent died either way
        EXPECT_EQ(game.hostiles_left, counted - 1);
        EXPECT_EQ(game.score, 0);
        if (c.ship_near)
            EXPECT_EQ(ship->life, c.meets ? 2 : 3);
        else
            EXPECT_EQ(shot->life, c.meets ? 1 : 10);
    }
}

TEST_F(HostilesSwarms, OneMemberNeverSplits) {
    game.level = 1;
    place_ship(-7000, -7000, 3);
    Object *w  = swarm_at(0, 0, 1);
    w->counter = 1;
    w->dx      = 7;
    for (int i = 0; i < 400; i++)
        update_swarms();
    EXPECT_EQ(list_length(swarms), 1);
    EXPECT_EQ(w->life, 1);
    EXPECT_EQ(w->counter, 1); // the split counter runs only above one member
}

// A shot destroys every member at once for 25 each; so does the sum over
// the parts of a split.
TEST_F(HostilesSwarms, ShotScoresByTheMembers) {
    const std::int32_t sizes[] = {10, 5, 1, 68};
    for (std::int32_t members : sizes) {
        fresh_hostiles();
        game.level = 1;
        place_ship(-7000, -7000, 3);
        swarm_at(3000, 3000, members);
        Object *shot = add_shot(3000 + 10 * members + 149, 3000, 0);
        update_swarms();
        EXPECT_EQ(game.score, 25 * members);
        EXPECT_EQ(swarms.head, nullptr);
        EXPECT_EQ(shot->life, 1);
        EXPECT_EQ(game.hostiles_left, 0);
    }

    // Let a 10-member swarm split down to single members and shoot every part.
    fresh_hostiles();
    game.level = 1;
    place_ship(-7000, -7000, 3);
    swarm_at(0, 0, 10);
    spawn_clocks.wait[KIND_SWARM] = 1000000;
    for (int i = 0; i < 2000 && swarms.head; i++) {
        clear_ship_shots();
        // Singles gather at the middle, where one shot (spent, but still
        // found by every later search this frame) hits them all; the rest
        // wait far from it.
        bool singles = false;
        for (Object *w = swarms.head; w; w = w->next) {
            const bool single = w->life == 1;
            w->x              = single ? 0 : -5000;
            w->y              = single ? 0 : 5000;
            singles           = singles || single;
        }
        if (singles) add_shot(0, 0, 0);
        update_swarms();
    }
    EXPECT_EQ(swarms.head, nullptr);
    EXPECT_EQ(game.score, 250);
    EXPECT_EQ(game.hostiles_left, 0);
}

// Contact destroys the swarm without score; without the shield the ship
// loses a life; a ship that is not flying changes nothing but the swarm
// dies all the same.
TEST_F(HostilesSwarms, ContactDestroysTheSwarm) {
    struct Case {
        std::int32_t lives;
        int shield;
        std::int32_t lives_after;
    };
    const Case cases[] = {
        {3,  0, 2 },
        {3,  1, 3 },
        {-2, 0, -2},
        {1,  0, 0 }
    };
    for (const Case &c : cases) {
        fresh_hostiles();
        game.level = 1;
        place_ship(500, 500, c.lives, c.shield);
        swarm_at(500 - 249, 500 + 249, 10);
        update_swarms();
        EXPECT_EQ(swarms.head, nullptr);
        EXPECT_EQ(game.score, 0);
        EXPECT_EQ(ship->life, c.lives_after);
        EXPECT_EQ(play.game_over_pending, c.lives_after == 0 ? 1 : 0);
    }
}

// With one record free only the first half of a split is made; the parent
// is emptied all the same and the level counts only what exists.
TEST_F(HostilesSwarms, SplitWithTheObjectPoolNearlyEmpty) {
    game.level = 1;
    place_ship(-7000, -7000, 3);
    Object *parent  = swarm_at(0, 0, 10);
    parent->counter = 1;
    ObjectList hoard{nullptr, nullptr};
    drain_pool(&hoard, 1);
    const std::int32_t counted = game.hostiles_left;
    update_swarms();
    ASSERT_EQ(list_length(swarms), 2);
    EXPECT_EQ(swarms.head->life, 5);
    EXPECT_EQ(parent->life, 0);
    EXPECT_EQ(game.hostiles_left, counted + 1);
    release_pool(&hoard);
    update_swarms();
    EXPECT_EQ(list_length(swarms), 1);
    EXPECT_EQ(game.hostiles_left, counted);
    EXPECT_EQ(records_accounted_for(), POOL_SIZE);
}

// The first swarm 1001 counted frames after start, then 1000 + rnd(500) -
// 4 x level + 1 frames later; an empty pool still resets the timer.
TEST_F(HostilesSwarms, SwarmTimer) {
    game.level = 6;
    place_ship(0, 0, 0);
    EXPECT_EQ(frames_until_spawn(update_swarms, swarms, 600), -1);
    game.hostiles_left = 0;
    for (int i = 0; i < 900; i++)
        update_swarms();
    EXPECT_EQ(spawn_clocks.wait[KIND_SWARM], 400);
    EXPECT_EQ(swarms.head, nullptr);
    const RngState state = save_rng();
    for (int draw : {16984, 256, 31, 64})
        rnd(draw);
    const std::int32_t next = 1000 + rnd(500) - 4 * game.level;
    restore_rng(state);
    EXPECT_EQ(frames_until_spawn(update_swarms, swarms, 600), 401);
    EXPECT_EQ(spawn_clocks.wait[KIND_SWARM], next);
    EXPECT_EQ(swarms.head->life, 2 * game.level + 8);
    drain_list(&swarms, true);
    EXPECT_EQ(frames_until_spawn(update_swarms, swarms, 3000), next + 1);
    drain_list(&swarms, true);

    ObjectList hoard{nullptr, nullptr};
    drain_pool(&hoard);
    spawn_clocks.wait[KIND_SWARM] = 0;
    game.hostiles_left            = 1;
    const RngState starving       = save_rng();
    rnd(16984);
    rnd(256);
    const std::int32_t again = 1000 + rnd(500) - 4 * game.level;
    restore_rng(starving);
    update_swarms();
    EXPECT_EQ(swarms.head, nullptr);
    EXPECT_EQ(game.hostiles_left, 1);
    EXPECT_EQ(spawn_clocks.wait[KIND_SWARM], again);
    release_pool(&hoard);
}

// Channel plan: each spawn (both halves of a split too) on 5, every death
// on 3.
TEST_F(HostilesSwarms, SwarmSoundsOnTheirChannels) {
    if (!open_game_sound()) GTEST_SKIP() << "no audio device";
    game.level = 1;
    place_ship(-7000, -7000, 3);
    Object *parent = swarm_at(0, 0, 10);
    EXPECT_EQ(sound_on(5), SOUND_NEWBAD);
    parent->counter = 1;
    quiet_channels();
    update_swarms();
    EXPECT_EQ(sound_on(5), SOUND_NEWBAD);
    EXPECT_EQ(sound_on(3), -1);
    update_swarms();
    EXPECT_EQ(sound_on(3), SOUND_SWARMSPLIT);

    quiet_channels();
    swarms.head->next->x += 5000; // only one half in the shot's reach
    add_shot(swarms.head->x, swarms.head->y, 0);
    update_swarms();
    EXPECT_EQ(sound_on(3), SOUND_SWARMSPLIT);
    EXPECT_EQ(game.score, 125);
}

// Seekers: birth, hit points and colours, scores, contact, the homing step,
// the spawn timer and the sounds of each event.

#include <algorithm>
#include <cmath>

#include "gfx/screen.h"
#include "hostiles/hits.h"
#include "hostiles/seekers.h"
#include "platform/sound.h"
#include "support/hostile_fixture.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/ship.h"
#include "world/state.h"
#include "world/trig.h"

namespace {

// A seeker with the given hit points at (x, y), at rest, its colour as a
// newborn one of that strength would have.
Object *seeker_at(std::int32_t x, std::int32_t y, std::int32_t hit_points) {
    spawn_seeker();
    Object *s = seekers.head;
    s->x      = x;
    s->y      = y;
    s->dx     = 0;
    s->dy     = 0;
    s->life   = hit_points;
    s->colour = static_cast<std::uint8_t>(hit_points >= 15 ? 0 : 15 - hit_points);
    return s;
}

int expected_colour(std::int32_t hit_points) {
    return hit_points >= 15 ? 0 : 15 - hit_points;
}

} // namespace

class HostilesSeekers : public HostileTest {};

// Draws in the order x, angle, hit points; launched at 2 * level + 30.
TEST_F(HostilesSeekers, SeekerIsBornOnTheBottomEdgeFromItsDraws) {
    for (std::int32_t lv : {1, 7}) {
        game.level           = lv;
        const RngState state = save_rng();
        const std::int32_t x = -8492 + rnd(16984);
        const std::int32_t a = rnd(256);
        const std::int32_t h = 1 + rnd(game.level);
        restore_rng(state);
        const std::int32_t counted = game.hostiles_left;

        spawn_seeker();
        const Object *s = seekers.head;
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->x, x);
        EXPECT_EQ(s->y, -8492);
        EXPECT_EQ(s->angle, a);
        EXPECT_EQ(s->life, h);
        EXPECT_EQ(s->spin, -12);
        EXPECT_EQ(s->mass, 32 * h + 64);
        EXPECT_EQ(s->colour, 15 - h);
        EXPECT_EQ(s->point_count, 5);
        EXPECT_EQ(s->shape[0].angle, 160);
        EXPECT_EQ(s->shape[2].distance, 100);
        EXPECT_EQ(s->shape[4].angle, 160);
        EXPECT_EQ(game.hostiles_left, counted + 1);
        const double speed = std::hypot(s->dx, s->dy);
        EXPECT_LE(speed, 2 * lv + 30 + 0.01);
        EXPECT_GE(speed, 2 * lv + 30 - 1.5);
        EXPECT_EQ(s->dx, polar_x(2 * lv + 30, a));
        EXPECT_EQ(s->dy, polar_y(2 * lv + 30, a));
    }
}

TEST_F(HostilesSeekers, LevelOneSeekerHasOneHitPointColour14Mass96) {
    game.level = 1;
    for (int i = 0; i < 50; i++) {
        spawn_seeker();
        EXPECT_EQ(seekers.head->life, 1);
        EXPECT_EQ(seekers.head->colour, COLOUR_DARK_MAGENTA);
        EXPECT_EQ(seekers.head->mass, 96);
    }
}

// From level 16 on hit points can pass 15; such seekers are black, like
// one with exactly 15, and no colour leaves the palette.
TEST_F(HostilesSeekers, StrongSeekersStayInsideThePalette) {
    game.level       = 30;
    int strongest    = 0;
    int beyond_black = 0;
    for (int i = 0; i < 150; i++) {
        spawn_seeker();
        const Object *s = seekers.head;
        ASSERT_GE(s->life, 1);
        ASSERT_LE(s->life, 30);
        EXPECT_EQ(s->colour, expected_colour(s->life)) << "hit points " << s->life;
        EXPECT_EQ(s->mass, 32 * s->life + 64);
        strongest = std::max(strongest, static_cast<int>(s->life));
        if (s->life > 15) beyond_black++;
    }
    EXPECT_GT(beyond_black, 0);
    EXPECT_GE(strongest, 28);

    // A 17-point seeker hit down to 14 walks 0, 0, 0, 1 and never leaves 0..15.
    drain_list(&seekers, true);
    place_ship(-6000, -6000);
    Object *s           = seeker_at(3000, 3000, 17);
    const int colours[] = {0, 0, 1};
    for (int c : colours) {
        clear_ship_shots();
        add_shot(s->x, s->y, 0);
        update_seekers();
        EXPECT_EQ(s->colour, c);
    }
    EXPECT_EQ(s->life, 14);
}

// Each shot scores 500 per hit point the seeker had; the colour tracks the
// hit points left, and the last hit leaves debris in colour 15.
TEST_F(HostilesSeekers, ThreePointSeekerShotThreeTimes) {
    game.level = 3;
    place_ship(-6000, -6000);
    Object *s = seeker_at(2000, 2000, 3);
    EXPECT_EQ(s->colour, COLOUR_DARK_CYAN);

    struct Step {
        std::int32_t score;
        int colour; // -1: destroyed
    };
    const Step steps[] = {
        {1500, COLOUR_CYAN        },
        {1000, COLOUR_DARK_MAGENTA},
        {500,  -1                 }
    };
    std::int32_t total = 0;
    for (const Step &step : steps) {
        clear_ship_shots();
        drain_list(&sparks, false);
        Object *shot              = add_shot(s->x, s->y, 0);
        const std::int32_t before = game.score;
        update_seekers();
        total += step.score;
        EXPECT_EQ(game.score - before, step.score);
        EXPECT_EQ(shot->life, 1);
        if (step.colour >= 0) {
            ASSERT_EQ(seekers.head, s);
            EXPECT_EQ(s->colour, step.colour);
            EXPECT_EQ(count_with(sparks, 1, COLOUR_YELLOW), 6); // sparks on a surviving hit
            EXPECT_EQ(list_length(sparks), 6);
        } else {
            EXPECT_EQ(seekers.head, nullptr);
            EXPECT_EQ(game.hostiles_left, 0);
            const int debris = count_with(sparks, 2, COLOUR_MAGENTA);
            EXPECT_GT(debris, 0);
            int other_debris = 0;
            for (const Object *d = sparks.head; d; d = d->next)
                if (d->point_count == 2 && d->colour != COLOUR_MAGENTA) other_debris++;
            EXPECT_EQ(other_debris, 0);
        }
    }
    EXPECT_EQ(game.score, 3000);
    EXPECT_EQ(total, 3000);
}

TEST_F(HostilesSeekers, LevelOneSeekerDiesToOneShotFor500) {
    game.level = 1;
    place_ship(-6000, -6000);
    spawn_seeker();
    Object *s = seekers.head;
    s->x = s->y = 1000;
    s->dx = s->dy = 0;
    add_shot(1000 + 149, 1000 - 149, 0);
    update_seekers();
    EXPECT_EQ(seekers.head, nullptr);
    EXPECT_EQ(game.score, 500);
    EXPECT_EQ(game.hostiles_left, 0);
    EXPECT_EQ(play.message_active, 1); // the last hostile ends the level
}

// Contact: the ship's lives, the seeker's hit points and colour, score and
// which sparks appear.
TEST_F(HostilesSeekers, SeekerContactWithAndWithoutShield) {
    struct Case {
        std::int32_t ship_lives;
        int shield;
        std::int32_t hit_points;
        std::int32_t lives_after;
        std::int32_t hit_points_after; // 0: destroyed
    };
    const Case cases[] = {
        {3,  0, 2, 2,  1}, // ship loses a life, seeker keeps one hit point
        {3,  1, 5, 3,  0}, // shield: destroyed whatever its hit points
        {3,  0, 1, 2,  0}, // last hit point lost by contact
        {-2, 0, 2, -2, 1}, // a wreck takes no contact, the seeker still loses a point
        {0,  1, 3, 0,  2}, // no game: shield flag alone does nothing either
    };
    for (const Case &c : cases) {
        fresh_hostiles();
        game.level = 5;
        place_ship(100, 100, c.ship_lives, c.shield);
        Object *s = seeker_at(100 + 149, 100 + 150, c.hit_points); // ship 149 left, on the low y edge
        const std::int32_t counted = game.hostiles_left;
        update_seekers();
        SCOPED_TRACE(testing::Message()
                     << "lives " << c.ship_lives << " shield " << c.shield << " hit points " << c.hit_points);
        EXPECT_EQ(ship->life, c.lives_after);
        EXPECT_EQ(game.score, 0);
        if (c.hit_points_after == 0) {
            EXPECT_EQ(seekers.head, nullptr);
            EXPECT_EQ(game.hostiles_left, counted - 1);
        } else {
            ASSERT_EQ(seekers.head, s);
            EXPECT_EQ(s->life, c.hit_points_after);
            EXPECT_EQ(s->colour, 15 - c.hit_points_after);
            EXPECT_EQ(game.hostiles_left, counted);
            // Only the ship's own sparks (when it lost a life), none for the seeker.
            EXPECT_EQ(list_length(sparks), c.lives_after != c.ship_lives ? 6 : 0);
        }
    }
}

// The pull halves the distance down to within 16 units; the drag takes a
// sixteenth, truncated toward zero; no wrap.
TEST_F(HostilesSeekers, HomingStepExamples) {
    struct Case {
        std::int32_t ship_at, obj_at, v, expected;
    };
    const Case cases[] = {
        {0,     1000,  0,    -15 }, // -1000 halved to -500, -250, -125, -62, -31, -15
        {0,     10,    0,    -10 }, // within 16: the distance itself
        {1024,  0,     300,  298 }, // 300 + 16 - 18
        {5000,  0,     300,  291 }, // 5000 halved down to 9
        {8000,  -8000, 0,    15  }, // the long way, toward +x, never across the edge
        {-8000, 8000,  0,    -15 }, // and back the other way
        {16,    0,     0,    16  }, // 16 is kept
        {0,     17,    0,    -8  }, // 17 halves to 8
        {0,     0,     -300, -282}, // drag truncates toward zero: -300 / 16 is -18
        {0,     0,     15,   15  }, // too slow for any drag
    };
    Object obj{};
    for (const Case &c : cases) {
        place_ship(c.ship_at, 777, 3);
        obj.x  = c.obj_at;
        obj.y  = 777;
        obj.dx = c.v;
        obj.dy = 0;
        home_on_ship(&obj);
        EXPECT_EQ(obj.dx, c.expected) << c.ship_at << " " << c.obj_at << " " << c.v;
        EXPECT_EQ(obj.dy, 0);
        // The same on the y axis.
        place_ship(-777, c.ship_at, 3);
        obj.x  = -777;
        obj.y  = c.obj_at;
        obj.dx = 0;
        obj.dy = c.v;
        home_on_ship(&obj);
        EXPECT_EQ(obj.dy, c.expected);
        EXPECT_EQ(obj.dx, 0);
    }
}

// In play the homing step runs before the move, on a ship that is not
// flying too, and the seeker crosses the field the direct way.
TEST_F(HostilesSeekers, SeekerFliesTheLongWayToTheShip) {
    game.level = 1;
    place_ship(8000, 0, 0);
    Object *s = seeker_at(-8000, 0, 1);
    update_seekers();
    EXPECT_EQ(s->dx, 15);
    EXPECT_EQ(s->x, -8000 + 15);
    EXPECT_EQ(s->angle, seekers.head->angle);
    std::int32_t last = s->x;
    for (int i = 0; i < 40; i++) {
        update_seekers();
        ASSERT_GT(s->x, last) << "frame " << i;
        last = s->x;
    }
    EXPECT_GT(s->dx, 100);
}

// The first seeker 1001 counted frames after start; frames without
// hostiles do not count; the next interval follows the spawn's own draws.
TEST_F(HostilesSeekers, SeekerTimer) {
    game.level = 4;
    place_ship(0, 0, 0);
    EXPECT_EQ(frames_until_spawn(update_seekers, seekers, 500), -1);
    game.hostiles_left = 0;
    for (int i = 0; i < 700; i++)
        update_seekers();
    EXPECT_EQ(seekers.head, nullptr);
    EXPECT_EQ(spawn_clocks.wait[KIND_SEEKER], 500);
    game.hostiles_left = 1;
    for (int i = 0; i < 500; i++)
        update_seekers();
    EXPECT_EQ(seekers.head, nullptr);

    const RngState state = save_rng();
    rnd(16984);
    rnd(256);
    rnd(game.level);
    const std::int32_t next = 100 + rnd(900) - 2 * game.level;
    restore_rng(state);
    game.hostiles_left = 1;
    update_seekers(); // counted frame 1001
    ASSERT_NE(seekers.head, nullptr);
    EXPECT_EQ(game.hostiles_left, 2);
    EXPECT_EQ(spawn_clocks.wait[KIND_SEEKER], next);

    drain_list(&seekers, true);
    EXPECT_EQ(frames_until_spawn(update_seekers, seekers, 2000), next + 1);
}

// With the pool empty nothing is made, and the timer starts over from one
// draw alone.
TEST_F(HostilesSeekers, SeekerTimerResetsWithThePoolEmpty) {
    game.level = 2;
    ObjectList hoard{nullptr, nullptr};
    drain_pool(&hoard);
    spawn_clocks.wait[KIND_SEEKER] = 0;
    game.hostiles_left             = 1;
    const RngState state           = save_rng();
    const std::int32_t next        = 100 + rnd(900) - 2 * game.level;
    restore_rng(state);
    update_seekers();
    EXPECT_EQ(seekers.head, nullptr);
    EXPECT_EQ(game.hostiles_left, 1);
    EXPECT_EQ(spawn_clocks.wait[KIND_SEEKER], next);
    release_pool(&hoard);
    EXPECT_EQ(records_accounted_for(), POOL_SIZE);
}

// Far up the levels the interval drops to a single frame.
TEST_F(HostilesSeekers, SeekerEveryFrameAtVeryHighLevels) {
    game.level = 600;
    place_ship(0, 0, 0);
    spawn_clocks.wait[KIND_SEEKER] = 0;
    for (int frame = 1; frame <= 5; frame++) {
        game.hostiles_left = 1;
        update_seekers();
        EXPECT_EQ(list_length(seekers), frame);
        EXPECT_LT(spawn_clocks.wait[KIND_SEEKER], 0);
    }
}

// Channel plan: spawn on 5, a survived hit or touch on 3, a death on 3.
TEST_F(HostilesSeekers, SeekerSoundsOnTheirChannels) {
    if (!open_game_sound()) GTEST_SKIP() << "no audio device";
    game.level = 3;
    place_ship(-6000, -6000);
    spawn_seeker();
    EXPECT_EQ(sound_on(5), SOUND_NEWBAD);

    Object *s = seeker_at(2000, 2000, 3);
    quiet_channels();
    add_shot(s->x, s->y, 0);
    update_seekers();
    EXPECT_EQ(sound_on(3), SOUND_BWOUND);

    // Touched without the shield: the ship's hit on 5, the seeker's wound on 3.
    quiet_channels();
    place_ship(s->x, s->y);
    clear_ship_shots();
    update_seekers();
    EXPECT_EQ(s->life, 1);
    EXPECT_EQ(sound_on(5), SOUND_PHIT);
    EXPECT_EQ(sound_on(3), SOUND_BWOUND);

    quiet_channels();
    place_ship(-6000, -6000);
    add_shot(s->x, s->y, 0);
    update_seekers();
    EXPECT_EQ(sound_on(3), SOUND_EXPLODE);
}

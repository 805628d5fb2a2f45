// Rocks: their making, their splitting when shot or touched, and what a
// rock does to the ship.

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "gfx/screen.h"
#include "hostiles/bonuses.h"
#include "hostiles/gunships.h"
#include "hostiles/hits.h"
#include "hostiles/rocks.h"
#include "hostiles/seekers.h"
#include "hostiles/swarms.h"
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

bool in_list(const ObjectList &list, const Object *obj) {
    for (const Object *o = list.head; o; o = o->next)
        if (o == obj) return true;
    return false;
}

// The outline and the fixed fields of a rock of this size.
void expect_rock_of_size(const Object *rock, int size) {
    ASSERT_EQ(rock_size(rock), size);
    EXPECT_EQ(rock->life, 100 * size);
    EXPECT_EQ(rock->mass, 128 * size);
    for (int i = 0; i < size; i++) {
        const int a = rock->shape[i].angle - i * 256 / size;
        EXPECT_GE(a, 0) << "vertex " << i;
        EXPECT_LE(a, 29) << "vertex " << i;
        EXPECT_GE(rock->shape[i].distance, 100 * (size - 1) + 20) << "vertex " << i;
        EXPECT_LE(rock->shape[i].distance, 100 * (size - 1) + 99) << "vertex " << i;
    }
    EXPECT_EQ(rock->shape[size].angle, rock->shape[0].angle);
    EXPECT_EQ(rock->shape[size].distance, rock->shape[0].distance);
}

// The field values, the random spin and outline, in the order of the draws
// (spin first, then angle and radius vertex by vertex).
TEST_F(HostileTest, CreateRockDrawsInOrder) {
    for (int size = 3; size <= 7; size++) {
        SCOPED_TRACE(size);
        const RngState before   = save_rng();
        const std::int32_t spin = 6 - 5 + rnd(11);
        std::vector<ShapePoint> shape;
        for (int i = 0; i < size; i++) {
            const std::int32_t a = i * 256 / size + rnd(30);
            const std::int32_t d = 100 * (size - 1) + 20 + rnd(80);
            shape.push_back(ShapePoint{a, d});
        }
        restore_rng(before);

        const int left = game.hostiles_left;
        create_rock(100, -200, 3, 4, size, COLOUR_GREY, 40, 30, 6);
        const Object *r = rocks.head;
        EXPECT_EQ(game.hostiles_left, left + 1);
        EXPECT_EQ(r->x, 100);
        EXPECT_EQ(r->y, -200);
        EXPECT_EQ(r->dx, 3 + polar_x(30, 40));
        EXPECT_EQ(r->dy, 4 + polar_y(30, 40));
        EXPECT_EQ(r->angle, 40);
        EXPECT_EQ(r->spin, spin);
        EXPECT_EQ(r->colour, COLOUR_GREY);
        EXPECT_EQ(r->on_screen, 0);
        expect_rock_of_size(r, size);
        for (int i = 0; i < size; i++) {
            EXPECT_EQ(r->shape[i].angle, shape[static_cast<std::size_t>(i)].angle);
            EXPECT_EQ(r->shape[i].distance, shape[static_cast<std::size_t>(i)].distance);
        }
    }
}

// An empty pool makes no rock and counts none.
TEST_F(HostileTest, CreateRockWithAnEmptyPool) {
    ObjectList parked{nullptr, nullptr};
    drain_pool(&parked, 0);
    create_rock(0, 0, 0, 0, 6, COLOUR_GREY, 0, 30, 0);
    EXPECT_EQ(list_length(rocks), 0);
    EXPECT_EQ(game.hostiles_left, 0);
}

class RockTest : public HostileTest {
  protected:
    void SetUp() override {
        HostileTest::SetUp();
        reset(12345);
    }
    // A fresh world from seed with the ship flying far from everything.
    static void reset(std::uint32_t seed) {
        fresh_hostiles(seed);
        ready_ship();
        ship->x = -7000; // out of every box unless a test moves it
        ship->y = -7000;
    }
};

struct SmallRockCase {
    int colour, debris_colour;
};

// A size-3 rock that is shot scores 300, leaves no pieces and shatters
// into debris of its colour raised by one.
TEST_F(RockTest, SizeThreeShotShatters) {
    for (const SmallRockCase c : {
             SmallRockCase{COLOUR_DARK_YELLOW, COLOUR_YELLOW    },
             {COLOUR_GREY,        COLOUR_LIGHT_GREY}
    }) {
        SCOPED_TRACE(c.colour);
        reset(12345);
        Object *other = add_rock(5000, 5000, 6);
        add_rock(2000, 2000, 3, c.colour);
        Object *shot = add_shot(2100, 1900);
        game.score   = 1000;
        update_rocks();
        EXPECT_EQ(game.score, 1300);
        EXPECT_EQ(shot->life, 1);
        EXPECT_EQ(game.hostiles_left, 1);
        EXPECT_EQ(list_objects(rocks), std::vector<Object *>{other});
        int sparks_seen = 0;
        for (const Object *s = sparks.head; s; s = s->next) {
            if (s->point_count == 2) {
                EXPECT_EQ(s->colour, c.debris_colour);
            } else {
                sparks_seen++;
            }
        }
        EXPECT_EQ(sparks_seen, 6);
        EXPECT_EQ(count_colour_near(2000, 2000, 20, c.colour), 0) << "the rock is erased";
        EXPECT_EQ(records_accounted_for(), POOL_SIZE);
    }
}

// A shot size-7 rock breaks into 2, 3 or 4 pieces of sizes 5, 4 or 3, all
// of one size, spread within 300 of it and fanned out around its heading.
TEST_F(RockTest, SizeSevenBreaksIntoEqualPieces) {
    std::set<int> counts;
    int widest_x = 0, widest_y = 0; // the farthest a piece lands from the rock
    for (std::uint32_t seed = 1; seed <= 40; seed++) {
        SCOPED_TRACE(seed);
        reset(seed);
        Object *rock = add_rock(0, 0, 7, COLOUR_GREY, 20, -10, 0);
        add_shot(20, -10, 100);
        game.score = 0;
        update_rocks();
        EXPECT_EQ(game.score, 700);
        EXPECT_FALSE(in_list(rocks, rock));
        const std::vector<Object *> pieces = list_objects(rocks);
        const int k                        = static_cast<int>(pieces.size());
        ASSERT_GE(k, 2);
        ASSERT_LE(k, 4);
        counts.insert(k);
        EXPECT_EQ(game.hostiles_left, k);
        for (int j = 0; j < k; j++) {
            const Object *p = pieces[static_cast<std::size_t>(j)];
            const int i     = k - 1 - j; // pieces are pushed at the head
            expect_rock_of_size(p, 7 - k);
            EXPECT_EQ(p->colour, COLOUR_GREY);
            EXPECT_LE(std::abs(p->x - 20), 300);
            EXPECT_LE(std::abs(p->y + 10), 300);
            widest_x      = std::max(widest_x, std::abs(p->x - 20));
            widest_y      = std::max(widest_y, std::abs(p->y + 10));
            const int fan = p->angle - i * 256 / k;
            EXPECT_GE(fan, 0);
            EXPECT_LE(fan, 31);
            EXPECT_GE(p->spin, -5);
            EXPECT_LE(p->spin, 5);
            // Speed 16 + rnd(4) at level 1 for a rock that does not turn.
            bool speed_ok = false;
            for (int s = 16; s <= 19; s++)
                speed_ok =
                    speed_ok || (p->dx == 20 + polar_x(s, p->angle) && p->dy == -10 + polar_y(s, p->angle));
            EXPECT_TRUE(speed_ok) << p->dx << "," << p->dy;
            EXPECT_EQ(p->on_screen, 0);
        }
    }
    EXPECT_EQ(counts, (std::set<int>{2, 3, 4}));
    EXPECT_GT(widest_x, 280) << "pieces spread over 300 each way";
    EXPECT_GT(widest_y, 280) << "pieces spread over 300 each way";
    EXPECT_EQ(count_colour(COLOUR_GREY), 0) << "split rocks erased, pieces not drawn yet";
}

struct OnePieceCase {
    const char *name;
    bool shot;
    std::int32_t heading;          // the shot's, or the rock's own
    std::int32_t push_dx, push_dy; // polar offset of 8 along it
};

class OnePieceSplit : public RockTest, public ::testing::WithParamInterface<OnePieceCase> {};

// A size-5 rock split into one piece: size 4, within 150 of the rock, with
// the rock's drift plus 8 along the shot (along its own heading without one).
TEST_P(OnePieceSplit, DriftsAlongTheShot) {
    const OnePieceCase &c = GetParam();
    std::set<int> counts;
    int widest_x = 0, widest_y = 0;
    for (std::uint32_t seed = 1; seed <= 20; seed++) {
        SCOPED_TRACE(seed);
        reset(seed);
        Object *rock = add_rock(-1000, 3000, 5, COLOUR_DARK_YELLOW, 40, -20, 3);
        rock->angle  = c.shot ? 200 : c.heading;
        Object *shot = c.shot ? add_shot(-1000, 3000, c.heading) : nullptr;
        split_rock(rock, shot);
        const std::vector<Object *> pieces = list_objects(rocks);
        counts.insert(static_cast<int>(pieces.size()));
        if (pieces.size() != 1) continue;
        const Object *p = pieces[0];
        expect_rock_of_size(p, 4);
        EXPECT_LE(std::abs(p->x + 1000), 150);
        EXPECT_LE(std::abs(p->y - 3000), 150);
        widest_x = std::max(widest_x, std::abs(p->x + 1000));
        widest_y = std::max(widest_y, std::abs(p->y - 3000));
        EXPECT_EQ(p->dx, 40 + c.push_dx);
        EXPECT_EQ(p->dy, -20 + c.push_dy);
        EXPECT_EQ(p->angle, c.heading);
        EXPECT_GE(p->spin, 3 - 5);
        EXPECT_LE(p->spin, 3 + 5);
        EXPECT_EQ(p->colour, COLOUR_DARK_YELLOW);
        if (shot) {
            EXPECT_EQ(shot->life, 1);
        }
    }
    EXPECT_EQ(counts, (std::set<int>{1, 2}));
    EXPECT_GT(widest_x, 100) << "the piece lands anywhere within 150";
    EXPECT_GT(widest_y, 100) << "the piece lands anywhere within 150";
}

INSTANTIATE_TEST_SUITE_P(Splits, OnePieceSplit,
                         ::testing::Values(OnePieceCase{"shot_at_0", true, 0, 8, 0},
                                           OnePieceCase{"shot_at_64", true, 64, 0, 7},
                                           OnePieceCase{"shot_at_32", true, 32, 5, 5},
                                           OnePieceCase{"no_shot_own_heading", false, 128, -7, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// A rock with spin 4 split into 3 at level 2 throws its pieces at
// 16 + 4 x 4 x 3 + rnd(8) = 64..71 with spins within 5 of 4 / 2.
TEST_F(RockTest, FastTurningRockThrowsPiecesFaster) {
    int threes        = 0;
    int fastest_known = 0; // the highest speed a piece surely has

    for (std::uint32_t seed = 1; seed <= 30; seed++) {
        SCOPED_TRACE(seed);
        reset(seed);
        game.level   = 2;
        Object *rock = add_rock(500, 500, 7, COLOUR_GREY, 0, 0, 4);
        add_shot(500, 500, 10);
        update_rocks(); // the rock turns to angle 4 before it is hit
        const std::vector<Object *> pieces = list_objects(rocks);
        if (pieces.size() != 3) continue;
        threes++;
        EXPECT_FALSE(in_list(rocks, rock));
        for (int j = 0; j < 3; j++) {
            const Object *p = pieces[static_cast<std::size_t>(j)];
            const int i     = 2 - j;
            expect_rock_of_size(p, 4);
            const int fan = p->angle - 4 - i * 256 / 3;
            EXPECT_GE(fan, 0);
            EXPECT_LE(fan, 31);
            EXPECT_GE(p->spin, -3);
            EXPECT_LE(p->spin, 7);
            int slowest_match = 0;
            for (int s = 71; s >= 64; s--)
                if (p->dx == polar_x(s, p->angle) && p->dy == polar_y(s, p->angle)) slowest_match = s;
            EXPECT_NE(slowest_match, 0) << p->dx << "," << p->dy;
            fastest_known = std::max(fastest_known, slowest_match);
        }
    }
    EXPECT_GT(threes, 3);
    EXPECT_GE(fastest_known, 68) << "the random part spans 4 x level";
}

// When the pool runs dry a split yields fewer pieces; the rock goes all the
// same.
TEST_F(RockTest, SplitWithAnEmptyPool) {
    Object *rock = add_rock(0, 0, 7);
    add_rock(4000, 4000, 6);
    ObjectList parked{nullptr, nullptr};
    drain_pool(&parked, 0);
    split_rock(rock, nullptr);
    EXPECT_EQ(list_length(rocks), 1);
    EXPECT_EQ(game.hostiles_left, 1);
    EXPECT_EQ(game.score, 700);
}

TEST_F(RockTest, MovesBeforeItIsTested) {
    ship->x = 0;
    ship->y = 0;
    add_rock(-5000, 5000, 6);                                 // keeps the level going
    Object *rock = add_rock(-350, 0, 3, COLOUR_GREY, 100, 0); // box -550..50 after its move
    add_rock(4000, 0, 3, COLOUR_GREY, -100, 0);               // 3600..4200 after: a shot at 4250 misses
    add_shot(4250, 0);
    update_rocks();
    EXPECT_FALSE(in_list(rocks, rock));
    EXPECT_EQ(ship->life, -2);
    EXPECT_EQ(ship_shots.head->life, 10);
}

struct ContactCase {
    const char *name;
    int lives;
    int shielded;
    int size;
    bool other_rock; // another rock far away keeps the level going
    bool shot;       // a ship shot inside the rock's box too
    int want_lives;
    bool split;
    bool shot_spent;
    int message_letters; // 8 "GET READY", 6 "LEVEL 2", 0 none
    int game_over;
};

class RockContact : public RockTest, public ::testing::WithParamInterface<ContactCase> {};

// What a rock on the ship's position does, by lives and shield, with or
// without a shot in the same box.
TEST_P(RockContact, Outcome) {
    const ContactCase &c = GetParam();
    ship->x              = 2000;
    ship->y              = 1000;
    move_and_draw(ship); // on the screen, at rest
    ship->life           = c.lives;
    ship_state.shield_up = c.shielded;
    if (c.other_rock) add_rock(-5000, -5000, 6);
    Object *rock = add_rock(2100, 1050, c.size, COLOUR_DARK_YELLOW);
    Object *shot = c.shot ? add_shot(1950, 1100, 0, 10) : nullptr;
    game.score   = 0;

    update_rocks();
    EXPECT_EQ(ship->life, c.want_lives);
    EXPECT_EQ(play.game_over_pending, c.game_over);
    EXPECT_EQ(in_list(rocks, rock), !c.split);
    EXPECT_EQ(game.score, c.split ? 100 * c.size : 0) << "scored once when split";
    if (shot) {
        EXPECT_EQ(shot->life, c.shot_spent ? 1 : 10);
    }
    EXPECT_EQ(list_length(letters), c.message_letters);
    EXPECT_EQ(play.message_active, c.message_letters != 0 ? 1 : 0);
    EXPECT_EQ(game.hostiles_left, list_length(rocks)) << "every rock counted once";
    EXPECT_EQ(records_accounted_for(), POOL_SIZE);

    // Pieces are neither moved, tested nor drawn in the frame they are made.
    const int pieces = list_length(rocks) - (c.other_rock ? 1 : 0);
    if (c.split && c.size == 5) {
        EXPECT_GE(pieces, 1);
        EXPECT_LE(pieces, 2);
        for (const Object *p = rocks.head; p && p->x > -5000; p = p->next) {
            EXPECT_EQ(rock_size(p), 5 - pieces);
            EXPECT_EQ(p->on_screen, 0);
        }
    }
    if (c.lives > 1 && c.want_lives < 0) {
        EXPECT_EQ(ship->colour, COLOUR_WHITE);
        EXPECT_EQ(count_colour_near(ship->drawn[0].x, ship->drawn[0].y, 10, COLOUR_WHITE), 0)
            << "the destroyed ship is erased";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, RockContact,
    ::testing::Values(
        // name                    lives sh size other shot  lives split spent letters over
        ContactCase{"two_lives", 2, 0, 5, true, false, -1, true, false, 8, 0},
        ContactCase{"two_lives_pieces_left", 2, 0, 5, false, false, -1, true, false, 8, 0},
        ContactCase{"two_lives_last_rock", 2, 0, 3, false, false, -1, true, false, 6, 0},
        ContactCase{"three_lives_shot_in_box", 3, 0, 5, true, true, -2, true, false, 8, 0},
        ContactCase{"last_life", 1, 0, 5, true, false, 0, false, false, 0, 1},
        ContactCase{"last_life_shot_in_box", 1, 0, 5, true, true, 0, true, true, 0, 1},
        ContactCase{"waiting_to_be_placed", -1, 0, 5, true, false, -1, false, false, 0, 0},
        ContactCase{"waiting_shot_in_box", -1, 1, 5, true, true, -1, true, true, 0, 0},
        ContactCase{"shielded", 3, 1, 5, true, false, 3, true, false, 0, 0},
        ContactCase{"shielded_shot_in_box", 3, 1, 5, true, true, 3, true, false, 0, 0},
        ContactCase{"shielded_last_rock", 1, 1, 3, false, true, 1, true, false, 6, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// The rock that destroyed the ship ends its turn there: its record is
// already back in the pool (the first letter of "GET READY", the Y at
// (1800, 0), takes it), so a shot search after the split would act on that
// letter. A shot placed where both boxes meet must fly on.
TEST_F(RockTest, DestroyingTheShipEndsTheRocksTurn) {
    ship->x = 1800;
    ship->y = 200;
    add_rock(-5000, -5000, 6);
    add_rock(1850, 150, 5);
    Object *shot = add_shot(1800, 100);
    update_rocks();
    EXPECT_EQ(ship->life, -2);
    EXPECT_EQ(shot->life, 10);
    EXPECT_EQ(game.score, 500);
    EXPECT_EQ(list_length(letters), 8);
    EXPECT_EQ(game.hostiles_left, list_length(rocks));
}

class RockSound : public HostileSoundTest {};

// Channel plan: a rock's explosion on 2; a rock destroying the ship also
// plays the hit on 5.
TEST_F(RockSound, ExplosionOnChannel2) {
    ready_ship();
    ship->x = -7000;
    add_rock(-3000, 0, 6);
    add_rock(0, 0, 3);
    add_shot(0, 0);
    update_rocks();
    EXPECT_EQ(sound_on(2), SOUND_EXPLODE);
    EXPECT_EQ(sound_on(5), -1);

    quiet_channels();
    ship->x = -3000;
    update_rocks();
    EXPECT_EQ(ship->life, -2);
    EXPECT_EQ(sound_on(2), SOUND_EXPLODE);
    EXPECT_EQ(sound_on(5), SOUND_PHIT);
}

} // namespace

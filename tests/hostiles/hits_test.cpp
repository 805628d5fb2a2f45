// The hit rules every hostile shares: the half-open hit box, the shot
// search behind shot_box, the contact response, the one way a hostile is
// killed whatever kills it, and the hostiles' reset.

#include <vector>

#include "gfx/screen.h"
#include "hostiles/bomb.h"
#include "hostiles/gunships.h"
#include "hostiles/hits.h"
#include "hostiles/kinds.h"
#include "hostiles/rocks.h"
#include "hostiles/seekers.h"
#include "hostiles/swarms.h"
#include "platform/sound.h"
#include "support/hostile_fixture.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/state.h"

namespace {

struct BoxCase {
    std::int32_t px, py;
    bool inside;
};

// Low edges belong to the box, high edges do not.
TEST(HitBox, HalfOpenEdges) {
    const std::int32_t x = 1000, y = -500, h = 300;
    const BoxCase cases[] = {
        {1000, -500, true },
        {700,  -500, true },
        {699,  -500, false},
        {1299, -500, true },
        {1300, -500, false},
        {1000, -800, true },
        {1000, -801, false},
        {1000, -201, true },
        {1000, -200, false},
        {700,  -800, true },
        {1299, -201, true },
        {1300, -200, false},
        {700,  -200, false},
        {1299, -800, true },
    };
    for (const BoxCase &c : cases)
        EXPECT_EQ(in_hit_box(x, y, h, c.px, c.py), c.inside) << c.px << "," << c.py;
}

// The box does not wrap: an object near the right edge does not catch a
// ship near the left edge, although the playfield wraps between them.
TEST_F(HostileTest, BoxDoesNotWrap) {
    ready_ship();
    Object *seeker                              = add_object(&seekers, 8400, 0, 96, 1);
    const std::pair<std::int32_t, bool> ships[] = {
        {-8480, false},
        {8549,  true },
        {8550,  false},
        {8250,  true }
    };
    for (const auto &[sx, inside] : ships) {
        ship->x = sx;
        EXPECT_EQ(ship_in_box(seeker, 150), inside) << sx;
    }
}

struct SearchCase {
    const char *name;
    std::vector<Point> shots; // head of ship_shots first
    int hit;                  // index of the shot found, -1 for none
};

class ShotSearch : public HostileTest, public ::testing::WithParamInterface<SearchCase> {};

// The search first tests the object's box against shot_box with its exact
// comparisons, then takes the first shot in list order inside the box and
// spends it; every other shot is left alone.
TEST_P(ShotSearch, FindsTheFirstShotInTheBox) {
    const SearchCase &c = GetParam();
    Object *target      = add_object(&seekers, 1000, 2000, 96, 1);
    for (const auto &shot : c.shots)
        add_shot(shot.x, shot.y, 64, 12);
    std::vector<Object *> shots;
    for (Object *s = ship_shots.head; s; s = s->next)
        shots.push_back(s);

    Object *found = find_shot_hit(target, 150);
    if (c.hit < 0) {
        EXPECT_EQ(found, nullptr);
    } else {
        ASSERT_EQ(found, shots[static_cast<std::size_t>(c.hit)]);
        EXPECT_EQ(found->life, 1);
    }
    for (std::size_t i = 0; i < shots.size(); i++) {
        if (static_cast<int>(i) == c.hit) continue;
        EXPECT_EQ(shots[i]->life, 12) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ShotSearch,
    ::testing::Values(
        SearchCase{
            "no_shots", {},
             -1
},
        SearchCase{"centre", {{1000, 2000}}, 0}, SearchCase{"outside", {{1200, 2000}}, -1},
        // Alone on the low x edge: shot_box ends there, and the quick test passes it over.
        SearchCase{"alone_on_low_x_edge", {{850, 2000}}, -1},
        SearchCase{"alone_on_low_y_edge", {{1000, 1850}}, -1},
        SearchCase{"low_x_edge_with_a_shot_further_right", {{850, 2000}, {5000, 2000}}, 0},
        SearchCase{"low_y_edge_with_a_shot_higher", {{1000, 1850}, {-4000, 6000}}, 0},
        SearchCase{"on_high_x_edge", {{1150, 2000}}, -1},
        SearchCase{"just_inside_high_edges", {{1149, 2149}}, 0},
        SearchCase{"far_shot_first", {{-6000, -6000}, {1000, 2000}}, 1},
        SearchCase{"two_in_the_box_first_spent", {{1100, 2100}, {900, 1900}}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// With no shots, shot_box holds 32767 everywhere and nothing is found.
TEST_F(HostileTest, EmptyShotBoxFindsNothing) {
    update_ship_shots();
    EXPECT_EQ(shot_box.min_x, SHOT_BOX_EMPTY);
    Object *target = add_object(&seekers, 8000, 8000, 96, 1);
    EXPECT_EQ(find_shot_hit(target, 150), nullptr);
}

// A shot spent on a rock stays in ship_shots for the rest of the frame and
// can still hit an object of a later list; the next ageing removes it.
TEST_F(HostileTest, SpentShotHitsAgainLaterInTheFrame) {
    ready_ship();
    ship->x = -5000; // out of the way
    add_rock(2000, 2000, 3);
    Object *seeker = add_object(&seekers, 2100, 2100, 96, 1);
    Object *shot   = add_shot(2050, 2050);
    update_rocks();
    EXPECT_EQ(list_length(rocks), 0);
    EXPECT_EQ(shot->life, 1);
    EXPECT_EQ(ship_shots.head, shot);
    EXPECT_EQ(find_shot_hit(seeker, 150), shot);
    update_ship_shots();
    EXPECT_EQ(list_length(ship_shots), 0);
}

struct ExchangeCase {
    const char *name;
    std::int32_t mass;
    std::int32_t ship_dx, ship_dy, ship_spin;
    std::int32_t dx, dy, spin;
    std::int32_t want_dx, want_dy, want_spin;                // the object's
    std::int32_t want_ship_dx, want_ship_dy, want_ship_spin; // the ship's
};

class MotionExchange : public HostileTest, public ::testing::WithParamInterface<ExchangeCase> {};

// Both end near the mass-weighted mean velocity, spins equal and opposite,
// every division truncating toward zero; shield or not.
TEST_P(MotionExchange, ByMass) {
    const ExchangeCase &c = GetParam();
    for (int shielded : {0, 1}) {
        SCOPED_TRACE(shielded);
        fresh_hostiles();
        ready_ship();
        ship_state.shield_up = shielded;
        ship->dx             = c.ship_dx;
        ship->dy             = c.ship_dy;
        ship->spin           = c.ship_spin;
        Object *other        = add_object(&gunships, 0, 0, c.mass, 5);
        other->dx            = c.dx;
        other->dy            = c.dy;
        other->spin          = c.spin;
        collide_with_ship(other, CONTACT_ENEMY);
        EXPECT_EQ(other->dx, c.want_dx);
        EXPECT_EQ(other->dy, c.want_dy);
        EXPECT_EQ(other->spin, c.want_spin);
        EXPECT_EQ(ship->dx, c.want_ship_dx);
        EXPECT_EQ(ship->dy, c.want_ship_dy);
        EXPECT_EQ(ship->spin, c.want_ship_spin);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, MotionExchange,
    ::testing::Values(
        // A gunship's mass equals the ship's: both end with half.
        ExchangeCase{"gunship", 256, 0, 0, 0, 100, 0, 0, 50, 0, 0, 50, 0, 0},
        // A size-7 rock (896): 100 - 22 = 78 for the rock, 77 for the ship.
        ExchangeCase{"size_7_rock", 896, 0, 0, 0, 100, 0, 0, 78, 0, 0, 77, 0, 0},
        ExchangeCase{"size_7_rock_backwards", 896, 0, 0, 0, -100, -100, 0, -78, -78, 0, -77, -77, 0},
        ExchangeCase{"ship_moving_into_shot", 8, 120, -40, 0, 0, 0, 0, 116, -38, 0, 117, -39, 0},
        ExchangeCase{"spins", 256, 0, 0, 6, 0, 0, 10, 0, 0, 2, 0, 0, -2}),
    [](const auto &info) { return std::string(info.param.name); });

struct ContactCase {
    const char *name;
    int lives;
    int shielded;
    ContactKind contact;
    ContactResult result;
    int want_lives;
    int want_colour;
    int want_other_life; // the object's life afterwards (it starts at 5)
    int game_over;
    bool ship_shattered; // debris of the ship in sparks (not only six sparks)
    int sparks;          // sparks list grows by at least this much
};

class Contact : public HostileTest, public ::testing::WithParamInterface<ContactCase> {};

// What a touch does to the ship and to the other object, and what it
// returns.
TEST_P(Contact, Response) {
    const ContactCase &c = GetParam();
    ready_ship(c.lives);
    ship->colour         = c.lives > 0 ? (c.lives < 3 ? c.lives : 3) : 3;
    ship_state.shield_up = c.shielded;
    ObjectList *list     = c.contact == CONTACT_SHOT   ? &enemy_shots
                           : c.contact == CONTACT_ROCK ? &rocks
                                                       : &gunships;
    Object *other        = add_object(list, 0, 0, 256, 5);
    other->dx            = 100;

    EXPECT_EQ(collide_with_ship(other, c.contact), c.result);
    EXPECT_EQ(ship->life, c.want_lives);
    EXPECT_EQ(ship->colour, c.want_colour);
    EXPECT_EQ(other->life, c.want_other_life);
    EXPECT_EQ(play.game_over_pending, c.game_over);
    EXPECT_GE(list_length(sparks), c.sparks);
    bool debris = false;
    for (const Object *s = sparks.head; s; s = s->next)
        debris = debris || s->point_count == 2;
    EXPECT_EQ(debris, c.ship_shattered || (c.shielded && c.lives > 0 && c.contact != CONTACT_ROCK));
    if (c.contact == CONTACT_ROCK && c.result == SHIP_SHIELDED) {
        EXPECT_EQ(list_length(sparks), 0) << "the rock's updater breaks it first, then makes the sparks";
    }
    if (c.lives <= 0) {
        EXPECT_EQ(other->dx, 100) << "no contact with a ship that is not flying";
        EXPECT_EQ(list_length(sparks), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contacts, Contact,
    ::testing::Values(
        ContactCase{"three_lives_enemy_shot", 3, 0, CONTACT_SHOT, SHIP_HIT, 2, 2, 5, 0, false, 6},
        ContactCase{"two_lives_enemy", 2, 0, CONTACT_ENEMY, SHIP_HIT, 1, 1, 5, 0, false, 6},
        ContactCase{"five_lives_enemy", 5, 0, CONTACT_ENEMY, SHIP_HIT, 4, 3, 5, 0, false, 6},
        ContactCase{"two_lives_rock", 2, 0, CONTACT_ROCK, SHIP_HIT, 1, 1, 5, 0, false, 6},
        ContactCase{"last_life_enemy", 1, 0, CONTACT_ENEMY, SHIP_LOST, 0, 3, 5, 1, true, 6},
        ContactCase{"last_life_enemy_shot", 1, 0, CONTACT_SHOT, SHIP_LOST, 0, 3, 5, 1, true, 6},
        ContactCase{"last_life_rock", 1, 0, CONTACT_ROCK, SHIP_LOST, 0, 3, 5, 1, true, 6},
        // Shield up: the other is forced to life 1 and shattered, the ship
        // throws sparks and keeps its lives. A rock is only pushed: its
        // updater breaks it and then makes the ship's sparks.
        ContactCase{"shield_enemy", 3, 1, CONTACT_ENEMY, SHIP_SHIELDED, 3, 3, 1, 0, false, 12},
        ContactCase{"shield_enemy_shot", 1, 1, CONTACT_SHOT, SHIP_SHIELDED, 1, 1, 1, 0, false, 12},
        ContactCase{"shield_rock", 3, 1, CONTACT_ROCK, SHIP_SHIELDED, 3, 3, 5, 0, false, 0},
        ContactCase{"no_game", 0, 0, CONTACT_ENEMY, SHIP_UNTOUCHED, 0, 3, 5, 0, false, 0},
        ContactCase{"waiting_to_be_placed", -2, 1, CONTACT_SHOT, SHIP_UNTOUCHED, -2, 3, 5, 0, false, 0}),
    [](const auto &info) { return std::string(info.param.name); });

struct MeetCase {
    const char *name;
    HostileKind kind;
    std::int32_t score_for_life_2; // paid for a shot that hits it at life 2
    bool rams;                     // the unshielded ship loses a life when they touch
};

class Meeting : public HostileTest, public ::testing::WithParamInterface<MeetCase> {};

// The opening every enemy ship and bonus shares: the ship in its box comes
// first and leaves a shot there unspent; else a shot in its box is spent
// and pays the kind's score per unit of life; an enemy ship that touches the
// ship collides with it, a bonus does not.
TEST_P(Meeting, TheShipFirstThenAShot) {
    const MeetCase &c    = GetParam();
    const KindInfo &kind = KIND_INFO[c.kind];
    for (bool ship_there : {false, true}) {
        for (bool shot_there : {false, true}) {
            SCOPED_TRACE(std::string(ship_there ? "ship" : "no ship") +
                         (shot_there ? ", shot" : ", no shot"));
            fresh_hostiles();
            ready_ship(3);
            Object *obj  = add_object(kind.list, ship_there ? 0 : 4000, 0, kind.mass, 2);
            obj->dx      = 100;
            Object *shot = shot_there ? add_shot(obj->x, obj->y) : nullptr;

            const Encounter met = meet_ship_or_shot(obj, kind);
            EXPECT_EQ(met, ship_there ? MET_SHIP : shot_there ? MET_SHOT : MET_NOTHING);
            EXPECT_EQ(game.score, met == MET_SHOT ? c.score_for_life_2 : 0);
            if (shot) {
                EXPECT_EQ(shot->life, met == MET_SHOT ? 1 : 10);
            }
            const bool rammed = met == MET_SHIP && c.rams;
            EXPECT_EQ(ship->life, rammed ? 2 : 3);
            EXPECT_EQ(obj->dx == 100, !rammed) << "motion exchanged only in a collision";
            EXPECT_EQ(obj->life, 2) << "what the meeting does to it is its kind's";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, Meeting,
                         ::testing::Values(MeetCase{"seeker", KIND_SEEKER, 1000, true},
                                           MeetCase{"swarm", KIND_SWARM, 50, true},
                                           MeetCase{"gunship", KIND_GUNSHIP, 2000, true},
                                           MeetCase{"bonus", KIND_BONUS, 0, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Shield down, two enemy ships on the ship in one frame: two lives lost.
TEST_F(HostileTest, TwoEnemiesInOneFrameTakeTwoLives) {
    ready_ship(3);
    add_object(&seekers, 50, 0, 96, 2);
    add_object(&seekers, -50, 0, 96, 2);
    game.hostiles_left = 2;
    update_seekers();
    EXPECT_EQ(ship->life, 1);
    EXPECT_EQ(ship->colour, 1);
    EXPECT_EQ(play.game_over_pending, 0);
}

// Each kill ends the object's life and lowers the count; the one that
// reaches 0 asks for the level message, which a running message refuses.
TEST_F(HostileTest, KillingTheLastHostileEndsTheLevel) {
    game.level         = 3;
    game.hostiles_left = 2;
    Object *kills[4];
    for (Object *&obj : kills)
        obj = add_object(&seekers, 3000, 3000, 96, 2);
    kill_hostile(kills[0]);
    EXPECT_EQ(kills[0]->life, 0);
    EXPECT_EQ(game.hostiles_left, 1);
    EXPECT_EQ(play.message_active, 0);
    kill_hostile(kills[1]);
    EXPECT_EQ(game.hostiles_left, 0);
    EXPECT_EQ(play.message_active, 1);
    EXPECT_EQ(play.message_timer, 60);
    EXPECT_EQ(letters_text(), "LEVEL 4");

    play.message_timer = 25;
    kill_hostile(kills[2]);
    EXPECT_EQ(game.hostiles_left, -1);
    EXPECT_EQ(play.message_timer, 25);
    EXPECT_EQ(list_length(letters), 6);

    // Below 0 still counts as cleared.
    play.message_active = 0;
    kill_hostile(kills[3]);
    EXPECT_EQ(game.hostiles_left, -2);
    EXPECT_EQ(play.message_active, 1);
    EXPECT_EQ(list_length(letters), 12);
}

TEST_F(HostileTest, KillDuringAnotherMessage) {
    game.hostiles_left = 1;
    show_message(MSG_GET_READY);
    const int letters_before = list_length(letters);
    play.message_timer       = 40;
    kill_hostile(add_object(&gunships, 0, 0, 256, 1));
    EXPECT_EQ(game.hostiles_left, 0);
    EXPECT_EQ(play.message_timer, 40);
    EXPECT_EQ(list_length(letters), letters_before);
}

// The world's reset gives every record back to its pool; the hostiles'
// reset after it leaves no kind's list holding one, and winds every spawn
// clock back to its kind's first wait, whatever play left there.
TEST_F(HostileTest, ResetEmptiesEveryKindsListAndWindsTheClocksBack) {
    for (const KindInfo &kind : KIND_INFO)
        add_object(kind.list, 0, 0, kind.mass, 1);
    for (std::int32_t &wait : spawn_clocks.wait)
        wait = 7;
    fresh_hostiles();
    for (const KindInfo &kind : KIND_INFO) {
        EXPECT_EQ(kind.list->head, nullptr);
        EXPECT_EQ(kind.list->tail, nullptr);
    }
    EXPECT_EQ(records_accounted_for(), POOL_SIZE);
    const std::int32_t first[KIND_COUNT] = {0, 1000, 1000, 200, 0, 1000};
    for (int kind = 0; kind < KIND_COUNT; kind++)
        EXPECT_EQ(spawn_clocks.wait[kind], first[kind]) << "kind " << kind;
}

enum KillWay {
    KILL_BY_SHOT,   // a ship shot in its box
    KILL_BY_SHIELD, // the shielded ship in its box
    KILL_BY_RAM,    // the unshielded ship in its box
    KILL_BY_BOMB,   // a smart bomb going off
};

struct KillCase {
    const char *name;
    HostileKind kind;
    KillWay way;
};

class OneDeathPath : public HostileTest, public ::testing::WithParamInterface<KillCase> {};

// Whatever kills a rock or an enemy ship, it leaves its list, the count of
// hostiles falls by exactly one, and the last one of a level asks for the
// level message. Run once as the level's last hostile and once beside a
// far-off rock that stays.
TEST_P(OneDeathPath, LowersTheCountOnce) {
    const KillCase &c        = GetParam();
    const KindInfo &kind     = KIND_INFO[c.kind];
    void (*const update[])() = {update_rocks, update_seekers, update_swarms, update_gunships};
    for (bool last : {true, false}) {
        SCOPED_TRACE(last ? "the last hostile" : "beside another");
        fresh_hostiles();
        ready_ship(3);
        ship_state.shield_up = c.way == KILL_BY_SHIELD;
        if (!last) add_rock(-6000, -6000, 7);
        // A target of one hit point (a swarm: of one member), in the ship's
        // box or in a shot's.
        const std::int32_t at = c.way == KILL_BY_SHOT || c.way == KILL_BY_BOMB ? 4000 : 0;
        Object *target        = nullptr;
        if (c.kind == KIND_ROCK) {
            target = add_rock(at, at, 3);
        } else {
            target = add_object(kind.list, at, at, kind.mass, 1);
            game.hostiles_left += 1;
        }
        if (c.way == KILL_BY_SHOT) add_shot(at, at);
        const std::int32_t before = game.hostiles_left;

        if (c.way == KILL_BY_BOMB) {
            ship_state.bomb_timer = 1;
            update_smart_bomb();
        } else {
            update[c.kind]();
        }

        bool gone = true;
        for (const Object *obj : list_objects(*kind.list))
            gone = gone && obj != target;
        EXPECT_TRUE(gone);
        EXPECT_EQ(game.hostiles_left, before - 1);
        EXPECT_EQ(letters_text() == "LEVEL 2", last);
    }
}

INSTANTIATE_TEST_SUITE_P(Kills, OneDeathPath,
                         ::testing::Values(KillCase{"rock_shot", KIND_ROCK, KILL_BY_SHOT},
                                           KillCase{"rock_shield", KIND_ROCK, KILL_BY_SHIELD},
                                           KillCase{"rock_ram", KIND_ROCK, KILL_BY_RAM},
                                           KillCase{"seeker_shot", KIND_SEEKER, KILL_BY_SHOT},
                                           KillCase{"seeker_shield", KIND_SEEKER, KILL_BY_SHIELD},
                                           KillCase{"seeker_ram", KIND_SEEKER, KILL_BY_RAM},
                                           KillCase{"seeker_bomb", KIND_SEEKER, KILL_BY_BOMB},
                                           KillCase{"swarm_shot", KIND_SWARM, KILL_BY_SHOT},
                                           KillCase{"swarm_shield", KIND_SWARM, KILL_BY_SHIELD},
                                           KillCase{"swarm_ram", KIND_SWARM, KILL_BY_RAM},
                                           KillCase{"swarm_bomb", KIND_SWARM, KILL_BY_BOMB},
                                           KillCase{"gunship_shot", KIND_GUNSHIP, KILL_BY_SHOT},
                                           KillCase{"gunship_shield", KIND_GUNSHIP, KILL_BY_SHIELD},
                                           KillCase{"gunship_ram", KIND_GUNSHIP, KILL_BY_RAM},
                                           KillCase{"gunship_bomb", KIND_GUNSHIP, KILL_BY_BOMB}),
                         [](const auto &info) { return std::string(info.param.name); });

class HitSound : public HostileSoundTest {};

// Channel plan: every contact sound on the alerts channel, and on no other.
TEST_F(HitSound, ContactSoundsOnTheAlertsChannel) {
    const struct {
        int lives, shielded, sound;
    } cases[] = {
        {3, 0, SOUND_PHIT    },
        {3, 1, SOUND_PHIT    },
        {1, 0, SOUND_EXPLODE2}
    };
    for (const auto &c : cases) {
        fresh_hostiles();
        quiet_channels();
        ready_ship(c.lives);
        ship_state.shield_up = c.shielded;
        Object *other        = add_object(&gunships, 0, 0, 256, 5);
        collide_with_ship(other, CONTACT_ENEMY);
        EXPECT_EQ(sound_on(CHANNEL_ALERTS), c.sound) << c.lives << " " << c.shielded;
        for (int ch : {CHANNEL_GUNS, CHANNEL_THRUST, CHANNEL_ROCKS, CHANNEL_HITS, CHANNEL_ENEMY_FIRE})
            EXPECT_EQ(sound_on(ch), -1) << "channel " << ch;
    }
}

} // namespace

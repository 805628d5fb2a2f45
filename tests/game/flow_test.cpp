// The game flow: a new game, levels, lives and the extra life, the panel
// values, the messages, the end of a game, and the frame loop's countdown,
// game-over and F1 steps.

#include <cmath>
#include <cstring>
#include <vector>

#include "game/events.h"
#include "game/flow.h"
#include "game/version.h"
#include "gfx/panel.h"
#include "gfx/screen.h"
#include "hostiles/bomb.h"
#include "hostiles/bonuses.h"
#include "hostiles/gunships.h"
#include "hostiles/hits.h"
#include "hostiles/rocks.h"
#include "hostiles/seekers.h"
#include "hostiles/swarms.h"
#include "platform/platform.h"
#include "platform/sdl2.h"
#include "platform/sound.h"
#include "support/game_fixture.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/ship.h"
#include "world/state.h"
#include "world/trig.h"

namespace {

int count_letters_at(std::int32_t y, std::int32_t dy, int colour) {
    int n = 0;
    for (const Object *l = letters.head; l; l = l->next)
        n += l->y == y && l->dy == dy && l->colour == colour;
    return n;
}

struct ExpectedRock {
    std::int32_t x, y, speed, heading, colour, size;
};

// At program start the first round is a new game: the title letters and
// level 1's six rocks, drawn from the generator in the order x, y, speed,
// heading, colour, size; everything appears in the first frame.
TEST_F(GameTest, FirstRoundIsANewGame) {
    // Replay the generator to know the rocks.
    std::uint32_t table[RNG_TABLE_SIZE];
    std::memcpy(table, rng.table, sizeof table);
    const int index = rng.index;
    std::vector<ExpectedRock> want;
    for (int i = 0; i < 6; i++) {
        ExpectedRock r;
        r.x       = rnd(16384) - 8192;
        r.y       = rnd(16384) - 8192;
        r.speed   = 30 + rnd(8);
        r.heading = rnd(16384);
        r.colour  = rnd(2) != 0 ? COLOUR_DARK_YELLOW : COLOUR_GREY;
        r.size    = 6 + rnd(2);
        for (int d = 0; d < 1 + 2 * r.size; d++) // the rock's own spin and outline
            rnd(2);
        want.push_back(r);
    }
    std::memcpy(rng.table, table, sizeof table);
    rng.index = index;

    start_round();
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(ship->life, 3);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(ship_state.shield_energy, 150);
    EXPECT_EQ(ship_state.bombs, 3);
    EXPECT_EQ(ship_state.cannons, 1);
    EXPECT_EQ(ship_state.gun_range, 1.0f);
    EXPECT_EQ(game.hostiles_left, 6);
    EXPECT_EQ(ship_state.spawn_shield_timer, 30);
    EXPECT_EQ(ship_state.shield.colour, COLOUR_GREEN);
    EXPECT_EQ(ship->angle, 64);

    // The first made is last in the list.
    std::vector<const Object *> made;
    for (const Object *r = rocks.head; r; r = r->next)
        made.insert(made.begin(), r);
    ASSERT_EQ(made.size(), 6u);
    for (std::size_t i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        const ExpectedRock &w = want[i];
        EXPECT_EQ(made[i]->x, w.x);
        EXPECT_EQ(made[i]->y, w.y);
        EXPECT_EQ(made[i]->angle, w.heading);
        EXPECT_EQ(made[i]->dx, polar_x(w.speed, w.heading));
        EXPECT_EQ(made[i]->dy, polar_y(w.speed, w.heading));
        EXPECT_EQ(made[i]->colour, w.colour);
        EXPECT_EQ(rock_size(made[i]), w.size);
        EXPECT_GE(w.x, -8192);
        EXPECT_LT(w.x, 8192);
    }

    // The version rises from below, the name sinks from above, in yellow.
    EXPECT_EQ(count_letters_at(-4246, 150, COLOUR_YELLOW), static_cast<int>(std::strlen(GAME_VERSION)));
    EXPECT_EQ(count_letters_at(4246, -150, COLOUR_YELLOW), 8); // "MIROVAST"
    EXPECT_EQ(list_length(letters), 13);

    run_frames(1);
    for (const ObjectList *list : {&rocks, &letters})
        for (const Object *o = list->head; o; o = o->next)
            EXPECT_EQ(o->on_screen, 1);
    EXPECT_EQ(ship->on_screen, 1);
    EXPECT_EQ(panel.last[0], 1);
    EXPECT_EQ(panel.last[1], 0);
    EXPECT_EQ(panel.last[2], 3);
    EXPECT_EQ(panel.last[3], 150);
    EXPECT_EQ(panel.last[4], 3);
}

// Clearing level 1 shows "LEVEL 2"; when it ends, seven rocks come and the
// ship is back at the centre, pointing up, at rest, though never destroyed;
// its shots vanish in the next frame.
TEST_F(GameTest, ClearingALevel) {
    start_round();
    drain_list(&rocks, true);
    add_rock(5000, 5000, 3);
    add_shot(5000, 5000);
    ship->x     = 1000;
    ship->dx    = 30;
    ship->dy    = -20;
    ship->angle = 10;
    run_frames(1);
    EXPECT_EQ(game.score, 300);
    EXPECT_EQ(game.hostiles_left, 0);
    EXPECT_EQ(play.message_active, 1);
    EXPECT_EQ(letters_of_colour(COLOUR_BLUE), 6); // "LEVEL 2"
    run_frames(55);
    hold_key(INPUT_KEY_SPACE);
    run_frames(3);
    hold_key(INPUT_KEY_SPACE, false);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(list_length(rocks), 0);
    ASSERT_GT(list_length(ship_shots), 0);

    run_frames(1);
    EXPECT_EQ(play.message_active, 0);
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(list_length(rocks), 7);
    EXPECT_EQ(game.hostiles_left, 7);
    EXPECT_EQ(ship->x, 0);
    EXPECT_EQ(ship->y, 0);
    EXPECT_EQ(ship->dx, 0);
    EXPECT_EQ(ship->dy, 0);
    EXPECT_EQ(ship->angle, 64);
    EXPECT_EQ(ship->spin, 0);
    EXPECT_EQ(ship->life, 3);
    EXPECT_EQ(game.score, 300);
    EXPECT_EQ(ship_state.spawn_shield_timer, 30);
    for (const Object *s = ship_shots.head; s; s = s->next)
        EXPECT_EQ(s->life, 1);
    for (const Object *r = rocks.head; r; r = r->next) {
        const double speed = std::sqrt(double(r->dx) * r->dx + double(r->dy) * r->dy);
        EXPECT_GE(speed, 28.0); // 30 + rnd(16) at level 2, less the truncation
        EXPECT_LE(speed, 45.0);
    }
    run_frames(1);
    EXPECT_EQ(list_length(ship_shots), 0);
}

struct ExtraLifeCase {
    const char *name;
    std::int32_t score, extra_life_score, life;
    std::int32_t want_life, want_extra_life_score, want_colour;
};

class ExtraLife : public GameTest, public ::testing::WithParamInterface<ExtraLifeCase> {};

// More than 100000 points beyond the last award gives a life, announced in
// green letters sinking below the ship.
TEST_P(ExtraLife, ByPoints) {
    const ExtraLifeCase &c = GetParam();
    ready_ship(c.life);
    ship->x               = 2000;
    ship->y               = 1000;
    ship->colour          = COLOUR_GREY;
    game.score            = c.score;
    game.extra_life_score = c.extra_life_score;
    update_status();
    EXPECT_EQ(ship->life, c.want_life);
    EXPECT_EQ(game.extra_life_score, c.want_extra_life_score);
    EXPECT_EQ(ship->colour, c.want_colour);
    const bool awarded = c.want_life != c.life;
    EXPECT_EQ(count_letters_at(600, -50, COLOUR_GREEN), awarded ? 9 : 0); // "EXTRA LIFE"
    EXPECT_EQ(list_length(letters), awarded ? 9 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Thresholds, ExtraLife,
    ::testing::Values(ExtraLifeCase{"exactly_100000_no", 100000, 0, 3, 3, 0, COLOUR_GREY},
                      ExtraLifeCase{"100001_yes", 100001, 0, 3, 4, 100001, COLOUR_WHITE},
                      ExtraLifeCase{"beyond_the_last_award", 150000, 49999, 2, 3, 150000, COLOUR_WHITE},
                      ExtraLifeCase{"not_a_multiple", 250000, 150000, 2, 2, 150000, COLOUR_GREY},
                      ExtraLifeCase{"one_life_becomes_two", 100001, 0, 1, 2, 100001, COLOUR_LIGHT_GREY},
                      ExtraLifeCase{"waiting_ship", 100001, 0, -1, -2, 100001, COLOUR_GREY}),
    [](const auto &info) { return std::string(info.param.name); });

// One kill from 99990 to 100190 gives a life; the next needs more than
// 200190.
TEST_F(GameTest, ExtraLifeCountsFromTheLastAward) {
    ready_ship(3);
    const std::pair<std::int32_t, std::int32_t> steps[] = {
        {99990,  3},
        {100190, 4},
        {200190, 4},
        {200191, 5},
        {300191, 5},
        {300192, 6}
    };
    for (const auto &[s, lives] : steps) {
        game.score = s;
        update_status();
        EXPECT_EQ(ship->life, lives) << s;
    }
    EXPECT_EQ(game.extra_life_score, 300192);
}

// A life won while the ship waits to be placed with one life left brings
// it back with two; the panel shows its lives all the while.
TEST_F(GameTest, ExtraLifeWhileWaiting) {
    ready_ship(-1);
    game.hostiles_left = 1;
    award_extra_life();
    EXPECT_EQ(ship->life, -2);
    update_status();
    EXPECT_EQ(panel.last[2], 2);
    start_round();
    EXPECT_EQ(ship->life, 2);
    EXPECT_EQ(ship->colour, COLOUR_WHITE);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(list_length(rocks), 0) << "no new rocks while hostiles are left";
}

// The panel gets the magnitude of the ship's life.
TEST_F(GameTest, PanelShowsLivesOfADestroyedShip) {
    for (const auto &[life, shown] : {
             std::pair{3,  3},
             {-2, 2},
             {-1, 1},
             {0,  0},
             {7,  7}
    }) {
        ready_ship(life);
        game.level               = 4;
        game.score               = 5500;
        ship_state.shield_energy = 77;
        ship_state.bombs         = 2;
        update_status();
        EXPECT_EQ(panel.last[0], 4);
        EXPECT_EQ(panel.last[1], 5500);
        EXPECT_EQ(panel.last[2], shown) << life;
        EXPECT_EQ(panel.last[3], 77);
        EXPECT_EQ(panel.last[4], 2);
    }
}

struct MessageCase {
    const char *name;
    int kind;
    std::int32_t level;
    int letters;
    int colour;
    bool spread; // letters drift apart instead of standing still
};

class Message : public GameTest, public ::testing::WithParamInterface<MessageCase> {};

// Each kind's letters at the centre; "LEVEL %d" names the level about to
// begin; the message runs 60 frames and refuses others meanwhile.
TEST_P(Message, Shows) {
    const MessageCase &c = GetParam();
    game.level           = c.level;
    show_message(c.kind);
    EXPECT_EQ(play.message_active, 1);
    EXPECT_EQ(play.message_timer, 60);
    EXPECT_EQ(list_length(letters), c.letters);
    EXPECT_EQ(letters_of_colour(c.colour), c.letters);
    bool moving = false;
    for (const Object *l = letters.head; l; l = l->next) {
        EXPECT_EQ(l->y, 0);
        EXPECT_EQ(l->dy, 0);
        moving = moving || l->dx != 0;
    }
    EXPECT_EQ(moving, c.spread);

    play.message_timer = 17;
    for (int kind : {MSG_NONE, MSG_GET_READY, MSG_LEVEL, MSG_GAME_OVER})
        show_message(kind);
    EXPECT_EQ(play.message_timer, 17);
    EXPECT_EQ(list_length(letters), c.letters);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Message,
                         ::testing::Values(MessageCase{"none", MSG_NONE, 1, 0, COLOUR_BLUE, false},
                                           MessageCase{"get_ready", MSG_GET_READY, 1, 8, COLOUR_BLUE, false},
                                           MessageCase{"level_2", MSG_LEVEL, 1, 6, COLOUR_BLUE, false},
                                           MessageCase{"level_10", MSG_LEVEL, 9, 7, COLOUR_BLUE, false},
                                           MessageCase{"game_over", MSG_GAME_OVER, 3, 8, COLOUR_RED, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// MSG_NONE writes nothing but holds off every other message for its 60
// frames; when it ends a new game begins.
TEST_F(GameTest, SilentMessageBlocksForSixtyFrames) {
    hold_key(INPUT_KEY_F1); // no game running yet: nothing else writes letters
    run_frames(1);
    hold_key(INPUT_KEY_F1, false);
    ASSERT_EQ(play.message_active, 1);
    for (int f = 1; f <= 60; f++) {
        show_message(f % 2 ? MSG_GET_READY : MSG_LEVEL);
        ASSERT_EQ(list_length(letters), 0) << f;
        ASSERT_EQ(play.message_timer, 60 - f + 1);
        run_frames(1);
    }
    EXPECT_EQ(play.message_active, 0);
    EXPECT_EQ(ship->life, 3);
    EXPECT_EQ(game.level, 1);
    show_message(MSG_GET_READY);
    EXPECT_EQ(letters_of_colour(COLOUR_BLUE), 8);
}

// F1 held ends the game in every frame: the ship bursts again each time,
// the first message keeps its timer, and when it ends the new game is
// ended again at once while F1 is still held.
TEST_F(GameTest, NewGameKeyHeld) {
    start_round();
    run_frames(3);
    game.score = 4200;
    hold_key(INPUT_KEY_F1);
    run_frames(1);
    EXPECT_EQ(ship->life, 0);
    EXPECT_EQ(play.message_active, 1);
    EXPECT_EQ(play.message_timer, 60);
    EXPECT_EQ(list_length(rocks), 0);
    EXPECT_EQ(game.hostiles_left, 0);
    EXPECT_EQ(game.score, 4200) << "kept until the new game";
    for (int f = 1; f <= 59; f++) {
        run_frames(1);
        ASSERT_EQ(play.message_timer, 60 - f);
        ASSERT_EQ(ship->life, 0);
        // This frame's burst: sparks made after the ageing, not yet drawn.
        int fresh = 0;
        for (const Object *s = sparks.head; s; s = s->next)
            fresh += s->on_screen == 0;
        ASSERT_GT(fresh, 0) << f;
    }
    run_frames(1); // the message ends: a new game, ended again at once
    EXPECT_EQ(ship->life, 0);
    EXPECT_EQ(play.message_active, 1);
    EXPECT_EQ(play.message_timer, 60);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(list_length(rocks), 0);

    hold_key(INPUT_KEY_F1, false);
    run_frames(60);
    EXPECT_EQ(ship->life, 3);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(list_length(rocks), 6);
}

// The last life lost: "GAME OVER" in the same frame, the final score kept
// on the panel until the new game's start sets it to 0.
TEST_F(GameTest, GameOverKeepsTheFinalScore) {
    start_round();
    drain_list(&rocks, true);
    ship->life                    = 1;
    ship_state.spawn_shield_timer = 0;
    add_rock(0, 0, 7);
    add_rock(-6000, 6000, 6);
    game.score = 12345;
    run_frames(1);
    EXPECT_EQ(ship->life, 0);
    EXPECT_EQ(play.game_over_pending, 0);
    EXPECT_EQ(play.message_active, 1);
    EXPECT_EQ(letters_of_colour(COLOUR_RED), 8); // "GAME OVER"
    EXPECT_EQ(list_length(rocks), 0);
    EXPECT_EQ(game.hostiles_left, 0);
    EXPECT_EQ(game.score, 12345);
    EXPECT_EQ(panel.last[1], 12345);
    run_frames(59);
    EXPECT_EQ(play.message_timer, 1);
    EXPECT_EQ(game.score, 12345);
    EXPECT_EQ(panel.last[1], 12345);
    run_frames(1); // the message ends after this frame's panel refresh
    EXPECT_EQ(play.message_active, 0);
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(ship->life, 3);
    EXPECT_EQ(panel.last[1], 12345);
    run_frames(1);
    EXPECT_EQ(panel.last[1], 0);
}

// The frame that sees the game over does not look at F1: with F1 held the
// frame ends exactly as without it.
TEST_F(GameTest, GameOverFrameIgnoresTheNewGameKey) {
    std::uint64_t sums[2];
    for (int f1 : {0, 1}) {
        fresh_game(777);
        start_round();
        drain_list(&rocks, true);
        ship->life                    = 1;
        ship_state.spawn_shield_timer = 0;
        add_rock(0, 0, 7);
        hold_key(INPUT_KEY_F1, f1 != 0);
        run_frames(1);
        hold_key(INPUT_KEY_F1, false);
        ASSERT_EQ(ship->life, 0);
        ASSERT_EQ(letters_of_colour(COLOUR_RED), 8);
        sums[f1] = play_checksum();
    }
    EXPECT_EQ(sums[0], sums[1]);
}

// end_game clears the hostiles but lets shots, sparks, letters, enemy
// shots and bonuses live on; the shield circle stays until the next
// round's first draw erases it.
TEST_F(GameTest, EndGameClearsOnlyTheHostiles) {
    start_round();
    ship->x = 3000;
    ship->y = 3000;
    hold_key(INPUT_KEY_SPACE);
    run_frames(1);
    hold_key(INPUT_KEY_SPACE, false);
    ASSERT_GT(count_colour_near(3000, 3000, 12, COLOUR_GREEN), 0);
    add_object(&seekers, -3000, 0, 96, 1);
    add_object(&gunships, 3000, -3000, 256, 1);
    add_object(&enemy_shots, 6000, 0, 8, 30);
    add_object(&bonuses, -6000, 0, 1, 100);
    game.hostiles_left += 2;
    game.score          = 900;
    const int shots     = list_length(ship_shots);
    const int letters_n = list_length(letters);
    const int sparks_n  = list_length(sparks);

    end_game(MSG_NONE);
    EXPECT_EQ(ship->life, 0);
    EXPECT_EQ(ship->colour, COLOUR_WHITE);
    EXPECT_EQ(count_colour_near(ship->drawn[0].x, ship->drawn[0].y, 10, COLOUR_WHITE), 0)
        << "the ship is erased";
    EXPECT_EQ(ship_state.shield.colour, 0);
    EXPECT_EQ(game.hostiles_left, 0);
    for (const ObjectList *list : {&rocks, &seekers, &swarms, &gunships})
        EXPECT_EQ(list_length(*list), 0);
    EXPECT_EQ(list_length(ship_shots), shots);
    EXPECT_EQ(list_length(letters), letters_n);
    EXPECT_EQ(list_length(enemy_shots), 1);
    EXPECT_EQ(list_length(bonuses), 1);
    EXPECT_GT(list_length(sparks), sparks_n);
    EXPECT_EQ(game.score, 900);
    EXPECT_EQ(game.level, 1);
    EXPECT_GT(count_colour_near(3000, 3000, 12, COLOUR_GREEN), 0) << "circle left on the screen";
    EXPECT_EQ(records_accounted_for(), POOL_SIZE);

    start_round();
    update_ship_shield();
    update_ship_flight();
    EXPECT_EQ(count_colour_near(3000, 3000, 12, COLOUR_GREEN), 0);
    EXPECT_GT(count_colour_near(0, 0, 12, COLOUR_GREEN), 0);
}

// The ship moves and fires before the hostiles are tested: a rock just
// ahead is hit by the volley of the same frame.
TEST_F(GameTest, ShotsMeetHostilesInTheFrameTheyAreFired) {
    ready_ship();
    add_rock(-6000, -6000, 6);
    add_rock(0, 400, 3);
    hold_key(INPUT_KEY_SPACE);
    run_frames(1);
    EXPECT_EQ(game.score, 300);
    EXPECT_EQ(list_length(rocks), 1);
}

// The last hostile falling during "GET READY" gets no "LEVEL" message, but
// the end of "GET READY" still starts the next level.
TEST_F(GameTest, LevelClearedDuringGetReady) {
    ready_ship(3);
    add_rock(4000, 4000, 3);
    add_shot(4000, 4000);
    add_rock(0, 0, 3); // on the ship, and first in the list
    run_frames(1);
    EXPECT_EQ(ship->life, -2);
    EXPECT_EQ(game.hostiles_left, 0);
    EXPECT_EQ(letters_of_colour(COLOUR_BLUE), 8); // "GET READY" only
    EXPECT_EQ(list_length(letters), 8);
    run_frames(59);
    EXPECT_EQ(ship->life, 2);
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(list_length(rocks), 7);
}

// Pausing during a message does not stop its countdown; when it ends the
// game runs again, with paused clear.
TEST_F(GameTest, PauseDuringAMessage) {
    start_round();
    run_frames(1);
    show_message(MSG_GET_READY);
    set_paused(1);
    std::vector<std::pair<std::int32_t, std::int32_t>> at;
    for (const Object *r = rocks.head; r; r = r->next)
        at.emplace_back(r->x, r->y);
    run_frames(59);
    EXPECT_EQ(play.message_timer, 1);
    EXPECT_EQ(play.paused, 1);
    std::size_t i = 0;
    for (const Object *r = rocks.head; r; r = r->next, i++)
        EXPECT_EQ(std::make_pair(r->x, r->y), at[i]) << "nothing moves while paused";
    run_frames(1);
    EXPECT_EQ(play.message_active, 0);
    EXPECT_EQ(play.paused, 0);
    run_frames(1);
    i          = 0;
    bool moved = false;
    for (const Object *r = rocks.head; r; r = r->next, i++)
        moved = moved || std::make_pair(r->x, r->y) != at[i];
    EXPECT_TRUE(moved);
}

class GameSound : public GameSoundTest {};

// Channel plan: the title on 3 and 4, the extra life on 5; the guns on 0
// and a rock's explosion on 2 in one frame.
TEST_F(GameSound, Channels) {
    start_round();
    EXPECT_EQ(sound_on(3), SOUND_TITLE);
    EXPECT_EQ(sound_on(4), SOUND_TITLE);

    quiet_channels();
    game.score = 100001;
    update_status();
    EXPECT_EQ(sound_on(5), SOUND_BONUSGOT);

    quiet_channels();
    drain_list(&rocks, true);
    ship_state.spawn_shield_timer = 0;
    add_rock(-6000, -6000, 6);
    add_rock(0, 400, 3);
    hold_key(INPUT_KEY_SPACE);
    run_frames(1);
    EXPECT_EQ(sound_on(0), SOUND_PSHOT);
    EXPECT_EQ(sound_on(2), SOUND_EXPLODE);
}

// A game in progress with the ship flying far from everything, for the
// rounds that rocks end.
class RoundWithRocks : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        ready_ship();
        ship->x = -7000; // out of every box unless a test moves it
        ship->y = -7000;
    }
};

// The last rock shot with no enemy ship left ends the level; nothing is
// spawned until the next level's rocks arrive 60 frames later.
TEST_F(RoundWithRocks, LastRockEndsTheLevel) {
    add_rock(3000, -3000, 3);
    add_shot(3000, -3000, 64, 10);
    spawn_clocks.wait[KIND_SEEKER] = spawn_clocks.wait[KIND_SWARM] = spawn_clocks.wait[KIND_GUNSHIP] =
        spawn_clocks.wait[KIND_BONUS]                              = 0;
    run_frames(1);
    EXPECT_EQ(game.hostiles_left, 0);
    EXPECT_EQ(play.message_active, 1);
    EXPECT_EQ(letters_of_colour(COLOUR_BLUE), 6); // "LEVEL 2"
    run_frames(58);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(list_length(seekers) + list_length(swarms) + list_length(gunships) + list_length(bonuses), 0);
    EXPECT_EQ(spawn_clocks.wait[KIND_SEEKER], 0);
    EXPECT_EQ(spawn_clocks.wait[KIND_SWARM], 0);
    EXPECT_EQ(spawn_clocks.wait[KIND_GUNSHIP], 0);
    EXPECT_EQ(spawn_clocks.wait[KIND_BONUS], 0);
    run_frames(1);
    EXPECT_EQ(game.level, 2);
    EXPECT_EQ(list_length(rocks), 7);
    EXPECT_EQ(game.hostiles_left, 7);
}

// Rocks move first and are tested at their new position.
// A ship destroyed by a rock waits out "GET READY" and comes back at the
// centre with the lives it kept; the rocks left stay, no new ones come.
TEST_F(RoundWithRocks, DestroyedShipComesBack) {
    ship->x    = 2000;
    ship->y    = 0;
    ship->dx   = 30;
    ship->life = 2;
    add_rock(-5000, -5000, 6);
    add_rock(2000, 0, 4);
    run_frames(1);
    ASSERT_EQ(ship->life, -1);
    const int left = game.hostiles_left;
    hold_control(CTRL_FIRE);
    run_frames(58);
    EXPECT_EQ(ship->life, -1);
    EXPECT_EQ(list_length(ship_shots), 0);
    run_frames(1);
    EXPECT_EQ(ship->life, 1);
    EXPECT_EQ(ship->x, 0);
    EXPECT_EQ(ship->y, 0);
    EXPECT_EQ(ship->dx, 0);
    EXPECT_EQ(ship->angle, 64);
    EXPECT_EQ(ship_state.spawn_shield_timer, 30);
    EXPECT_EQ(game.level, 1);
    EXPECT_EQ(game.hostiles_left, left);
}

// A game's end clears the hostiles without killing them: the count is set
// to 0 and none of them bursts (only the ship does), where a smart bomb on
// the same hostiles counts each one down and shatters it.
TEST_F(GameTest, EndGameClearsWithoutKilling) {
    for (bool bomb : {false, true}) {
        SCOPED_TRACE(bomb ? "bomb" : "end_game");
        fresh_game();
        ready_ship(3);
        add_object(&seekers, 3000, 3000, 96, 2);
        add_object(&gunships, -3000, 3000, 256, 2);
        game.hostiles_left = 2;
        if (bomb) {
            ship_state.bomb_timer = 1;
            update_smart_bomb();
        } else {
            end_game(MSG_GAME_OVER);
        }
        EXPECT_EQ(game.hostiles_left, 0);
        EXPECT_EQ(list_length(seekers) + list_length(gunships), 0);
        EXPECT_EQ(letters_text(), bomb ? "LEVEL 2" : "GAME OVER");
        EXPECT_EQ(count_with(sparks, 2, COLOUR_MAGENTA) > 0, bomb) << "debris of the hostiles";
        EXPECT_EQ(records_accounted_for(), POOL_SIZE);
    }
}

} // namespace

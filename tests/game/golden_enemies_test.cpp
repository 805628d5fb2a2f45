// Golden runs: a fixed seed and a scripted player through the real frame
// loop, long enough that every enemy kind and bonuses spawn, are shot and
// die. The checksums pin the whole behaviour; the counts along the way
// prove the run covers what it claims.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "game/flow.h"
#include "gfx/screen.h"
#include "hostiles/bonuses.h"
#include "hostiles/gunships.h"
#include "hostiles/hits.h"
#include "hostiles/seekers.h"
#include "hostiles/swarms.h"
#include "support/game_fixture.h"
#include "world/letters.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/state.h"

namespace {

enum Kind { SEEKER, SWARM, GUNSHIP, BONUS, KINDS };
ObjectList *const KIND_LISTS[KINDS] = {&seekers, &swarms, &gunships, &bonuses};
const char *const KIND_NAMES[KINDS] = {"seekers", "swarms", "gunships", "bonuses"};

struct Seen {
    const Object *record;
    std::int32_t x, y, life, counter;
};

// What the run did, kind by kind.
struct Tally {
    int spawned[KINDS]   = {};
    int shot_down[KINDS] = {}; // left play far from the ship, not by a split or burn-out
    int gone[KINDS]      = {}; // left play in any way
    int enemy_shots      = 0;
    int enemy_shots_gone = 0;
    int games            = 1;
    int bombs_went_off   = 0; // smart bombs that destroyed at least one enemy ship
};

std::vector<Seen> snapshot(const ObjectList &list) {
    std::vector<Seen> seen;
    for (const Object *obj = list.head; obj; obj = obj->next)
        seen.push_back(Seen{obj, obj->x, obj->y, obj->life, obj->counter});
    return seen;
}

bool in_list(const ObjectList &list, const Object *record) {
    for (const Object *obj = list.head; obj; obj = obj->next)
        if (obj == record) return true;
    return false;
}

// A ship shot spent in this frame (life 1) close to where the object was.
bool spent_shot_near(const Seen &s) {
    for (const Object *shot = ship_shots.head; shot; shot = shot->next)
        if (shot->life == 1 && std::abs(shot->x - s.x) < 1200 && std::abs(shot->y - s.y) < 1200) return true;
    return false;
}

// The scripted player: always firing, turning left in bursts, thrusting
// now and then, the shield in short presses; the bombing player also drops
// a smart bomb every 250 frames while it has one.
void script(int frame, bool bombing) {
    hold_key(INPUT_KEY_SPACE, true);
    hold_key(INPUT_KEY_LEFT, (frame / 18) % 3 == 0);
    hold_key(INPUT_KEY_RIGHT, (frame / 97) % 7 == 3);
    hold_key(INPUT_KEY_UP, (frame / 30) % 5 == 2);
    hold_key(INPUT_KEY_TAB, frame % 211 < 6);
    hold_key(INPUT_KEY_S, bombing && frame % 250 == 120);
}

// Runs `frames` frames of the script from a fresh world, tallying, and
// collects the world checksum every 1000 frames. Every new game is lifted
// to min_level at once, so that the enemies come with that level's
// strengths.
Tally run_golden(std::uint32_t seed, int frames, std::int32_t min_level,
                 std::vector<std::uint64_t> &checksums, bool bombing = false) {
    fresh_game(seed);
    start_round();
    game.level = std::max(game.level, min_level);
    Tally tally;
    std::int32_t *const timers[KINDS] = {&spawn_clocks.wait[KIND_SEEKER], &spawn_clocks.wait[KIND_SWARM],
                                         &spawn_clocks.wait[KIND_GUNSHIP], &spawn_clocks.wait[KIND_BONUS]};
    for (int frame = 0; frame < frames; frame++) {
        script(frame, bombing);
        std::vector<Seen> before[KINDS];
        for (int k = 0; k < KINDS; k++)
            before[k] = snapshot(*KIND_LISTS[k]);
        const std::vector<Seen> shots_before = snapshot(enemy_shots);
        std::int32_t timers_before[KINDS];
        for (int k = 0; k < KINDS; k++)
            timers_before[k] = *timers[k];
        const std::int32_t ship_x = ship->x, ship_y = ship->y, lives = ship->life;
        const std::int32_t level_before = game.level;
        const bool bomb_goes_off        = ship_state.bomb_timer == 1 && ship->life > 0;
        const int enemy_ships           = list_length(seekers) + list_length(swarms) + list_length(gunships);

        run_frames(1);

        if (game.level < level_before) tally.games++;
        if (bomb_goes_off && enemy_ships > 0 &&
            list_length(seekers) + list_length(swarms) + list_length(gunships) == 0)
            tally.bombs_went_off++;
        game.level         = std::max(game.level, min_level);
        const bool cleared = ship->life <= 0 || lives <= 0; // end_game, or nothing flying to hit
        for (int k = 0; k < KINDS; k++) {
            if (*timers[k] > timers_before[k] && list_length(*KIND_LISTS[k]) > 0) tally.spawned[k]++;
            for (const Seen &s : before[k]) {
                if (in_list(*KIND_LISTS[k], s.record)) continue;
                tally.gone[k]++;
                const bool near  = std::abs(s.x - ship_x) < 1500 && std::abs(s.y - ship_y) < 1500;
                const bool split = k == SWARM && s.life == 0;
                const bool burnt = k == BONUS && s.life == 1 && s.counter <= 1;
                if (!cleared && !near && !split && !burnt && spent_shot_near(s)) tally.shot_down[k]++;
            }
        }
        for (const Seen &s : shots_before)
            if (!in_list(enemy_shots, s.record)) tally.enemy_shots_gone++;
        for (const Object *e = enemy_shots.head; e; e = e->next) {
            bool old_shot = false;
            for (const Seen &s : shots_before)
                old_shot = old_shot || s.record == e;
            if (!old_shot) tally.enemy_shots++;
        }

        if ((frame + 1) % 1000 == 0) checksums.push_back(play_checksum());
        EXPECT_EQ(records_accounted_for(), POOL_SIZE) << "frame " << frame;
    }
    release_all_keys();
    return tally;
}

// The run's figures, printed when a checksum no longer matches so that a
// deliberate change can be recorded.
void print_tally(const Tally &t, const std::vector<std::uint64_t> &sums) {
    for (int k = 0; k < KINDS; k++)
        std::printf("%s: spawned %d, shot down %d, gone %d\n", KIND_NAMES[k], t.spawned[k], t.shot_down[k],
                    t.gone[k]);
    std::printf("enemy shots: fired %d, gone %d; games %d; bombs %d; score %d, level %d\n", t.enemy_shots,
                t.enemy_shots_gone, t.games, t.bombs_went_off, game.score, game.level);
    for (std::size_t i = 0; i < sums.size(); i++)
        std::printf("checksum after %zu frames: 0x%016llxull\n", (i + 1) * 1000,
                    static_cast<unsigned long long>(sums[i]));
    std::printf("screen: 0x%016llxull\n", static_cast<unsigned long long>(surface_checksum(screen)));
}

constexpr int GOLDEN_FRAMES = 8000;

struct Golden {
    const char *name;
    std::uint32_t seed;
    std::int32_t min_level;
    std::uint64_t at_2000, at_5000, at_8000, screen;
    bool bombing = false;
};

void check_golden(const Golden &g) {
    std::vector<std::uint64_t> sums;
    const Tally t = run_golden(g.seed, GOLDEN_FRAMES, g.min_level, sums, g.bombing);
    if (g.bombing) {
        EXPECT_GT(t.bombs_went_off, 1);
    }
    for (int k = 0; k < KINDS; k++) {
        EXPECT_GT(t.spawned[k], 0) << KIND_NAMES[k];
        EXPECT_GT(t.shot_down[k], 0) << KIND_NAMES[k];
        EXPECT_GT(t.gone[k], 0) << KIND_NAMES[k];
    }
    EXPECT_GT(t.enemy_shots, 0);
    EXPECT_GT(t.enemy_shots_gone, 0);
    EXPECT_GT(t.games, 1);
    ASSERT_EQ(sums.size(), 8u);
    const bool same = sums[1] == g.at_2000 && sums[4] == g.at_5000 && sums[7] == g.at_8000 &&
                      surface_checksum(screen) == g.screen;
    EXPECT_TRUE(same) << "the run no longer matches its recording";
    if (!same || ::testing::Test::HasFailure()) print_tally(t, sums);
}

// The run's name where a failure names its parameter.
void PrintTo(const Golden &g, std::ostream *os) {
    *os << g.name;
}

class HostilesGolden : public GameTest, public ::testing::WithParamInterface<Golden> {};

TEST_P(HostilesGolden, MatchesItsRecording) {
    check_golden(GetParam());
}

// The same seed and script give the same run twice in one process, on a
// fresh screen: nothing of one game leaks into the next but what the reset
// of play sets.
TEST_P(HostilesGolden, RepeatsExactly) {
    const Golden &g = GetParam();
    std::vector<std::uint64_t> first, second;
    run_golden(g.seed, GOLDEN_FRAMES, g.min_level, first, g.bombing);
    const std::uint64_t screen_first = surface_checksum(screen);
    make_test_screen(480, 480, 32);
    run_golden(g.seed, GOLDEN_FRAMES, g.min_level, second, g.bombing);
    EXPECT_EQ(first, second);
    EXPECT_EQ(surface_checksum(screen), screen_first);
}

// Level 1: single-hit seekers and gunships, swarms of 10, three games.
// Every game lifted to level 5: seekers and gunships of up to 5 hit points,
// swarms of 18. Level 3 with smart bombs: their flashes and kills take
// records and random draws in the same frames as the ship's flame, guns and
// sparks. The world after 2000, 5000 and 8000 frames, then the screen.
// clang-format off
const Golden GOLDENS[] = {
    {"level_one",              20261222u, 1,
     0x630384492bd4aa3full, 0xbc8403064dc707fbull, 0x6118ca9032a32107ull, 0x61eb4406426dfb09ull},
    {"level_five",             777u,      5,
     0x75b047d4f3bd08d5ull, 0xaaada04701608bb0ull, 0x28a2ad290e0c1991ull, 0xc0291733ce15b25aull},
    {"level_three_with_bombs", 99u,       3,
     0xd45163af0f63ec33ull, 0x89dc8fcdfca6631eull, 0xed944ce4acface47ull, 0x8c15e38495065abfull, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Recorded, HostilesGolden, ::testing::ValuesIn(GOLDENS),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

// Determinism: a fixed seed and fixed controls give the same game on every
// run and machine, pinned by checksums of the whole world state.

#include <ostream>
#include <string>

#include "game/flow.h"
#include "support/game_fixture.h"
#include "world/letters.h"
#include "world/objects.h"
#include "world/state.h"

namespace {

// The attract run: no input, the ship sitting at the centre and losing its
// lives again and again, one game after another.
std::uint64_t attract_run(int frames) {
    fresh_game(12345);
    start_round();
    run_frames(frames);
    return play_checksum();
}

// A player who keeps firing, turns left and right in turn and thrusts now
// and then; the run ends while the flame of the last thrust still burns.
std::uint64_t scripted_run(int frames) {
    fresh_game(20240);
    start_round();
    for (int f = 0; f < frames; f++) {
        hold_key(INPUT_KEY_SPACE);
        hold_key(INPUT_KEY_LEFT, f % 60 < 15);
        hold_key(INPUT_KEY_RIGHT, f % 60 >= 30 && f % 60 < 40);
        hold_key(INPUT_KEY_UP, f % 100 < 6);
        run_frames(1);
    }
    release_all_keys();
    return play_checksum();
}

struct GameGolden {
    const char *name;
    std::uint64_t (*run)(int frames);
    int frames;
    std::uint64_t checksum;
};

// The run's name where a failure names its parameter.
void PrintTo(const GameGolden &g, std::ostream *os) {
    *os << g.name;
}

class GameGoldenTest : public GameTest, public ::testing::WithParamInterface<GameGolden> {};

// The run ends with every record in a list, the pool or the ship, and its
// world as recorded. (That a run repeats exactly in one process is checked
// once, on the enemies' recorded runs: they play game after game, with the
// guns, the thrust, the shield and every kind.)
TEST_P(GameGoldenTest, MatchesItsRecording) {
    const GameGolden &g = GetParam();
    EXPECT_EQ(g.run(g.frames), g.checksum);
    EXPECT_EQ(records_accounted_for(), POOL_SIZE);
}

INSTANTIATE_TEST_SUITE_P(
    Recorded, GameGoldenTest,
    ::testing::Values(GameGolden{"attract_5000", attract_run, 5000, 0x44797946939dc5a0ull},
                      GameGolden{"scripted_2004", scripted_run, 2004, 0xf4abab07db3a337eull}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

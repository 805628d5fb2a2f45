// Determinism: a fixed seed and fixed controls give the same game on every
// run and machine, pinned by checksums of the whole world state.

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
    return world_checksum();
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
    return world_checksum();
}

constexpr std::uint64_t ATTRACT_5000  = 0x44797946939dc5a0ull;
constexpr std::uint64_t SCRIPTED_2004 = 0xf4abab07db3a337eull;

TEST_F(GameTest, AttractRunChecksum) {
    const std::uint64_t first = attract_run(5000);
    EXPECT_EQ(records_accounted_for(), POOL_SIZE);
    EXPECT_EQ(attract_run(5000), first) << "the same in a second run";
    EXPECT_EQ(first, ATTRACT_5000);
}

TEST_F(GameTest, ScriptedRunChecksum) {
    const std::uint64_t first = scripted_run(2004);
    EXPECT_EQ(records_accounted_for(), POOL_SIZE);
    EXPECT_EQ(scripted_run(2004), first) << "the same in a second run";
    EXPECT_EQ(first, SCRIPTED_2004);
}

} // namespace

// The attract run, long: 200000 frames of the game with no input, as the
// benchmark mode of the real program and in-process, with every object
// record accounted for at the end.

#include <string>

#include "game/flow.h"
#include "support/game_fixture.h"
#include "support/process.h"
#include "world/letters.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/state.h"

constexpr int SOAK_FRAMES = 200000;

TEST(AttractSoak, BenchmarkModeRunsCleanToItsEnd) {
    const ProcessResult r = run_process({MIROVAST_FIXED_SEED_BINARY, "-s", "-b", std::to_string(SOAK_FRAMES)},
                                        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 600000);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(std::to_string(SOAK_FRAMES) + " frames in"), std::string::npos) << r.out;
    EXPECT_FALSE(sanitizer_reported(r.err)) << r.err;
}

TEST_F(GameTest, AttractSoakKeepsEveryRecord) {
    start_round();
    int games = 0;
    for (int frame = 0; frame < SOAK_FRAMES; frame++) {
        const bool no_game = ship->life == 0;
        run_frames(1);
        if (no_game && ship->life > 0) games++;
        if (frame % 1000 == 999) {
            ASSERT_EQ(records_accounted_for(), POOL_SIZE) << "frame " << frame;
        }
    }
    EXPECT_EQ(records_accounted_for(), POOL_SIZE);
    EXPECT_GT(games, 10) << "the attract run plays game after game";
}

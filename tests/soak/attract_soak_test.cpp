// The attract run, long: 200000 frames of the game with no input, as the
// benchmark mode of the real program and in-process, with every object
// record accounted for every 1000 frames.

#include <string>

#include "game/flow.h"
#include "support/game_fixture.h"
#include "support/process.h"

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
    EXPECT_GT(run_attract(SOAK_FRAMES, 1000), 10) << "the attract run plays game after game";
}

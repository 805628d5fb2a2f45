// The attract run: no input, the ship at the centre losing its lives again
// and again, one game after another.

#include "support/game_fixture.h"
#include "world/game.h"
#include "world/objects.h"

// Every record stays in exactly one list, the pool or the ship.
TEST_F(WorldTest, AttractRunKeepsEveryRecord) {
    start_round();
    EXPECT_EQ(level, 1);
    for (int i = 0; i < 20000; i++) {
        run_frames(1);
        ASSERT_EQ(records_accounted_for(), POOL_SIZE) << "frame " << i;
    }
}

// The attract run: no input, the ship at the centre losing its lives again
// and again, one game after another.

#include "game/flow.h"
#include "hostiles/rocks.h"
#include "support/game_fixture.h"
#include "world/letters.h"
#include "world/objects.h"
#include "world/state.h"

// Every record stays in exactly one list, the pool or the ship, after every
// single frame; the soak run checks ten times as many frames, every 1000.
TEST_F(GameTest, AttractRunKeepsEveryRecord) {
    start_round();
    EXPECT_EQ(game.level, 1);
    EXPECT_GT(run_attract(20000, 1), 10) << "the attract run plays game after game";
}

// Left alone, the game ends and starts again by itself: every game over
// is followed 60 frames later by a new game at level 1 with 3 lives and no
// score.
TEST_F(GameTest, AttractRunPlaysGameAfterGame) {
    start_round();
    int game_overs = 0, new_games = 0;
    int previous = ship->life;
    for (int i = 0; i < 5000; i++) {
        run_frames(1);
        if (previous > 0 && ship->life == 0) {
            game_overs++;
            ASSERT_EQ(play.message_active, 1);
            ASSERT_EQ(play.message_timer, 60);
            ASSERT_EQ(game.hostiles_left, 0);
        }
        if (previous == 0 && ship->life > 0) {
            new_games++;
            ASSERT_EQ(ship->life, 3);
            ASSERT_EQ(game.level, 1);
            ASSERT_EQ(game.score, 0);
            ASSERT_EQ(list_length(rocks), 6);
        }
        previous = ship->life;
    }
    EXPECT_GE(game_overs, 2);
    EXPECT_GE(new_games, game_overs - 1);
}

// A scripted player at levels 1, 16 and 30 for 50000 frames each: turning,
// thrusting, firing, shielding and bombing. Every colour stays in the
// palette, every record is accounted for, and no frame's drawing outgrows
// the list of dirty rectangles.

#include <algorithm>
#include <initializer_list>

#include <cstdio>

#include "game/flow.h"
#include "game/loop.h"
#include "gfx/dirty.h"
#include "gfx/layout.h"
#include "hostiles/bonuses.h"
#include "hostiles/gunships.h"
#include "hostiles/rocks.h"
#include "hostiles/seekers.h"
#include "hostiles/swarms.h"
#include "support/game_fixture.h"
#include "world/letters.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/state.h"

constexpr int SOAK_FRAMES = 50000;

namespace {

// Controls by frame number: a player who never stops doing something.
void script(int f) {
    hold_key(INPUT_KEY_SPACE, f % 7 != 0);
    hold_key(INPUT_KEY_LEFT, f % 90 < 20);
    hold_key(INPUT_KEY_RIGHT, f % 90 >= 50 && f % 90 < 65);
    hold_key(INPUT_KEY_UP, f % 40 < 5);
    hold_key(INPUT_KEY_DOWN, f % 150 >= 100 && f % 150 < 103);
    hold_key(INPUT_KEY_TAB, f % 300 >= 200 && f % 300 < 240);
    hold_key(INPUT_KEY_S, f % 700 == 350);
}

// Points drawn outside the tables' range, mapped by the formula instead.
int points_beyond_tables(const Object &o) {
    int n = 0;
    for (int i = 0; i < o.point_count && o.on_screen; i++)
        n += (o.drawn[i].x < MAP_MIN || o.drawn[i].x > MAP_MAX || o.drawn[i].y < MAP_MIN ||
              o.drawn[i].y > MAP_MAX);
    return n;
}

struct SoakFigures {
    int worst_dirty   = 0;
    int overflows     = 0;
    int beyond_tables = 0;
    int highest_level = 0;
};

// The figures the running frame adds to.
SoakFigures *frame_figures = nullptr;

} // namespace

class ScriptedSoak : public GameTest, public ::testing::WithParamInterface<int> {};

TEST_P(ScriptedSoak, StaysInBounds) {
    const int start_level = GetParam();
    // A game already running, about to begin the chosen level.
    ship->life               = 3;
    game.level               = start_level - 1;
    ship_state.shield_energy = 150;
    ship_state.bombs         = 3;
    start_round();
    ASSERT_EQ(game.level, start_level);

    SoakFigures figures;
    for (int f = 0; f < SOAK_FRAMES; f++) {
        script(f);
        if (game.level < start_level) game.level = start_level; // every new game plays at this level too
        frame_figures = &figures;
        run_frame([] {
            // What the frame is about to present.
            frame_figures->worst_dirty = std::max(frame_figures->worst_dirty, dirty.count);
            frame_figures->overflows += dirty.whole_window;
        });
        ASSERT_LE(figures.worst_dirty, DIRTY_MAX);

        for (const ObjectList *list :
             {&ship_shots, &sparks, &letters, &rocks, &seekers, &swarms, &gunships, &enemy_shots, &bonuses})
            for (const Object *o = list->head; o; o = o->next) {
                ASSERT_LT(o->colour, 16) << "frame " << f;
                figures.beyond_tables += points_beyond_tables(*o);
            }
        ASSERT_LT(ship->colour, 16);
        ASSERT_LT(ship_state.shield.colour, 16);
        if (f % 500 == 499) {
            ASSERT_EQ(records_accounted_for(), POOL_SIZE) << "frame " << f;
        }
        if (game.level > figures.highest_level) figures.highest_level = game.level;
    }
    release_all_keys();
    EXPECT_EQ(records_accounted_for(), POOL_SIZE);
    EXPECT_EQ(figures.overflows, 0) << "the game's own drawing stays within the list";
    RecordProperty("worst_dirty_count", figures.worst_dirty);
    RecordProperty("points_beyond_tables", figures.beyond_tables);
    std::printf("level %d: worst dirty count %d, points drawn beyond the tables %d, highest level %d\n",
                start_level, figures.worst_dirty, figures.beyond_tables, figures.highest_level);
}

INSTANTIATE_TEST_SUITE_P(Levels, ScriptedSoak, ::testing::Values(1, 16, 30));

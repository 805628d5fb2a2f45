// A long run at level 30 through the real frame loop: swarms of 68 members,
// seekers of up to 30 hit points, a pool that runs dry, game after game.
// Every colour stays in the palette, every position in the field, and every
// record in exactly one list, the pool or the ship.

#include <algorithm>

#include "game/flow.h"
#include "hostiles/bonuses.h"
#include "hostiles/gunships.h"
#include "hostiles/hits.h"
#include "hostiles/rocks.h"
#include "hostiles/seekers.h"
#include "hostiles/swarms.h"
#include "support/game_fixture.h"
#include "world/letters.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/state.h"
#include "world/trig.h"

class HostilesStress : public GameTest {};

namespace {

const ObjectList *const ALL_LISTS[] = {&ship_shots, &sparks,   &letters,     &rocks,  &seekers,
                                       &swarms,     &gunships, &enemy_shots, &bonuses};

const ObjectList *const ENEMY_LISTS[] = {&seekers, &swarms, &gunships, &enemy_shots, &bonuses};

// The first object with a colour outside the palette, or an enemy ship,
// enemy shot or bonus outside the wrapped field, or nullptr. (Rock pieces
// and letters may be placed beyond the edge and are wrapped at their first
// move; the enemies are always born inside.)
const Object *out_of_bounds() {
    for (const ObjectList *list : ALL_LISTS)
        for (const Object *obj = list->head; obj; obj = obj->next)
            if (obj->colour > 15) return obj;
    for (const ObjectList *list : ENEMY_LISTS)
        for (const Object *obj = list->head; obj; obj = obj->next)
            if (obj->x < -WORLD_LIMIT || obj->x > WORLD_LIMIT || obj->y < -WORLD_LIMIT ||
                obj->y > WORLD_LIMIT)
                return obj;
    return ship->colour > 15 ? ship : nullptr;
}

} // namespace

TEST_F(HostilesStress, LevelThirtyForTwentyThousandFrames) {
    start_round();
    game.level                     = 30;
    spawn_clocks.wait[KIND_SEEKER] = spawn_clocks.wait[KIND_SWARM] = spawn_clocks.wait[KIND_GUNSHIP] =
        spawn_clocks.wait[KIND_BONUS]                              = 50;

    int spawns[4]                 = {};
    int max_hit_points            = 0;
    int max_members               = 0;
    int dry_frames                = 0;
    int games                     = 1;
    int levels_cleared            = 0;
    int most_enemies              = 0;
    int top_level                 = 0;
    std::int32_t *const timers[4] = {&spawn_clocks.wait[KIND_SEEKER], &spawn_clocks.wait[KIND_SWARM],
                                     &spawn_clocks.wait[KIND_GUNSHIP], &spawn_clocks.wait[KIND_BONUS]};

    for (int frame = 0; frame < 20000; frame++) {
        hold_key(INPUT_KEY_SPACE, true);
        hold_key(INPUT_KEY_LEFT, (frame / 25) % 3 == 0);
        hold_key(INPUT_KEY_UP, (frame / 40) % 4 == 1);
        std::int32_t before[4];
        for (int k = 0; k < 4; k++)
            before[k] = *timers[k];
        const std::int32_t level_before = game.level;

        run_frames(1);

        if (game.level < level_before) games++;
        if (game.level > level_before && level_before >= 30) levels_cleared++;
        if (game.level < 30) game.level = 30; // a new game starts at level 1: keep the strengths of level 30
        // In the second half the ship is kept in lives and guns, and enemy
        // ships come every 100 frames, so that the crowd grows until the
        // pool runs dry.
        if (frame >= 10000) {
            if (ship->life > 0 && ship->life < 3) ship->life = 3;
            if (ship->life < 0 && ship->life > -3) ship->life = -3;
            ship_state.cannons = 3;
            if (frame % 100 == 0)
                for (std::int32_t *timer : {&spawn_clocks.wait[KIND_SEEKER], &spawn_clocks.wait[KIND_SWARM],
                                            &spawn_clocks.wait[KIND_GUNSHIP]})
                    *timer = std::min(*timer, 0);
        }
        top_level = std::max(top_level, static_cast<int>(game.level));
        for (int k = 0; k < 4; k++)
            if (*timers[k] > before[k]) spawns[k]++;
        for (const Object *s = seekers.head; s; s = s->next)
            max_hit_points = std::max(max_hit_points, static_cast<int>(s->life));
        for (const Object *w = swarms.head; w; w = w->next)
            max_members = std::max(max_members, static_cast<int>(w->life));
        if (!object_pool.head) dry_frames++;
        most_enemies =
            std::max(most_enemies, list_length(seekers) + list_length(swarms) + list_length(gunships));

        const Object *bad = out_of_bounds();
        ASSERT_EQ(bad, nullptr) << "frame " << frame << ": colour " << int(bad->colour) << " at " << bad->x
                                << ", " << bad->y;
        ASSERT_EQ(records_accounted_for(), POOL_SIZE) << "frame " << frame;
    }

    // The run really went where it was meant to.
    EXPECT_GT(spawns[0], 10);
    EXPECT_GT(spawns[1], 5);
    EXPECT_GT(spawns[2], 5);
    EXPECT_GT(spawns[3], 5);
    EXPECT_EQ(max_members, 68);
    EXPECT_GT(max_hit_points, 15);
    EXPECT_LE(max_hit_points, top_level);
    EXPECT_GT(dry_frames, 0);
    std::printf(
        "spawn attempts: seekers %d, swarms %d, gunships %d, bonuses %d; strongest seeker %d; "
        "frames with the pool empty %d; games %d; levels cleared %d; top level %d; most enemy ships %d\n",
        spawns[0], spawns[1], spawns[2], spawns[3], max_hit_points, dry_frames, games, levels_cleared,
        top_level, most_enemies);
}

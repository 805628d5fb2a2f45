// Bonus stars: they home in on the ship, step down through their kinds and
// burn out, and give something when the flying ship collects them.

#include "hostiles/bonuses.h"

#include <cstdio>

#include "gfx/screen.h"
#include "hostiles/hits.h"
#include "hostiles/kinds.h"
#include "hostiles/seekers.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/ship.h"
#include "world/state.h"

ObjectList bonuses;

static constexpr const KindInfo &BONUS = KIND_INFO[KIND_BONUS];

// A new bonus of a random kind on the bottom edge.
void spawn_bonus() {
    Object *bonus = take_object();
    if (!bonus) return;
    play_cue(BONUS.arrive);
    enter_at_bottom_edge(bonus);
    bonus->spin    = rnd(2) != 0 ? 12 : -12;
    bonus->life    = BONUS_POINTS + rnd(BONUS_KINDS); // each kind as likely
    bonus->counter = rnd_span(BONUS.first_beat);
    give_body(bonus, BONUS, 0);
    launch_along_heading(bonus);
    join_play(bonus, BONUS);
}

// What a bonus of this kind gives the flying ship, announced below it.
static void collect(std::int32_t kind) {
    switch (kind) {
    case BONUS_POINTS: {
        game.score += 1000 * game.level;
        char text[16];
        std::snprintf(text, sizeof text, "%d", 1000 * game.level);
        announce(text);
        break;
    }
    case BONUS_SHIELD:
        ship_state.spawn_shield_timer = 30;
        ship_state.shield.colour      = COLOUR_GREEN;
        ship_state.shield_energy += 50;
        announce("EXTRA SHIELD");
        break;
    case BONUS_BOMB:
        ship_state.bombs += 1;
        announce("EXTRA BOMB");
        break;
    case BONUS_LIFE:
        award_extra_life();
        break;
    case BONUS_CANNON:
        if (ship_state.cannons < 3) {
            announce("EXTRA CANNON");
            ship_state.cannons += 1;
            break;
        }
        [[fallthrough]]; // with three cannons it gives range instead
    case BONUS_RANGE:
        ship_state.gun_range =
            static_cast<float>(static_cast<double>(ship_state.gun_range) + (1 + rnd(3)) * 0.1);
        announce("INCREASED GUN RANGE");
        break;
    default:
        break;
    }
}

// A bonus leaves play in a burst, with the sound of how it went.
static void bonus_ends(Object *bonus, const SoundCue &cue) {
    bonus->life = 0;
    end_in_burst(bonus, BONUS, cue);
}

// One frame of bonus spawning and of every bonus.
void update_bonuses() {
    run_spawn_clock(KIND_BONUS, spawn_bonus);

    for (Object *bonus = bonuses.head, *next; bonus; bonus = next) {
        next                = bonus->next;
        const Encounter met = meet_ship_or_shot(bonus, BONUS);
        if (met == MET_SHIP) {
            // A ship that is not flying uses the bonus up for nothing.
            if (ship->life > 0) collect(bonus->life);
            bonus_ends(bonus, BONUS.pickup);
            continue;
        }
        if (met == MET_SHOT) {
            bonus_ends(bonus, BONUS.death);
            continue;
        }
        bonus->counter -= 1;
        if (bonus->counter <= 0) {
            bonus->life -= 1;
            bonus->counter = rnd_span(BONUS.beat);
            if (bonus->life == 0) {
                bonus_ends(bonus, BONUS.death);
                continue;
            }
        }
        home_on_ship(bonus);
        move_and_draw(bonus);
    }
}

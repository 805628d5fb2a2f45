// Bonus stars: they home in on the ship, step down through their kinds and
// burn out, and give something when the flying ship collects them.

#include "hostiles/bonuses.h"

#include <cstdio>

#include "gfx/screen.h"
#include "hostiles/hits.h"
#include "hostiles/seekers.h"
#include "platform/sound.h"
#include "world/explode.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/ship.h"
#include "world/state.h"
#include "world/trig.h"

constexpr std::int32_t BONUS_BOX    = 150;
constexpr std::int32_t BONUS_PERIOD = 1000;

// clang-format off
static constexpr ShapePoint BONUS_SHAPE[6] = {{0, 150}, {102, 150}, {205, 150}, {51, 150}, {154, 150}, {0, 150}};
// clang-format on

// A new bonus of a random kind on the bottom edge.
void spawn_bonus() {
    Object *bonus = take_object();
    if (!bonus) return;
    play_sound(CHANNEL_ALERTS, SOUND_NEWBONUS);
    enter_at_bottom_edge(bonus);
    bonus->spin        = rnd(2) != 0 ? 12 : -12;
    bonus->life        = 1 + rnd(6);
    bonus->counter     = 64 + rnd(128);
    bonus->mass        = 1;
    bonus->colour      = COLOUR_YELLOW;
    bonus->point_count = 6;
    for (int i = 0; i < 6; i++)
        bonus->shape[i] = BONUS_SHAPE[i];
    launch_along_heading(bonus);
    list_push_front(&bonuses, bonus);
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
static void bonus_ends(Object *bonus, int sound) {
    bonus->life = 0;
    shatter(bonus);
    play_sound(CHANNEL_HITS, sound);
    end_object(&bonuses, bonus);
}

// One frame of bonus spawning and of every bonus.
void update_bonuses() {
    if (spawn_due(&spawn_clocks.bonus_timer)) {
        spawn_bonus();
        spawn_clocks.bonus_timer = BONUS_PERIOD;
    }

    for (Object *bonus = bonuses.head, *next; bonus; bonus = next) {
        next = bonus->next;
        if (ship_in_box(bonus, BONUS_BOX)) {
            // A ship that is not flying uses the bonus up for nothing.
            if (ship->life > 0) collect(bonus->life);
            bonus_ends(bonus, SOUND_BONUSGOT);
            continue;
        }
        if (find_shot_hit(bonus, BONUS_BOX)) {
            bonus_ends(bonus, SOUND_EXPLODE);
            continue;
        }
        bonus->counter -= 1;
        if (bonus->counter <= 0) {
            bonus->life -= 1;
            bonus->counter = 64 + rnd(128);
            if (bonus->life == 0) {
                bonus_ends(bonus, SOUND_EXPLODE);
                continue;
            }
        }
        home_on_ship(bonus);
        move_and_draw(bonus);
    }
}

// Gunships, which thrust without pause and fire in rapid succession, and
// the short-lived shots they fire.

#include "hostiles/gunships.h"

#include "gfx/screen.h"
#include "hostiles/hits.h"
#include "platform/sound.h"
#include "world/explode.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/state.h"
#include "world/trig.h"

constexpr std::int32_t GUNSHIP_BOX    = 200;
constexpr std::int32_t ENEMY_SHOT_BOX = 200;

// clang-format off
static constexpr ShapePoint GUNSHIP_SHAPE[8] = {
    {160, 150}, {0, 250}, {192, 30}, {64, 30}, {0, 250}, {96, 150}, {128, 150}, {160, 150},
};
static constexpr ShapePoint ENEMY_SHOT_SHAPE[2] = {{128, 50}, {0, 50}};
// clang-format on

// A new gunship on the bottom edge, launched in a random direction.
void spawn_gunship() {
    Object *gunship = take_object();
    if (!gunship) return;
    play_sound(CHANNEL_ALERTS, SOUND_NEWBAD);
    enter_at_bottom_edge(gunship);
    gunship->mass        = 256;
    gunship->spin        = 0;
    gunship->life        = 1 + rnd(game.level);
    gunship->counter     = 2 + rnd(10);
    gunship->colour      = COLOUR_CYAN;
    gunship->point_count = 8;
    for (int i = 0; i < 8; i++)
        gunship->shape[i] = GUNSHIP_SHAPE[i];
    launch_along_heading(gunship);
    list_push_front(&gunships, gunship);
    game.hostiles_left += 1;
}

// One shot roughly along the gunship's heading; one draw gives both its
// life and its muzzle speed, so a faster shot also lives longer.
void fire_enemy_shot(const Object *gunship) {
    Object *shot = take_object();
    if (!shot) return;
    play_sound(CHANNEL_ENEMY_FIRE, SOUND_BSHOT);
    shot->x              = gunship->x;
    shot->y              = gunship->y;
    shot->dx             = gunship->dx;
    shot->dy             = gunship->dy;
    shot->mass           = 8;
    shot->angle          = gunship->angle - 2 + rnd(5);
    shot->spin           = rnd(2) != 0 ? 10 : -10;
    const std::int32_t b = rnd(8);
    shot->colour         = COLOUR_GREEN;
    shot->point_count    = 2;
    shot->shape[0]       = ENEMY_SHOT_SHAPE[0];
    shot->shape[1]       = ENEMY_SHOT_SHAPE[1];
    shot->life           = 16 + b;
    shot->dx += polar_x(216 + b, shot->angle);
    shot->dy += polar_y(216 + b, shot->angle);
    list_push_front(&enemy_shots, shot);
}

// A gunship leaves play in a burst of its full colour.
static void gunship_dies(Object *gunship) {
    remove_hostile();
    gunship->colour = COLOUR_CYAN;
    shatter(gunship);
    play_sound(CHANNEL_HITS, SOUND_EXPLODE2);
    end_object(&gunships, gunship);
}

// One frame of gunship spawning and of every gunship.
void update_gunships() {
    if (spawn_due(&spawn_clocks.gunship_timer)) {
        spawn_gunship();
        spawn_clocks.gunship_timer = 1000 + rnd(1000) - 8 * game.level;
    }

    for (Object *gunship = gunships.head, *next; gunship; gunship = next) {
        next = gunship->next;
        if (ship_in_box(gunship, GUNSHIP_BOX)) {
            collide_with_ship(gunship, CONTACT_ENEMY);
            gunship->life -= 1;
            if (gunship->life < 1) {
                gunship_dies(gunship);
                continue;
            }
            if (gunship->life == 1) {
                gunship->colour = COLOUR_DARK_CYAN;
                play_sound(CHANNEL_HITS, SOUND_BWOUND);
            }
        } else if (find_shot_hit(gunship, GUNSHIP_BOX)) {
            game.score += 1000 * gunship->life;
            gunship->life -= 1;
            if (gunship->life < 1) {
                gunship_dies(gunship);
                continue;
            }
            if (gunship->life == 1) gunship->colour = COLOUR_DARK_CYAN;
            make_sparks(gunship);
            play_sound(CHANNEL_HITS, SOUND_BWOUND);
        }

        // Thrust along the heading against a drag of one sixteenth.
        gunship->dx += polar_x(8, gunship->angle);
        gunship->dy += polar_y(8, gunship->angle);
        gunship->dx -= gunship->dx / 16;
        gunship->dy -= gunship->dy / 16;

        gunship->counter -= 1;
        if (gunship->counter <= 0) {
            gunship->counter = rnd(10);
            gunship->spin    = -5 + rnd(11);
            fire_enemy_shot(gunship);
        }
        move_and_draw(gunship);
    }
}

// One frame of every enemy shot: a touch costs the ship a life and ends
// the shot; otherwise it ages, dims for its last 7 frames, and ends.
void update_enemy_shots() {
    for (Object *shot = enemy_shots.head, *next; shot; shot = next) {
        next = shot->next;
        if (ship_in_box(shot, ENEMY_SHOT_BOX)) {
            collide_with_ship(shot, CONTACT_SHOT);
            shot->life = 1;
        }
        shot->life -= 1;
        if (shot->life == 0) {
            end_object(&enemy_shots, shot);
            move_and_draw(shot);
            continue;
        }
        if (shot->life == 7) shot->colour = COLOUR_DARK_GREEN;
        move_and_draw(shot);
    }
}

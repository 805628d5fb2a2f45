// Seekers: enemy ships that home in on the ship and weaken with each hit.

#include "hostiles/seekers.h"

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

constexpr std::int32_t SEEKER_BOX = 150;

// clang-format off
static constexpr ShapePoint SEEKER_SHAPE[5] = {{160, 150}, {224, 100}, {96, 100}, {32, 150}, {160, 150}};
// clang-format on

// A seeker's colour shows its hit points: 15 - hit points, and black for
// 15 or more, so that the colour never leaves the palette.
static std::uint8_t seeker_colour(std::int32_t hit_points) {
    return static_cast<std::uint8_t>(hit_points >= 15 ? 0 : 15 - hit_points);
}

// A new seeker on the bottom edge, launched in a random direction.
void spawn_seeker() {
    Object *seeker = take_object();
    if (!seeker) return;
    play_sound(CHANNEL_ALERTS, SOUND_NEWBAD);
    enter_at_bottom_edge(seeker);
    seeker->spin        = -12;
    seeker->life        = 1 + rnd(game.level);
    seeker->mass        = 32 * seeker->life + 64;
    seeker->point_count = 5;
    seeker->colour      = seeker_colour(seeker->life);
    for (int i = 0; i < 5; i++)
        seeker->shape[i] = SEEKER_SHAPE[i];
    launch_along_heading(seeker);
    list_push_front(&seekers, seeker);
    game.hostiles_left += 1;
}

// The distance to the ship on one axis, halved down to within 16 units.
static std::int32_t homing_pull(std::int32_t distance) {
    while (distance < -16 || distance > 16)
        distance /= 2;
    return distance;
}

// Always heads the direct way, never across the wrap edge.
void home_on_ship(Object *obj) {
    obj->dx = obj->dx + homing_pull(ship->x - obj->x) - obj->dx / 16;
    obj->dy = obj->dy + homing_pull(ship->y - obj->y) - obj->dy / 16;
}

// A seeker leaves play in a burst of debris of its last colour.
static void seeker_dies(Object *seeker) {
    remove_hostile();
    shatter(seeker);
    play_sound(CHANNEL_HITS, SOUND_EXPLODE);
    end_object(&seekers, seeker);
}

// One frame of seeker spawning and of every seeker.
void update_seekers() {
    if (spawn_due(&spawn_clocks.seeker_timer)) {
        spawn_seeker();
        spawn_clocks.seeker_timer = 100 + rnd(900) - 2 * game.level;
    }

    for (Object *seeker = seekers.head, *next; seeker; seeker = next) {
        next = seeker->next;
        if (ship_in_box(seeker, SEEKER_BOX)) {
            collide_with_ship(seeker, CONTACT_ENEMY);
            seeker->life -= 1;
            seeker->colour = seeker_colour(seeker->life);
            if (seeker->life < 1) {
                seeker_dies(seeker);
                continue;
            }
            play_sound(CHANNEL_HITS, SOUND_BWOUND);
        } else if (find_shot_hit(seeker, SEEKER_BOX)) {
            game.score += 500 * seeker->life;
            seeker->life -= 1;
            seeker->colour = seeker_colour(seeker->life);
            if (seeker->life < 1) {
                seeker_dies(seeker);
                continue;
            }
            make_sparks(seeker);
            play_sound(CHANNEL_HITS, SOUND_BWOUND);
        }
        home_on_ship(seeker);
        move_and_draw(seeker);
    }
}

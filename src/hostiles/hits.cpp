// The hit rules every hostile shares.

#include "hostiles/hits.h"

#include "gfx/screen.h"
#include "hostiles/kinds.h"
#include "platform/sound.h"
#include "world/explode.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/ship.h"
#include "world/state.h"
#include "world/trig.h"

// Each clock at its row's first wait.
static constexpr SpawnClocks start_clocks() {
    SpawnClocks clocks = {};
    for (int kind = 0; kind < KIND_COUNT; kind++)
        clocks.wait[kind] = KIND_INFO[kind].clock.first;
    return clocks;
}

constexpr SpawnClocks START_CLOCKS = start_clocks();

SpawnClocks spawn_clocks = START_CLOCKS;

void reset_hostiles() {
    for (const KindInfo &kind : KIND_INFO)
        *kind.list = ObjectList{nullptr, nullptr};
    spawn_clocks = START_CLOCKS;
}

void run_spawn_clock(HostileKind kind, void (*spawn)()) {
    std::int32_t &wait = spawn_clocks.wait[kind];
    if (game.hostiles_left == 0) return;
    wait -= 1;
    if (wait >= 0) return;
    spawn();
    wait = next_spawn_wait(KIND_INFO[kind].clock);
}

void enter_at_bottom_edge(Object *obj) {
    obj->x     = -WORLD_LIMIT + rnd(16984);
    obj->y     = -WORLD_LIMIT;
    obj->dx    = 0;
    obj->dy    = 0;
    obj->angle = rnd(256);
}

void launch_along_heading(Object *obj) {
    obj->dx += polar_x(2 * game.level + 30, obj->angle);
    obj->dy += polar_y(2 * game.level + 30, obj->angle);
}

bool ship_in_box(const Object *obj, std::int32_t h) {
    return in_hit_box(obj->x, obj->y, h, ship->x, ship->y);
}

// Finds the first ship shot inside obj's box, after a quick test against
// the box around all shots. The shot is spent (it ends at its next ageing)
// but may still hit something else later in this frame.
Object *find_shot_hit(const Object *obj, std::int32_t h) {
    const std::int32_t x = obj->x;
    const std::int32_t y = obj->y;
    if (!(x + h >= shot_box.min_x && x - h < shot_box.max_x && y + h >= shot_box.min_y &&
          y - h < shot_box.max_y))
        return nullptr;
    for (Object *shot = ship_shots.head; shot; shot = shot->next) {
        if (in_hit_box(x, y, h, shot->x, shot->y)) {
            shot->life = 1;
            return shot;
        }
    }
    return nullptr;
}

// What a touch between the ship and obj does: the two exchange motion by
// their masses; then the shield destroys obj (a rock is left to break
// itself), or the ship loses a life.
ContactResult collide_with_ship(Object *obj, ContactKind contact) {
    Object *s = ship;
    if (s->life <= 0) return SHIP_UNTOUCHED;

    const std::int32_t m = s->mass + obj->mass;
    const std::int32_t t = s->spin + obj->spin;
    const std::int32_t a = s->dx - obj->dx;
    const std::int32_t b = s->dy - obj->dy;
    obj->spin -= t * s->mass / m;
    s->spin -= t * obj->mass / m;
    obj->dx += a * s->mass / m;
    obj->dy += b * s->mass / m;
    s->dx -= a * obj->mass / m;
    s->dy -= b * obj->mass / m;

    if (ship_state.shield_up) {
        if (contact == CONTACT_ROCK) return SHIP_SHIELDED;
        obj->life = 1;
        shatter(obj);
        play_sound(CHANNEL_ALERTS, SOUND_PHIT);
        make_sparks(s);
        return SHIP_SHIELDED;
    }

    s->life -= 1;
    if (s->life == 0) {
        s->colour = COLOUR_WHITE;
        shatter(s);
        play_sound(CHANNEL_ALERTS, SOUND_EXPLODE2);
        play.game_over_pending = 1;
        return SHIP_LOST;
    }
    s->colour = lives_colour(s->life);
    make_sparks(s);
    play_sound(CHANNEL_ALERTS, SOUND_PHIT);
    return SHIP_HIT;
}

Encounter meet_ship_or_shot(Object *obj, const KindInfo &kind) {
    const std::int32_t h = hit_box(obj, kind);
    if (ship_in_box(obj, h)) {
        if (kind.rams) collide_with_ship(obj, CONTACT_ENEMY);
        return MET_SHIP;
    }
    if (!find_shot_hit(obj, h)) return MET_NOTHING;
    game.score += kind.score * obj->life;
    return MET_SHOT;
}

void join_play(Object *obj, const KindInfo &kind) {
    list_push_front(kind.list, obj);
    if (kind.counted) game.hostiles_left += 1;
}

void kill_hostile(Object *obj) {
    obj->life = 0;
    game.hostiles_left -= 1;
    if (game.hostiles_left <= 0) show_message(MSG_LEVEL);
}

void end_in_burst(Object *obj, const KindInfo &kind, const SoundCue &cue) {
    if (kind.burst_colour != NO_COLOUR) obj->colour = kind.burst_colour;
    shatter(obj);
    play_cue(cue);
    end_object(kind.list, obj);
}

// The helpers that read a kind's row: its sounds, its random spans, its
// spawn clock, its hit box and its body.

#include "hostiles/kinds.h"

#include "world/random.h"
#include "world/state.h"

void play_cue(const SoundCue &cue) {
    if (cue.sound != NO_SOUND) play_sound(cue.channel, cue.sound);
}

std::int32_t rnd_span(const Span &span) {
    return span.base + (span.spread != 0 ? rnd(span.spread) : 0);
}

std::int32_t next_spawn_wait(const SpawnClock &clock) {
    return rnd_span(Span{clock.base, clock.spread}) - clock.level_step * game.level;
}

std::int32_t hit_box(const Object *obj, const KindInfo &kind) {
    return kind.box + kind.box_per_life * obj->life;
}

void give_body(Object *obj, const KindInfo &kind, std::int32_t strength) {
    obj->mass = kind.mass + kind.mass_per_strength * strength;
    if (kind.colour != NO_COLOUR) obj->colour = kind.colour;
    if (!kind.shape) return;
    obj->point_count = kind.point_count;
    for (int i = 0; i < kind.point_count; i++)
        obj->shape[i] = kind.shape[i];
}

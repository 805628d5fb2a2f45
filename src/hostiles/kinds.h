// One row per kind of thing the hostile updaters move: rocks, the three
// enemy ships, enemy shots and bonuses. A row holds the list the kind lives
// in and its update, its hit box, weight and outline, its colours and score,
// the clock that brings it into play and the beat it acts on, and its sounds
// on their channels. Each kind's file reads its own row; what is more than a
// number of the row (hit points from the level, a rock's pieces and outline
// from its size, a swarm's outline from its members) stays code in that file.
//
// A new kind is its enumerator and its row here, at its place in the
// frame's order (with its header's include and its line in the order check
// below), and its own file holding its list, its spawner and its update;
// the frame, the hostiles' reset, the spawn clocks, the smart bomb and a
// game's end take it from the row.
#pragma once

#include <cstdint>

#include "gfx/screen.h"
#include "hostiles/bonuses.h"
#include "hostiles/gunships.h"
#include "hostiles/rocks.h"
#include "hostiles/seekers.h"
#include "hostiles/swarms.h"
#include "platform/sound.h"
#include "world/objects.h"

// The rows of KIND_INFO, in the order the frame updates the kinds (which
// is also the order in which a game's end clears them and the smart bomb
// strikes).
enum HostileKind {
    KIND_ROCK,
    KIND_SEEKER,
    KIND_SWARM,
    KIND_GUNSHIP,
    KIND_ENEMY_SHOT,
    KIND_BONUS,
    KIND_COUNT,
};

// A number drawn as base + rnd(spread); a spread of 0 draws nothing.
struct Span {
    std::int32_t base   = 0;
    std::int32_t spread = 0;
};

// The clock that brings a kind into play: its first wait as the program
// starts, then base + rnd(spread) - level_step * level after every arrival.
struct SpawnClock {
    std::int32_t first      = 0;
    std::int32_t base       = 0;
    std::int32_t spread     = 0;
    std::int32_t level_step = 0;
};

constexpr int NO_SOUND = -1;

// One sample on its mixer channel.
struct SoundCue {
    int channel = CHANNEL_ALERTS;
    int sound   = NO_SOUND;
};

// A colour the row leaves to the code: given at birth by the caller or by
// the hit points; an object without a faded or burst colour keeps its own.
constexpr std::uint8_t NO_COLOUR = 0xff;

// One kind's row. Its hit box is box + box_per_life * life, and its mass at
// birth mass + mass_per_strength * strength (a rock's size, a seeker's hit
// points). Its beat is the wait before each act of its own: a gunship's
// shots, a swarm's split, a bonus's steps down. What a row leaves empty (no
// colour, no sound, no clock) is the code's, or does not happen.
struct KindInfo {
    ObjectList *list               = nullptr;
    void (*update)()               = nullptr; // one frame of it: its clock if any, then each of its objects
    std::int32_t box               = 0;
    std::int32_t box_per_life      = 0;
    std::int32_t mass              = 0;
    std::int32_t mass_per_strength = 0;
    const ShapePoint *shape        = nullptr; // none where its size or members make the outline
    std::uint8_t point_count       = 0;
    std::uint8_t colour            = NO_COLOUR; // at birth
    std::uint8_t faded_colour      = NO_COLOUR; // a gunship's last hit point, a shot's last frames
    std::uint8_t burst_colour      = NO_COLOUR; // its debris when a shot or the ship destroys it
    std::int32_t score             = 0;         // points per unit of life when a shot hits it
    bool counted                   = false;     // in hostiles_left: the level ends when the last goes
    bool bombed                    = false;     // the smart bomb destroys it
    bool rams                      = false;     // it and the ship collide when they touch
    SpawnClock clock               = {};        // none where something else makes it
    Span first_beat                = {};        // at birth
    Span beat                      = {};        // after each act
    SoundCue arrive                = {};        // spawned (an enemy shot: fired)
    SoundCue wound                 = {};        // hit and still in play
    SoundCue death                 = {};        // destroyed by a shot or the ship; a bonus burnt out
    SoundCue pickup                = {};        // collected by the ship
};

// clang-format off
inline constexpr ShapePoint SEEKER_SHAPE[5]     = {{160, 150}, {224, 100}, {96, 100}, {32, 150}, {160, 150}};
inline constexpr ShapePoint GUNSHIP_SHAPE[8]    = {{160, 150}, {0, 250}, {192, 30}, {64, 30}, {0, 250},
                                                   {96, 150}, {128, 150}, {160, 150}};
inline constexpr ShapePoint ENEMY_SHOT_SHAPE[2] = {{128, 50}, {0, 50}}; // a 100-unit line along the heading
inline constexpr ShapePoint BONUS_SHAPE[6]      = {{0, 150}, {102, 150}, {205, 150}, {51, 150}, {154, 150},
                                                   {0, 150}}; // a closed five-pointed star

inline constexpr KindInfo KIND_INFO[KIND_COUNT] = {
    // KIND_ROCK: its life is 100 per unit of size, which is at once its
    // hit box and its score; it breaks into smaller rocks.
    {
        .list              = &rocks,
        .update            = update_rocks,
        .box_per_life      = 1,
        .mass_per_strength = 128,
        .score             = 1,
        .counted           = true,
        .death             = {CHANNEL_ROCKS, SOUND_EXPLODE},
    },
    // KIND_SEEKER: homes in on the ship; its colour shows its hit points.
    {
        .list              = &seekers,
        .update            = update_seekers,
        .box               = 150,
        .mass              = 64,
        .mass_per_strength = 32,
        .shape             = SEEKER_SHAPE,
        .point_count       = 5,
        .score             = 500,
        .counted           = true,
        .bombed            = true,
        .rams              = true,
        .clock             = {.first = 1000, .base = 100, .spread = 900, .level_step = 2},
        .arrive            = {CHANNEL_ALERTS, SOUND_NEWBAD},
        .wound             = {CHANNEL_HITS,   SOUND_BWOUND},
        .death             = {CHANNEL_HITS,   SOUND_EXPLODE},
    },
    // KIND_SWARM: its life is its members; it splits in two after its beat,
    // and one shot or touch destroys all of its members.
    {
        .list              = &swarms,
        .update            = update_swarms,
        .box               = 150,
        .box_per_life      = 10,
        .mass              = 32,
        .colour            = COLOUR_DARK_GREEN,
        .burst_colour      = COLOUR_GREEN,
        .score             = 25,
        .counted           = true,
        .bombed            = true,
        .rams              = true,
        .clock             = {.first = 1000, .base = 1000, .spread = 500, .level_step = 4},
        .first_beat        = {.base = 64, .spread = 64},
        .arrive            = {CHANNEL_ALERTS, SOUND_NEWBAD},
        .death             = {CHANNEL_HITS,   SOUND_SWARMSPLIT},
    },
    // KIND_GUNSHIP: thrusts without pause and fires on its beat.
    {
        .list              = &gunships,
        .update            = update_gunships,
        .box               = 200,
        .mass              = 256,
        .shape             = GUNSHIP_SHAPE,
        .point_count       = 8,
        .colour            = COLOUR_CYAN,
        .faded_colour      = COLOUR_DARK_CYAN,
        .burst_colour      = COLOUR_CYAN,
        .score             = 1000,
        .counted           = true,
        .bombed            = true,
        .rams              = true,
        .clock             = {.first = 200, .base = 1000, .spread = 1000, .level_step = 8},
        .first_beat        = {.base = 2, .spread = 10},
        .beat              = {.base = 0, .spread = 10},
        .arrive            = {CHANNEL_ALERTS, SOUND_NEWBAD},
        .wound             = {CHANNEL_HITS,   SOUND_BWOUND},
        .death             = {CHANNEL_HITS,   SOUND_EXPLODE2},
    },
    // KIND_ENEMY_SHOT: a gunship's shot; it only ages, and only the ship
    // can meet it.
    {
        .list              = &enemy_shots,
        .update            = update_enemy_shots,
        .box               = 200,
        .mass              = 8,
        .shape             = ENEMY_SHOT_SHAPE,
        .point_count       = 2,
        .colour            = COLOUR_GREEN,
        .faded_colour      = COLOUR_DARK_GREEN,
        .arrive            = {CHANNEL_ENEMY_FIRE, SOUND_BSHOT},
    },
    // KIND_BONUS: its life is its bonus kind, which steps down on its beat
    // until it burns out.
    {
        .list              = &bonuses,
        .update            = update_bonuses,
        .box               = 150,
        .mass              = 1,
        .shape             = BONUS_SHAPE,
        .point_count       = 6,
        .colour            = COLOUR_YELLOW,
        .clock             = {.first = 1000, .base = 1000},
        .first_beat        = {.base = 64, .spread = 128},
        .beat              = {.base = 64, .spread = 128},
        .arrive            = {CHANNEL_ALERTS, SOUND_NEWBONUS},
        .death             = {CHANNEL_HITS,   SOUND_EXPLODE},
        .pickup            = {CHANNEL_HITS,   SOUND_BONUSGOT},
    },
};
// clang-format on

// A row in its kind's place, with its kind's list and update.
constexpr bool row_is(HostileKind kind, const ObjectList *list, void (*update)()) {
    return KIND_INFO[kind].list == list && KIND_INFO[kind].update == update;
}
static_assert(row_is(KIND_ROCK, &rocks, update_rocks) && row_is(KIND_SEEKER, &seekers, update_seekers) &&
                  row_is(KIND_SWARM, &swarms, update_swarms) &&
                  row_is(KIND_GUNSHIP, &gunships, update_gunships) &&
                  row_is(KIND_ENEMY_SHOT, &enemy_shots, update_enemy_shots) &&
                  row_is(KIND_BONUS, &bonuses, update_bonuses),
              "the rows stand in the order of the kinds, each with its list and its update");

// Plays the cue's sample on its channel; a cue without a sound is silent.
void play_cue(const SoundCue &cue);

// base + rnd(spread), without a draw when spread is 0.
std::int32_t rnd_span(const Span &span);

// Frames from one arrival of a kind to the next, at the level being played.
std::int32_t next_spawn_wait(const SpawnClock &clock);

// The half-size of obj's hit box as it is now.
std::int32_t hit_box(const Object *obj, const KindInfo &kind);

// Gives a newcomer the kind's mass for its strength (a rock's size, a
// seeker's hit points; 0 for the rest), its colour at birth and its
// outline, as far as the row holds them.
void give_body(Object *obj, const KindInfo &kind, std::int32_t strength);

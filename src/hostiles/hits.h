// The rules every hostile shares: hit boxes, the shot search, contact with
// the ship and the meeting that opens an enemy ship's or a bonus's frame,
// the spawn clocks, the count that ends a level, and the hostiles' reset.
#pragma once

#include <cstdint>

#include "hostiles/kinds.h"

enum ContactKind {
    CONTACT_ENEMY = 0, // a seeker, swarm or gunship
    CONTACT_ROCK  = 1,
    CONTACT_SHOT  = 2, // an enemy shot
};

// What a contact did to the ship, as collide_with_ship reports it.
enum ContactResult {
    SHIP_UNTOUCHED = 0, // the ship is not flying: nothing changed
    SHIP_SHIELDED  = 1, // the shield held: an enemy ship or shot is shattered; a rock is left to its updater
    SHIP_HIT       = 2, // the ship lost a life and flies on
    SHIP_LOST      = 3, // the ship lost its last life: the game is over
};

// The box of half-size h around (x, y) holds (px, py): low edges inside,
// high edges outside, no wrap.
inline bool in_hit_box(std::int32_t x, std::int32_t y, std::int32_t h, std::int32_t px, std::int32_t py) {
    return x - h <= px && px < x + h && y - h <= py && py < y + h;
}

// Puts a newcomer at a random place of the bottom edge, at rest, with a
// random heading: the enemy ships' and bonuses' way into the playfield.
void enter_at_bottom_edge(Object *obj);
// Sends a newcomer off along its heading at the level's launch speed.
void launch_along_heading(Object *obj);

// The ship's position lies in the box of half-size h around obj.
bool ship_in_box(const Object *obj, std::int32_t h);

// The first ship shot inside the box of half-size h around obj, already
// spent (life 1), or nullptr.
Object *find_shot_hit(const Object *obj, std::int32_t h);

// The ship and obj touch: they exchange motion by their masses, then the
// shield destroys an enemy ship or shot, or the ship loses a life. A rock
// that meets the shield is only pushed: its updater breaks it and then
// makes the ship's sparks, in that order.
ContactResult collide_with_ship(Object *obj, ContactKind contact);

// What met an enemy ship or a bonus, as meet_ship_or_shot reports it.
enum Encounter {
    MET_NOTHING = 0,
    MET_SHIP    = 1, // the ship's position lies in its hit box
    MET_SHOT    = 2, // not the ship, but a ship shot in its box
};

// The opening of an enemy ship's or a bonus's frame, before it moves: the
// ship in its hit box (a kind that rams collides with it, as an enemy
// ship), or else the first ship shot in the box, spent, with the kind's
// score per unit of life paid for the hit. What the meeting then does to
// obj is its own kind's.
Encounter meet_ship_or_shot(Object *obj, const KindInfo &kind);

// Frames until the next of each kind its row's clock brings into play (an
// enemy ship, a bonus), for the whole run: a new game does not wind them
// back. A kind that something else makes stays at 0.
struct SpawnClocks {
    std::int32_t wait[KIND_COUNT];
};

extern SpawnClocks spawn_clocks;

// The hostiles as the program starts them, after the world's reset: every
// kind's list empty (the records are the world's, back in its pool) and
// each spawn clock at its kind's first wait.
void reset_hostiles();

// Counts the kind's spawn clock down one frame while a level is in play;
// when it has run out, spawn brings a newcomer (or none, with the pool
// empty), and then the clock is wound up again from the row.
void run_spawn_clock(HostileKind kind, void (*spawn)());

// A newcomer joins play at the head of its kind's list; a rock or enemy
// ship also joins the count of hostiles left. The one place that raises it.
void join_play(Object *obj, const KindInfo &kind);

// A rock or enemy ship is destroyed, by a shot, by the ship or by the smart
// bomb: its life ends, one fewer is left, and the last one ends the level.
// The one place that lowers the count; each way of dying keeps its own
// erase, debris, score and sound around it.
void kill_hostile(Object *obj);

// A destroyed object bursts into debris (of its kind's burst colour, if the
// row names one), the cue sounds, and it leaves its list.
void end_in_burst(Object *obj, const KindInfo &kind, const SoundCue &cue);

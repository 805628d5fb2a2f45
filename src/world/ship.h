// The player's ship: controls, thrust, guns and shield, and the resources
// of a game (the smart bomb that spends them lives with the hostiles).
#pragma once

#include <cstdint>

// Drawing state of the shield circle.
struct Shield {
    std::int32_t x, y;             // where the circle is to be drawn
    std::int32_t drawn_x, drawn_y; // where it was last drawn
    std::int32_t on_screen;        // 1 while a circle is on the screen
    std::uint8_t colour;           // 0 off, COLOUR_GREEN on
    std::int32_t radius;
};

// The ship's resources and timers, for one game.
struct ShipState {
    Shield shield;
    std::int32_t shield_energy;      // frames of shield left to the player
    std::int32_t spawn_shield_timer; // frames of the free shield of a placed ship
    std::int32_t shield_up;          // 1 while the shield protects the ship
    std::int32_t bombs;
    std::int32_t bomb_timer; // frames until a dropped smart bomb goes off
    std::int32_t fire_delay; // frames until the guns fire again
    std::int32_t cannons;    // 1 to 3
    float gun_range;         // scales the shots' life
};

extern ShipState ship_state;

// The record as the program starts (no energy or bombs yet, one cannon, the
// shortest range); a new game then gives the ship its resources.
void reset_ship_state();

// The ship's frame comes in two steps with the smart bomb's between them
// (the game flow runs all three): the shield, then turning, thrust, guns,
// the move and the shield circle. Both do nothing while the ship is not
// flying.
void update_ship_shield();
void update_ship_flight();
void thrust(std::int32_t angle_offset, std::int32_t power);
void fire_guns();
void make_shot(std::int32_t angle, std::int32_t life);
void draw_shield();

// The ship's colour shows its lives after a hit or an award: grey for 1,
// light grey for 2, white for 3 or more.
std::uint8_t lives_colour(std::int32_t lives);

// A new game's shield energy, bombs and guns.
void give_new_game_resources();

// One more life; a ship waiting to be placed comes back with it.
void award_extra_life();

// Called once at start-up: the trigonometric tables, the object pool and
// the ship's record.
void world_init();

// The player's ship: controls, thrust, guns, shield and smart bomb.
#pragma once

#include <cstdint>

struct ObjectList;

// Drawing state of the shield circle.
struct Shield {
    std::int32_t x, y;             // where the circle is to be drawn
    std::int32_t drawn_x, drawn_y; // where it was last drawn
    std::int32_t on_screen;        // 1 while a circle is on the screen
    std::uint8_t colour;           // 0 off, COLOUR_GREEN on
    std::int32_t radius;
};

extern Shield shield;

extern std::int32_t shield_energy;
extern std::int32_t spawn_shield_timer;
extern std::int32_t shield_up;
extern std::int32_t bombs;
extern std::int32_t bomb_timer;
extern std::int32_t fire_delay;
extern std::int32_t cannons;
extern float gun_range;

void update_ship();
void thrust(std::int32_t angle_offset, std::int32_t power);
void fire_guns();
void make_shot(std::int32_t angle, std::int32_t life);
void bomb_flash(ObjectList *list);
void bomb_kill(ObjectList *list);
void draw_shield();

// One more life; a ship waiting to be placed comes back with it.
void award_extra_life();

// Called once at start-up: the trigonometric tables, the object pool and
// the ship's record.
void world_init();

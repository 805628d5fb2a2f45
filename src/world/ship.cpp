// The player's ship: it reads the controls record once a frame and applies
// them.

#include "world/ship.h"

#include "gfx/draw.h"
#include "gfx/screen.h"
#include "platform/sound.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/state.h"
#include "world/trig.h"

ShipState ship_state = {Shield{}, 0, 0, 0, 0, 0, 0, 1, 1.0f};

void reset_ship_state() {
    ship_state = ShipState{Shield{}, 0, 0, 0, 0, 0, 0, 1, 1.0f};
}

// clang-format off
static constexpr ShapePoint SHOT_SHAPE[2] = {{128, 50}, {0, 50}}; // a 100-unit line along the heading
// clang-format on

static bool active(int control) {
    return controls.level[control] != 0.0f;
}

// The first step of the ship's frame: the free shield of a placed ship,
// the held shield while its energy lasts, or the shield off and its circle
// erased.
void update_ship_shield() {
    if (ship->life <= 0) return;

    if (ship_state.spawn_shield_timer != 0) {
        ship_state.shield.colour = COLOUR_GREEN;
        ship_state.shield_up     = 1;
        ship_state.spawn_shield_timer -= 1;
    } else if (active(CTRL_SHIELDS) && ship_state.shield_energy != 0) {
        ship_state.shield.colour = COLOUR_GREEN;
        ship_state.shield_up     = 1;
        ship_state.shield_energy -= 1;
    } else if (ship_state.shield.colour != 0) {
        ship_state.shield.colour = 0;
        ship_state.shield_up     = 0;
        draw_shield();
    }
}

// The rest of the ship's frame: turning, thrust and guns, in that order,
// then its move and its shield circle. Turning is damped: the spin halves
// every frame.
void update_ship_flight() {
    if (ship->life <= 0) return;

    if (const float v = controls.level[CTRL_LEFT]; v != 0.0f)
        ship->spin += static_cast<std::int32_t>(v * 8.0);
    else if (const float r = controls.level[CTRL_RIGHT]; r != 0.0f)
        ship->spin -= static_cast<std::int32_t>(r * 8.0);

    if (const float v = controls.level[CTRL_THRUST]; v != 0.0f)
        thrust(0, static_cast<std::int32_t>(v * 12.0));
    else if (const float r = controls.level[CTRL_REVERSE]; r != 0.0f)
        thrust(128, static_cast<std::int32_t>(r * 12.0));

    if (ship_state.fire_delay != 0) {
        ship_state.fire_delay -= 1;
    } else if (active(CTRL_FIRE)) {
        fire_guns();
        ship_state.fire_delay = 2;
    }

    move_and_draw(ship);
    if (ship_state.shield.colour != 0) {
        ship_state.shield.x = ship->x;
        ship_state.shield.y = ship->y;
        draw_shield();
    }
    ship->spin /= 2;
}

// Accelerates the ship along its heading (offset 0) or against it (128),
// with one flame particle thrown out behind.
void thrust(std::int32_t angle_offset, std::int32_t power) {
    const std::int32_t a = ship->angle + angle_offset;
    if (power != 0) {
        ship->dx += polar_x(power, a);
        ship->dy += polar_y(power, a);
    }
    Object *flame = take_object();
    if (!flame) return;
    flame->x           = ship->x;
    flame->y           = ship->y;
    flame->dx          = ship->dx;
    flame->dy          = ship->dy;
    flame->angle       = a + 100 + rnd(57);
    flame->spin        = 0;
    flame->life        = power + rnd(7);
    flame->colour      = COLOUR_YELLOW;
    flame->point_count = 1;
    flame->shape[0]    = ShapePoint{0, 0};
    flame->dx += cos_table[flame->angle & 255] * (rnd(10) + 50) / TRIG_ONE;
    flame->dy += sin_table[flame->angle & 255] * (rnd(10) + 50) / TRIG_ONE;
    list_push_front(&sparks, flame);
}

// One volley from every cannon, with one jitter and one life for the volley.
void fire_guns() {
    const std::int32_t a = ship->angle + rnd(5) - 2;
    const std::int32_t life =
        static_cast<std::int32_t>(static_cast<float>(rnd(8) + 16) * ship_state.gun_range);
    play_sound(CHANNEL_GUNS, SOUND_PSHOT);
    switch (ship_state.cannons) {
    case 1:
        make_shot(a, life);
        break;
    case 2:
        make_shot(a - 5, life);
        make_shot(a + 5, life);
        break;
    default:
        make_shot(a, life);
        make_shot(a - 15, life - 5);
        make_shot(a + 15, life - 5);
        break;
    }
}

// One shot from the ship; a longer-lived shot also flies faster.
void make_shot(std::int32_t angle, std::int32_t life) {
    Object *shot = take_object();
    if (!shot) return;
    shot->x           = ship->x;
    shot->y           = ship->y;
    shot->dx          = ship->dx;
    shot->dy          = ship->dy;
    shot->mass        = 8;
    shot->spin        = 0;
    shot->colour      = COLOUR_CYAN;
    shot->point_count = 2;
    shot->shape[0]    = SHOT_SHAPE[0];
    shot->shape[1]    = SHOT_SHAPE[1];
    shot->angle       = angle;
    shot->life        = life;
    shot->dx += polar_x(life + 200, angle);
    shot->dy += polar_y(life + 200, angle);
    list_push_front(&ship_shots, shot);
}

// Erases the shield circle where it was and draws it where the ship is,
// unless the shield is off.
void draw_shield() {
    draw_begin();
    if (ship_state.shield.on_screen) {
        set_colour(COLOUR_BLACK);
        draw_circle(static_cast<std::int16_t>(ship_state.shield.drawn_x),
                    static_cast<std::int16_t>(ship_state.shield.drawn_y), ship_state.shield.radius);
    }
    if (ship_state.shield.colour == 0) {
        ship_state.shield.on_screen = 0;
    } else {
        set_colour(ship_state.shield.colour);
        draw_circle(static_cast<std::int16_t>(ship_state.shield.x),
                    static_cast<std::int16_t>(ship_state.shield.y), ship_state.shield.radius);
        ship_state.shield.drawn_x   = ship_state.shield.x;
        ship_state.shield.drawn_y   = ship_state.shield.y;
        ship_state.shield.on_screen = 1;
    }
    draw_end();
}

void give_new_game_resources() {
    ship_state.shield_energy = 150;
    ship_state.bombs         = 3;
    ship_state.cannons       = 1;
    ship_state.gun_range     = 1.0f;
}

static_assert(COLOUR_GREY == 1 && COLOUR_LIGHT_GREY == 2 && COLOUR_WHITE == 3,
              "the colour index is the lives");

std::uint8_t lives_colour(std::int32_t lives) {
    return static_cast<std::uint8_t>(lives < COLOUR_WHITE ? lives : COLOUR_WHITE);
}

// One more life; a ship waiting to be placed comes back with it.
void award_extra_life() {
    announce("EXTRA LIFE");
    play_sound(CHANNEL_ALERTS, SOUND_BONUSGOT);
    if (ship->life > 0) {
        ship->life += 1;
        ship->colour = lives_colour(ship->life);
    } else if (ship->life < 0) {
        ship->life -= 1;
    }
}

// Builds the tables, the pool and the ship's record, once.
void world_init() {
    build_trig_tables();
    objects_init();
    ship_state.shield.radius    = 200;
    ship_state.shield.on_screen = 0;
}

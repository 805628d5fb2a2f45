// The playfield's place in the window and the world-to-screen tables.

#include "gfx/layout.h"

int view_width  = 480;
int view_height = 480;
int field_left  = 0;
int field_top   = 0;
int field_half  = 0;

static std::int16_t map_x_table[MAP_SIZE];
static std::int16_t map_y_table[MAP_SIZE];
std::int16_t *const map_x = map_x_table - MAP_MIN;
std::int16_t *const map_y = map_y_table - MAP_MIN;

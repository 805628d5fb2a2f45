// The playfield's place in the window and the world-to-screen tables.

#include "gfx/layout.h"

Layout layout = {480, 480, 0, 0, 0, 0, 0};

static std::int16_t map_x_table[MAP_SIZE];
static std::int16_t map_y_table[MAP_SIZE];
std::int16_t *const map_x = map_x_table - MAP_MIN;
std::int16_t *const map_y = map_y_table - MAP_MIN;

void reset_layout(int w, int h) {
    layout = Layout{w, h, 0, 0, 0, 0, 0};
}

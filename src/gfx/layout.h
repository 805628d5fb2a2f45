// The square playfield inside the window and the world-to-screen tables:
// the screen layout, set by layout_playfield (gfx/playfield.h).
#pragma once

#include <cstdint>

constexpr int MAP_MIN  = -9192; // lowest world coordinate the tables hold
constexpr int MAP_MAX  = 9191;  // highest world coordinate the tables hold
constexpr int MAP_SIZE = MAP_MAX - MAP_MIN + 1;

// The screen layout, for as long as the window keeps its size.
struct Layout {
    int window_width; // the window's size that the layout is for
    int window_height;
    // The playfield's side, the clipping bounds of plot(); 0 before a layout.
    int view_width;
    int view_height;
    int field_left; // window column of playfield pixel (0, 0)
    int field_top;  // window row of playfield pixel (0, 0)
    int field_half; // pixels spanned by 8192 world units
};

extern Layout layout;

// The layout before any window: a window of w by h, no playfield yet. A
// layout_playfield then fits the playfield into it.
void reset_layout(int w, int h);

// Indexed directly by a world coordinate from MAP_MIN to MAP_MAX.
extern std::int16_t *const map_x;
extern std::int16_t *const map_y;

// Playfield column and row of a world coordinate. Coordinates beyond the
// tables (huge swarm outlines near the wrap edge) get the same formula the
// tables were built with, so they are drawn where they belong.
inline int world_column(int w) {
    if (w < MAP_MIN || w > MAP_MAX) return layout.field_half + (w * layout.field_half) / 8192;
    return map_x[w];
}
inline int world_row(int w) {
    if (w < MAP_MIN || w > MAP_MAX) return layout.field_half - (w * layout.field_half) / 8192;
    return map_y[w];
}

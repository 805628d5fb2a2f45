// Lines, points and circles in the playfield, and the bounding box of what
// one drawing step changed.
#pragma once

#include <cstdint>

#include "gfx/raster.h"

struct Point {
    std::int32_t x, y;
};

// World-coordinate entry points used by the object drawing.
void draw_begin();
void draw_end();
void set_colour(int c);
void draw_polyline(const Point *points, int count);
void draw_point(std::int16_t x, std::int16_t y, int c);
void draw_circle(std::int16_t x, std::int16_t y, int r);

// Playfield-pixel routines (move_to and line_to take world coordinates and
// move the pen in pixels).
void move_to(int x, int y);
void line_to(int x, int y);
void draw_line(int x0, int y0, int x1, int y1);
void draw_hline(std::int16_t x0, std::int16_t x1, int y);
void draw_vline(std::int16_t x, std::int16_t y0, int y1);
void plot_circle(std::int16_t cx, std::int16_t cy, int r);

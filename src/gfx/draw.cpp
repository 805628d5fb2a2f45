// The drawing primitives: lines, points and circles of world points, drawn
// with the raster runs of the screen's pixel size into the locked screen,
// with the bounding box of each drawing step kept for presentation.

#include "gfx/draw.h"

#include "gfx/dirty.h"
#include "gfx/layout.h"

// Starts a drawing step with an empty bounding box.
void draw_begin() {
    pen.box = DirtyBox{-1, -1, 0, 0};
}

// Ends a drawing step: whatever it plotted becomes one dirty rectangle.
void draw_end() {
    if (pen.box.left >= 0)
        dirty_add(pen.box.left, pen.box.top, pen.box.right - pen.box.left + 1,
                  pen.box.bottom - pen.box.top + 1);
}

// Chooses the colour index of the following plots.
void set_colour(int c) {
    pen.colour = c;
}

// Puts the pen on the pixel of a world point without drawing.
void move_to(int x, int y) {
    pen.x = world_column(x);
    pen.y = world_row(y);
}

// Draws from the pen to the pixel of a world point and moves the pen there.
void line_to(int x, int y) {
    const int px = world_column(x);
    const int py = world_row(y);
    draw_line(pen.x, pen.y, px, py);
    pen.x = px;
    pen.y = py;
}

// An open chain through the world points in order: the same lines as
// move_to the first point and line_to each following one, drawn in one run.
void draw_polyline(const Point *points, int count) {
    if (count < 2) return;
    const PenPosition end = raster.polyline(points, count);
    pen.x                 = end.x;
    pen.y                 = end.y;
}

// One world point in colour c (which stays the current colour).
void draw_point(std::int16_t x, std::int16_t y, int c) {
    pen.colour = c;
    plot(world_column(x), world_row(y));
}

// A circle around a world point. The radius is scaled by the whole
// playfield side, so it draws twice as large as a distance between points.
void draw_circle(std::int16_t x, std::int16_t y, int r) {
    plot_circle(static_cast<std::int16_t>(world_column(x)), static_cast<std::int16_t>(world_row(y)),
                (layout.view_width * r) / 8192);
}

// Both ends included. The walk always starts at (x0, y0), so a line drawn
// the other way may set other pixels; erasing repeats the drawing order.
void draw_line(int x0, int y0, int x1, int y1) {
    if (x1 - x0 == 0) {
        draw_vline(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0), y1);
        return;
    }
    if (y1 - y0 == 0) {
        draw_hline(static_cast<std::int16_t>(x0), static_cast<std::int16_t>(x1), y0);
        return;
    }
    raster.line(x0, y0, x1, y1);
}

// A horizontal run, left to right.
void draw_hline(std::int16_t x0, std::int16_t x1, int y) {
    const int from = x0 < x1 ? x0 : x1;
    const int to   = x0 < x1 ? x1 : x0;
    raster.hline(from, to, y);
}

// A vertical run, top to bottom.
void draw_vline(std::int16_t x, std::int16_t y0, int y1) {
    const int from = y0 < y1 ? y0 : y1;
    const int to   = y0 < y1 ? y1 : y0;
    raster.vline(x, from, to);
}

void plot_circle(std::int16_t cx, std::int16_t cy, int r) {
    raster.circle(cx, cy, r);
}

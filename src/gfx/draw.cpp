// Lines, points and circles drawn pixel by pixel into the locked screen,
// with the bounding box of each drawing step kept for presentation.

#include "gfx/draw.h"

#include <cstdlib>

#include "gfx/dirty.h"
#include "gfx/layout.h"
#include "gfx/screen.h"

int current_colour = COLOUR_BLACK;
int pen_x          = 0;
int pen_y          = 0;
DirtyBox dirty_box = {-1, -1, 0, 0};

// Starts a drawing step with an empty bounding box.
void draw_begin() {
    dirty_box = DirtyBox{-1, -1, 0, 0};
}

// Ends a drawing step: whatever it plotted becomes one dirty rectangle.
void draw_end() {
    if (dirty_box.left >= 0)
        dirty_add(dirty_box.left, dirty_box.top, dirty_box.right - dirty_box.left + 1,
                  dirty_box.bottom - dirty_box.top + 1);
}

// Chooses the colour index of the following plots.
void set_colour(int c) {
    current_colour = c;
}

// Sets one playfield pixel, dropping it outside the playfield.
void plot(int x, int y) {
    if (x >= view_width || x < 0 || y >= view_height || y < 0) return;
    x += field_left;
    y += field_top;
    if (x > dirty_box.right) dirty_box.right = x;
    if (y > dirty_box.bottom) dirty_box.bottom = y;
    if (dirty_box.left < 0 || x < dirty_box.left) dirty_box.left = x;
    if (dirty_box.top < 0 || y < dirty_box.top) dirty_box.top = y;
    put_pixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), mapped_colours[current_colour]);
}

// Puts the pen on the pixel of a world point without drawing.
void move_to(int x, int y) {
    pen_x = world_column(x);
    pen_y = world_row(y);
}

// Draws from the pen to the pixel of a world point and moves the pen there.
void line_to(int x, int y) {
    const int px = world_column(x);
    const int py = world_row(y);
    draw_line(pen_x, pen_y, px, py);
    pen_x = px;
    pen_y = py;
}

// An open chain through the world points in order.
void draw_polyline(const Point *points, int count) {
    if (count < 2) return;
    move_to(points[0].x, points[0].y);
    for (int i = 1; i < count; i++)
        line_to(points[i].x, points[i].y);
}

// One world point in colour c (which stays the current colour).
void draw_point(std::int16_t x, std::int16_t y, int c) {
    current_colour = c;
    plot(world_column(x), world_row(y));
}

// A circle around a world point. The radius is scaled by the whole
// playfield side, so it draws twice as large as a distance between points.
void draw_circle(std::int16_t x, std::int16_t y, int r) {
    plot_circle(static_cast<std::int16_t>(world_column(x)), static_cast<std::int16_t>(world_row(y)),
                (view_width * r) / 8192);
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
    const int ax = 2 * std::abs(x1 - x0);
    const int ay = 2 * std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : -1;
    const int sy = y1 > y0 ? 1 : -1;
    int x        = x0;
    int y        = y0;
    if (ax > ay) {
        int d = ay - ax / 2;
        for (;;) {
            plot(x, y);
            if (x == x1) return;
            if (d >= 0) {
                y += sy;
                d -= ax;
            }
            x += sx;
            d += ay;
        }
    } else {
        int d = ax - ay / 2;
        for (;;) {
            plot(x, y);
            if (y == y1) return;
            if (d >= 0) {
                x += sx;
                d -= ay;
            }
            y += sy;
            d += ax;
        }
    }
}

// A horizontal run, left to right.
void draw_hline(std::int16_t x0, std::int16_t x1, int y) {
    const int from = x0 < x1 ? x0 : x1;
    const int to   = x0 < x1 ? x1 : x0;
    for (int x = from; x <= to; x++)
        plot(x, y);
}

// A vertical run, top to bottom.
void draw_vline(std::int16_t x, std::int16_t y0, int y1) {
    const int from = y0 < y1 ? y0 : y1;
    const int to   = y0 < y1 ? y1 : y0;
    for (int y = from; y <= to; y++)
        plot(x, y);
}

// Midpoint circle with second-order differences; the eight symmetric points
// are plotted even where they coincide.
void plot_circle(std::int16_t cx, std::int16_t cy, int r) {
    int x   = 0;
    int y   = r;
    int d   = 1 - r;
    int dE  = 3;
    int dSE = 5 - 2 * r;
    do {
        plot(cx + x, cy + y);
        plot(cx - x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
        plot(cx + y, cy + x);
        plot(cx + y, cy - x);
        plot(cx - y, cy + x);
        plot(cx - y, cy - x);
        if (d < 0) {
            d += dE;
            dE += 2;
            dSE += 2;
        } else {
            d += dSE;
            dE += 2;
            dSE += 4;
            y -= 1;
        }
        x += 1;
    } while (x <= y);
}

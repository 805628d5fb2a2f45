// Fits the square playfield into the window below the panel strip, draws
// its border and builds the world-to-screen tables.

#include "gfx/playfield.h"

#include "gfx/dirty.h"
#include "gfx/draw.h"
#include "gfx/layout.h"
#include "gfx/panel.h"
#include "gfx/screen.h"

constexpr int PANEL_STRIP = 16; // rows above the playfield kept for the status panel

// Lays out the playfield for the window size the layout holds, leaving the
// playfield side in view_width and view_height.
void layout_playfield() {
    const int w = layout.window_width;
    const int h = layout.window_height;
    int side_outer, left, top;

    lock_screen();
    pen.colour = COLOUR_RED;
    // The border is drawn in plain window coordinates, clipped to the window.
    layout.field_left  = 0;
    layout.field_top   = 0;
    layout.view_width  = w;
    layout.view_height = h;
    if (h - PANEL_STRIP > w) {
        // Tall: a w by w square centred in the rows below the strip.
        side_outer = w;
        top        = (h - PANEL_STRIP - w) / 2;
        left       = 0;
        draw_line(0, top + 16, w, top + 16);
        draw_line(0, top + w + 15, w, top + w + 15);
        draw_line(0, top + 16, 0, top + w + 15);
        draw_line(w - 1, top + 16, w - 1, top + w + 15);
    } else {
        // Wide or square: the square stands on the strip, centred across.
        side_outer = h - PANEL_STRIP;
        left       = (w - h) / 2 + 8;
        top        = 0;
        draw_line(left, 16, left + h - 16, 16);
        draw_line(left, h - 1, left + h - 16, h - 1);
        draw_line(left, 16, left, h);
        draw_line(left + h - 16, 16, left + h - 16, h - 1);
    }

    const int side     = side_outer - 2;
    layout.view_width  = side;
    layout.view_height = side;
    layout.field_left  = left + 1;
    layout.field_top   = top + 17;
    layout.field_half  = side / 2;

    for (int world = MAP_MIN; world <= MAP_MAX; world++) {
        const int v  = (world * layout.field_half) / 8192;
        map_x[world] = static_cast<std::int16_t>(layout.field_half + v);
        map_y[world] = static_cast<std::int16_t>(layout.field_half - v);
    }

    unlock_screen();
    dirty_whole_window();
}

void screen_resized(const WindowPixels &window) {
    use_window_pixels(window);
    reset_layout(screen.width, screen.height);
    layout_playfield();
    reset_panel();
}

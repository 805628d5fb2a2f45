// The status panel: one line of 16 by 16 glyph bitmaps above the playfield.
#pragma once

#include <cstdint>

#include "gfx/blit.h"
#include "gfx/pixel_format.h"

constexpr int GLYPH_NONE       = 18; // an id no bitmap has: "nothing shown here"
constexpr int PANEL_MAX_GLYPHS = 40;

// What the panel shows, for as long as the window keeps its size.
struct Panel {
    int full_redraw;                             // set at start and after a resize: redraw every glyph
    int last[5];                                 // level, score, lives, shields, bombs last drawn
    std::uint8_t shown_glyphs[PANEL_MAX_GLYPHS]; // the glyph id on the screen at each position
};

extern Panel panel;

// The panel as the program starts, and after a resize: nothing drawn, a full
// redraw due.
void reset_panel();

// Redraws the glyphs that differ from what the panel shows; each becomes one
// rectangle of the frame's dirty list, shown with the frame.
void draw_panel(int level, int score, int lives, int shields, int bombs);

// Builds the glyph line for the five values into line (PANEL_MAX_GLYPHS
// entries) and returns the number of glyphs.
int build_panel_line(std::uint8_t *line, int level, int score, int lives, int shields, int bombs);

int put_icon_run(std::uint8_t *dest, int icon, int count);
// Copies src_rect of src onto the screen at dst_rect, scaled to its size by
// area averaging; -1 (drawing nothing) without a picture or rectangles, or
// for a destination of width or height 0.
int scale_blit(const PixelBuffer *src, const PixelRect *src_rect, const PixelRect *dst_rect);
// Reads one pixel of a picture of any depth as red, green and blue; -1
// (the outputs untouched) without a picture or outside it.
int read_pixel_rgb(const PixelBuffer *picture, unsigned x, unsigned y, std::uint8_t *red, std::uint8_t *green,
                   std::uint8_t *blue);

// The status panel: one line of 16 by 16 glyph bitmaps above the playfield.
#pragma once

#include <cstdint>

struct SDL_Surface;
struct SDL_Rect;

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
int scale_blit(SDL_Surface *src, const SDL_Rect *src_rect, const SDL_Rect *dst_rect);
int read_pixel_rgb(SDL_Surface *surface, unsigned x, unsigned y, std::uint8_t *red, std::uint8_t *green,
                   std::uint8_t *blue);

// The status panel above the playfield: level, score, shield energy, lives
// and bombs as a line of glyph bitmaps, redrawn only where a glyph changed
// (a Dirty Flag per position).

#include "gfx/panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gfx/dirty.h"
#include "gfx/images.h"
#include "gfx/layout.h"
#include "gfx/screen.h"

// Turns five game values into a row of glyph ids and paints the positions whose id differs from
// the one last shown. draw_panel has build_panel_line write the row through GlyphLine, then copies
// glyphs at full size with blit_pixels, or shrinks them with scale_blit when the row is wider than
// the screen. The panel global carries the last values and shown ids from call to call, so
// reset_panel has to run whenever the old pixels are lost.
constexpr int GLYPH_SIZE = 16;
constexpr int ICON_RUN   = 5;

static_assert(PANEL_MAX_GLYPHS <= DIRTY_PANEL_ROOM, "the dirty list has room for every glyph");

// The zeros in shown_glyphs are the id of digit 0, not a mark for an empty place; full_redraw, set
// from the start, makes the first draw_panel replace them with GLYPH_NONE.
Panel panel = {
    1, {-1,  -1, -1, -1, -1},
     {}
};

// Writes exactly five glyphs: count icons (four and a plus beyond five),
// padded with blanks. A negative count shows no icons.
int put_icon_run(std::uint8_t *dest, int icon, int count) {
    // A count of 5 still gives five icons, while 6 and 60 both give four icons and a plus.
    if (count > ICON_RUN) {
        for (int i = 0; i < ICON_RUN - 1; i++)
            dest[i] = static_cast<std::uint8_t>(icon);
        dest[ICON_RUN - 1] = BMP_PLUS;
        return ICON_RUN;
    }
    if (count < 0) count = 0;
    for (int i = 0; i < ICON_RUN; i++)
        dest[i] = static_cast<std::uint8_t>(i < count ? icon : BMP_BLANK);
    return ICON_RUN;
}

// Appends glyphs to a line without ever passing its end.
struct GlyphLine {
    std::uint8_t *glyphs;
    int count;

    void add(int id) {
        // Glyphs past the limit are dropped silently. Three numbers of 11 characters would need 49
        // places.
        if (count < PANEL_MAX_GLYPHS) glyphs[count++] = static_cast<std::uint8_t>(id);
    }
    // The value in printf's format, one digit glyph per digit; a sign, which
    // has no glyph, shows as a blank.
    void add_number(const char *format, int value) {
        char text[16];
        std::snprintf(text, sizeof text, format, value);
        for (const char *c = text; *c; c++)
            add(*c >= '0' && *c <= '9' ? BMP_NUM0 + (*c - '0') : BMP_BLANK);
    }
    void add_icons(int icon, int n) {
        std::uint8_t run[ICON_RUN];
        put_icon_run(run, icon, n);
        for (std::uint8_t id : run)
            add(id);
    }
};

// A glyph's square, clipped to the screen, into the frame's dirty list.
static void add_glyph_rect(int x, int y, int g) {
    const int left = x < 0 ? 0 : x, top = y < 0 ? 0 : y;
    const int right  = x + g > screen.width ? screen.width : x + g;
    const int bottom = y + g > screen.height ? screen.height : y + g;
    // A square wholly off the screen, or of size 0, is dropped: dirty_add stores sizes as unsigned
    // 16-bit numbers, where a negative one would turn large.
    if (right > left && bottom > top) dirty_add(left, top, right - left, bottom - top);
}

// Zero padding keeps the positions steady as values grow: level 7 shows as 07. With non-negative
// values inside their padded widths the line has 28 glyphs: 12 digits, 10 icon places, 3 labels
// and 3 blanks.
int build_panel_line(std::uint8_t *line, int level, int score, int lives, int shields, int bombs) {
    GlyphLine g{line, 0};
    g.add(BMP_LEVEL);
    g.add_number("%2.2d", level);
    g.add(BMP_BLANK);
    g.add(BMP_SCORE);
    g.add_number("%7.7d", score);
    g.add(BMP_BLANK);
    g.add(BMP_SHIELD);
    g.add_number("%3.3d", shields);
    g.add(BMP_BLANK);
    g.add_icons(BMP_LIFE, lives);
    g.add_icons(BMP_BOMB, bombs);
    return g.count;
}

void reset_panel() {
    for (int &v : panel.last)
        v = -1;
    panel.full_redraw = 1;
}

void draw_panel(int level, int score, int lives, int shields, int bombs) {
    const int values[5] = {level, score, lives, shields, bombs};
    // After a resize the values can be unchanged while the pixels are gone, so a due redraw skips
    // the comparison.
    if (!panel.full_redraw) {
        bool same = true;
        for (int i = 0; i < 5; i++)
            same = same && values[i] == panel.last[i];
        if (same) return;
    }
    for (int i = 0; i < 5; i++)
        panel.last[i] = values[i];
    if (panel.full_redraw) {
        for (std::uint8_t &id : panel.shown_glyphs)
            id = GLYPH_NONE;
        panel.full_redraw = 0;
    }

    std::uint8_t line[PANEL_MAX_GLYPHS];
    const int c = build_panel_line(line, level, score, lives, shields, bombs);

    const int w = screen.width;
    int g, first_x;
    // The line starts at the centred column or at field_left, whichever is further left. For 28
    // glyphs (448 pixels) on a screen of 640 with field_left 80, centring gives 96, so the line
    // starts at 80.
    if (c * GLYPH_SIZE <= w) {
        g       = GLYPH_SIZE;
        first_x = (w - GLYPH_SIZE * c) / 2;
        if (layout.field_left < first_x) first_x = layout.field_left;
    } else {
        // Rounded down so that the line fits: 28 glyphs on 320 pixels give 11.43, so 11, and take
        // 308. With fewer pixels than glyphs g is 0, and nothing is drawn or added to the dirty
        // list.
        g       = static_cast<int>(std::floor((static_cast<double>(w) / (GLYPH_SIZE * c)) * GLYPH_SIZE));
        first_x = 0;
    }
    // Two pixel rows stay free between glyphs and playfield; without that room the panel sits at
    // the top row.
    int y = static_cast<std::int16_t>(layout.field_top - 2 - g);
    if (y < 0) y = 0;

    for (int i = 0; i < c; i++) {
        // A score going from 0000009 to 0000010 repaints just two glyphs.
        if (line[i] == panel.shown_glyphs[i]) continue;
        panel.shown_glyphs[i]    = line[i];
        const int x              = first_x + g * i;
        const PixelRect src      = {0, 0, GLYPH_SIZE, GLYPH_SIZE};
        PixelRect dst            = {x, y, g, g};
        const PixelBuffer &glyph = bitmaps[line[i]];
        if (g == GLYPH_SIZE) {
            lock_screen();
            blit_pixels(glyph, &src, &screen, &dst);
            unlock_screen();
        } else {
            lock_screen();
            scale_blit(&glyph, &src, &dst);
            unlock_screen();
        }
        add_glyph_rect(x, y, g);
    }
}

int read_pixel_rgb(const PixelBuffer *picture, unsigned x, unsigned y, std::uint8_t *red, std::uint8_t *green,
                   std::uint8_t *blue) {
    // A negative coordinate converted to unsigned becomes huge, so the upper bounds reject it too.
    if (!picture || !picture->pixels || x >= static_cast<unsigned>(picture->width) ||
        y >= static_cast<unsigned>(picture->height))
        return -1;
    get_rgb(picture->format, read_pixel(*picture, static_cast<int>(x), static_cast<int>(y)), red, green,
            blue);
    return 0;
}

// Copies src_rect of src onto the screen at dst_rect, scaled to its size by
// area averaging in 16.16 fixed point. Source reads stay inside the bitmap
// (the nearest existing pixel stands in for a missing one) and destination
// writes stay inside the screen.
int scale_blit(const PixelBuffer *src, const PixelRect *src_rect, const PixelRect *dst_rect) {
    if (!src || !src->pixels || !src_rect || !dst_rect || dst_rect->w == 0 || dst_rect->h == 0) return -1;
    constexpr std::int64_t ONE = 65536;

    const std::int64_t step_x = (static_cast<std::int64_t>(src_rect->w) * ONE) / dst_rect->w;
    const std::int64_t step_y = (static_cast<std::int64_t>(src_rect->h) * ONE) / dst_rect->h;
    // When enlarging, the step is under one source pixel, but the averaged box stays one pixel
    // wide, so neighbouring pixels blend.
    const std::int64_t box_w  = step_x < ONE ? ONE : step_x;
    const std::int64_t box_h  = step_y < ONE ? ONE : step_y;
    const auto area           = static_cast<std::uint32_t>((box_w * box_h) / ONE);

    const int last_col = src_rect->x + src_rect->w - 1;
    const int last_row = src_rect->y + src_rect->h - 1;

    for (int j = 0; j < dst_rect->h; j++) {
        const int out_y = dst_rect->y + j;
        if (out_y < 0 || out_y >= screen.height) continue;
        const std::int64_t sy = src_rect->y * ONE + j * step_y;
        for (int i = 0; i < dst_rect->w; i++) {
            const int out_x = dst_rect->x + i;
            if (out_x < 0 || out_x >= screen.width) continue;
            const std::int64_t sx = src_rect->x * ONE + i * step_x;
            std::uint32_t sum_r = 0, sum_g = 0, sum_b = 0;
            for (std::int64_t v = sy / ONE; v * ONE < sy + box_h; v++) {
                const std::int64_t oy = std::min(sy + box_h, (v + 1) * ONE) - std::max(sy, v * ONE);
                for (std::int64_t u = sx / ONE; u * ONE < sx + box_w; u++) {
                    const std::int64_t ox      = std::min(sx + box_w, (u + 1) * ONE) - std::max(sx, u * ONE);
                    // Dropping 8 fraction bits from both overlaps makes the product 16.16 again,
                    // like area. For 16 pixels onto 11 the step is 95325, and the first box
                    // overlaps two columns by 65536 and 29789, which become 256 and 116. Rounding
                    // down keeps the sum of weights at or below area, so an average cannot pass
                    // 255.
                    const std::uint32_t weight = static_cast<std::uint32_t>((ox >> 8) * (oy >> 8));
                    int col                    = std::min(static_cast<int>(u), last_col);
                    int row                    = std::min(static_cast<int>(v), last_row);
                    // A bitmap can be smaller than src_rect; without this clamp read_pixel_rgb
                    // would refuse the pixel and black would enter the average.
                    col                        = std::max(0, std::min(col, src->width - 1));
                    row                        = std::max(0, std::min(row, src->height - 1));
                    std::uint8_t r = 0, g = 0, b = 0;
                    read_pixel_rgb(src, static_cast<unsigned>(col), static_cast<unsigned>(row), &r, &g, &b);
                    sum_r += weight * r;
                    sum_g += weight * g;
                    sum_b += weight * b;
                }
            }
            const std::uint32_t value =
                map_rgb(screen.format, static_cast<std::uint8_t>(sum_r / area),
                        static_cast<std::uint8_t>(sum_g / area), static_cast<std::uint8_t>(sum_b / area));
            put_pixel(static_cast<std::uint16_t>(out_x), static_cast<std::uint16_t>(out_y), value);
        }
    }
    return 0;
}

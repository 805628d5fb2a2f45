// The status panel: the glyph line of the five values, which positions a call
// redraws, the 16-pixel and the shrunk placement, the area-averaging scaler
// and the pixel reader beneath it.

#include "gfx/panel.h"

#include <climits>
#include <cstring>
#include <set>
#include <vector>

#include "gfx/blit.h"
#include "gfx/images.h"
#include "gfx/layout.h"
#include "gfx/playfield.h"
#include "gfx/screen.h"
#include "support/screen_fixture.h"

namespace {

using Glyphs = std::vector<int>;

constexpr int L  = BMP_LEVEL;
constexpr int S  = BMP_SCORE;
constexpr int SH = BMP_SHIELD;
constexpr int B  = BMP_BLANK;
constexpr int LI = BMP_LIFE;
constexpr int BO = BMP_BOMB;
constexpr int P  = BMP_PLUS;

Glyphs panel_line(int level, int score, int lives, int shields, int bombs) {
    std::uint8_t line[PANEL_MAX_GLYPHS];
    const int c = build_panel_line(line, level, score, lives, shields, bombs);
    return Glyphs(line, line + c);
}

using Colour = PaletteColour;

// A picture of w by h in the 32-bit screen layout whose pixels come from
// colour(u, v); free it with free_pixels.
template <typename F> PixelBuffer make_glyph(int w, int h, F colour) {
    PixelFormat format;
    EXPECT_TRUE(pixel_format_from_masks(&format, 32, 0, 0, 0, 0));
    PixelBuffer s{};
    EXPECT_TRUE(allocate_pixels(&s, w, h, format));
    for (int v = 0; v < h; v++)
        for (int u = 0; u < w; u++) {
            const Colour c    = colour(u, v);
            const PixelRect r = {u, v, 1, 1};
            fill_pixels(&s, &r, map_rgb(s.format, c.r, c.g, c.b));
        }
    return s;
}

// Puts one fixture picture in place of every glyph for the life of the
// object, then gives the loaded bitmaps back.
class GlyphsReplaced {
  public:
    explicit GlyphsReplaced(const PixelBuffer &glyph) {
        for (int id = 0; id < BMP_COUNT; id++)
            saved_[id] = bitmaps[id];
        for (int id = 0; id < BMP_ICON; id++)
            bitmaps[id] = glyph;
    }
    ~GlyphsReplaced() {
        for (int id = 0; id < BMP_COUNT; id++)
            bitmaps[id] = saved_[id];
    }

  private:
    PixelBuffer saved_[BMP_COUNT];
};

Colour rgb_at(const PixelBuffer &s, int x, int y) {
    std::uint8_t r = 0, g = 0, b = 0;
    EXPECT_EQ(read_pixel_rgb(&s, static_cast<unsigned>(x), static_cast<unsigned>(y), &r, &g, &b), 0);
    return Colour{r, g, b, 0};
}

bool same(Colour a, Colour b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Whether the screen block at (x, y) shows the glyph's top-left 16 by 16.
bool shows_glyph(int id, int x, int y) {
    for (int v = 0; v < 16; v++)
        for (int u = 0; u < 16; u++)
            if (!same(rgb_at(screen, x + u, y + v), rgb_at(bitmaps[id], u, v))) return false;
    return true;
}

// Whether every pixel of the w by h block at (x, y) has the given colour.
bool block_is(int x, int y, int w, int h, Colour c) {
    for (int v = 0; v < h; v++)
        for (int u = 0; u < w; u++)
            if (!same(rgb_at(screen, x + u, y + v), c)) return false;
    return true;
}

const Colour MARK  = {1, 2, 3, 0};
const Colour BLACK = {0, 0, 0, 0};

// Paints the panel strip of the default window in the marker colour, so that
// every pixel a later call draws shows.
void mark_strip() {
    const PixelRect strip = {0, 0, screen.width, 16};
    fill_pixels(&screen, &strip, map_rgb(screen.format, MARK.r, MARK.g, MARK.b));
}

TEST(GfxPanel, IconRuns) {
    struct Case {
        int count;
        Glyphs run;
    };
    const Case cases[] = {
        {0,       {B, B, B, B, B}     },
        {2,       {LI, LI, B, B, B}   },
        {5,       {LI, LI, LI, LI, LI}},
        {6,       {LI, LI, LI, LI, P} },
        {7,       {LI, LI, LI, LI, P} },
        {INT_MAX, {LI, LI, LI, LI, P} },
        {-1,      {B, B, B, B, B}     },
        {INT_MIN, {B, B, B, B, B}     },
    };
    for (const Case &c : cases) {
        std::uint8_t run[6] = {99, 99, 99, 99, 99, 99};
        EXPECT_EQ(put_icon_run(run, BMP_LIFE, c.count), 5);
        EXPECT_EQ(Glyphs(run, run + 5), c.run) << c.count;
        EXPECT_EQ(run[5], 99) << c.count;
    }
}

TEST(GfxPanel, GlyphLines) {
    struct Case {
        int level, score, lives, shields, bombs;
        Glyphs line;
    };
    const Case cases[] = {
        {3,   12345,    2,  150,  7,  {L, 0, 3, B, S,  0,  0, 1, 2, 3,  4,  5,  B,  SH,
                               1, 5, 0, B, LI, LI, B, B, B, BO, BO, BO, BO, P}             },
        {1,   0,        0,  0,    0,  {L, 0, 1, B, S, 0, 0, 0, 0, 0, 0, 0, B, SH,
                         0, 0, 0, B, B, B, B, B, B, B, B, B, B, B}                         },
 // Each field that outgrows its width lengthens the line by a glyph.
        {123, 10000000, 5,  1000, 5,  {L, 1, 2, 3, B, S,  1,  0,  0,  0,  0,  0,  0,  0,  B, SH,
                                     1, 0, 0, 0, B, LI, LI, LI, LI, LI, BO, BO, BO, BO, BO}},
 // A sign has no glyph: it shows as a blank; negative counts show no icons.
        {-5,  -12,      -1, -7,   -3, {L, B, 0, 5, B, S, B, 0, 0, 0, 0, 0, 1, 2, B, SH,
                               B, 0, 0, 7, B, B, B, B, B, B, B, B, B, B, B}               },
    };
    for (const Case &c : cases)
        EXPECT_EQ(panel_line(c.level, c.score, c.lives, c.shields, c.bombs), c.line) << c.level;
    EXPECT_EQ(panel_line(99, 9999999, 0, 999, 0).size(), 28u);
}

// Values of any size fill at most the 40 positions and never write past them.
TEST(GfxPanel, HugeValuesStopAtFortyGlyphs) {
    const int values[][5] = {
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {1,       INT_MIN, 3,       INT_MIN, 2      },
    };
    for (const auto &v : values) {
        std::uint8_t line[PANEL_MAX_GLYPHS + 8];
        std::memset(line, 0xAA, sizeof line);
        const int c = build_panel_line(line, v[0], v[1], v[2], v[3], v[4]);
        EXPECT_EQ(c, PANEL_MAX_GLYPHS) << v[0];
        for (int i = 0; i < c; i++)
            EXPECT_LT(line[i], BMP_ICON) << i;
        for (int i = PANEL_MAX_GLYPHS; i < PANEL_MAX_GLYPHS + 8; i++)
            EXPECT_EQ(line[i], 0xAA) << i;
    }
    EXPECT_EQ(panel_line(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX),
              (Glyphs{L, 2, 1, 4, 7,  4, 8, 3, 6, 4, 7, B, S, 2, 1, 4, 7,  4,  8,  3,
                      6, 4, 7, B, SH, 2, 1, 4, 7, 4, 8, 3, 6, 4, 7, B, LI, LI, LI, LI}));
}

// Default window: 16-pixel glyphs from column min(16, 9) = 9 on rows 0 to
// 15; a call with the same values draws nothing, a changed value redraws only
// the positions whose glyph changed, and a full redraw draws them all.
TEST(GfxPanel, DefaultWindowRedrawsOnlyChangedPositions) {
    open_display(480, 480);
    const PixelRect strip = {0, 0, 480, 16};
    fill_pixels(&screen, &strip, 0);
    const std::uint64_t before_rows = surface_checksum(screen);
    draw_panel(3, 12345, 2, 150, 7);
    EXPECT_EQ(panel.full_redraw, 0);
    const Glyphs line = panel_line(3, 12345, 2, 150, 7);
    for (int i = 0; i < 28; i++)
        EXPECT_TRUE(shows_glyph(line[i], 9 + 16 * i, 0)) << i;
    EXPECT_TRUE(block_is(0, 0, 9, 16, BLACK));
    EXPECT_TRUE(block_is(9 + 16 * 28, 0, 480 - 9 - 16 * 28, 16, BLACK));
    fill_pixels(&screen, &strip, 0);
    EXPECT_EQ(surface_checksum(screen), before_rows) << "drawn outside the strip";

    mark_strip();
    draw_panel(3, 12345, 2, 150, 7);
    EXPECT_TRUE(block_is(0, 0, 480, 16, MARK)) << "equal values drew something";

    draw_panel(3, 12346, 2, 150, 7);
    for (int i = 0; i < 28; i++) {
        if (i == 11)
            EXPECT_TRUE(shows_glyph(6, 9 + 16 * i, 0));
        else
            EXPECT_TRUE(block_is(9 + 16 * i, 0, 16, 16, MARK)) << i;
    }
    EXPECT_EQ(panel.last[1], 12346);

    mark_strip();
    panel.full_redraw = 1;
    draw_panel(3, 12346, 2, 150, 7);
    EXPECT_EQ(panel.full_redraw, 0);
    for (int i = 0; i < 28; i++)
        EXPECT_TRUE(shows_glyph(i == 11 ? 6 : line[i], 9 + 16 * i, 0)) << i;
}

// Score 10000000 adds a glyph: the line starts at min(8, 9) = 8 and every
// position from the score on shifts one place right. Positions are compared
// by index, so each whose glyph differs redraws at its new place; those that
// match stay as they were.
TEST(GfxPanel, EighthScoreDigitShiftsTheLine) {
    open_display(480, 480);
    draw_panel(3, 9999999, 2, 150, 7);
    mark_strip();
    draw_panel(3, 10000000, 2, 150, 7);
    const Glyphs line = panel_line(3, 10000000, 2, 150, 7);
    ASSERT_EQ(line.size(), 29u);
    const std::set<int> kept = {0, 1, 2, 3, 4, 19, 21, 22, 24, 25, 26};
    for (int i = 0; i < 29; i++) {
        if (kept.count(i))
            EXPECT_TRUE(block_is(8 + 16 * i, 0, 16, 16, MARK)) << i;
        else
            EXPECT_TRUE(shows_glyph(line[i], 8 + 16 * i, 0)) << i;
    }
    for (int i = 0; i < 29; i++)
        EXPECT_EQ(panel.shown_glyphs[i], line[i]) << i;
}

// The averaged colours of a fixture glyph whose red rises by 16 per column
// and green by 16 per row (15, 31, ... 255), blue 255, drawn at 10 pixels.
// Box and step are 104857 (1.6 pixels), area 167770; the weights of a box
// sum to a little less than the area, so full blue shows as 253 or 254.
// Pixel (0, 0), by hand: weights 65536, 39168, 39168, 23409; red (15 * 65536
// + 31 * 39168 + 15 * 39168 + 31 * 23409) / 167770 = 20, blue 254.
// clang-format off
const std::uint8_t SCALED_RED[10][10] = {
    { 20,  44,  70,  96, 120, 148, 172, 197, 224, 247},
    { 20,  44,  70,  96, 120, 148, 172, 197, 224, 247},
    { 20,  44,  70,  96, 120, 148, 172, 197, 223, 247},
    { 20,  44,  70,  96, 120, 148, 172, 197, 224, 247},
    { 20,  44,  70,  96, 120, 148, 172, 197, 223, 247},
    { 20,  44,  70,  96, 120, 148, 172, 197, 224, 247},
    { 20,  44,  70,  96, 120, 148, 172, 197, 224, 247},
    { 20,  44,  70,  96, 120, 148, 172, 197, 223, 247},
    { 20,  44,  70,  96, 120, 148, 172, 197, 224, 247},
    { 20,  44,  70,  96, 120, 148, 172, 197, 223, 247},
};
const std::uint8_t SCALED_BLUE[10][10] = {
    {254, 254, 253, 254, 253, 254, 254, 253, 254, 253},
    {254, 254, 253, 254, 253, 254, 254, 253, 254, 253},
    {253, 253, 253, 253, 253, 253, 253, 253, 253, 253},
    {254, 254, 253, 254, 253, 254, 254, 253, 254, 253},
    {253, 253, 253, 253, 253, 253, 253, 253, 253, 253},
    {254, 254, 253, 254, 253, 254, 254, 253, 254, 253},
    {254, 254, 253, 254, 253, 254, 254, 253, 254, 253},
    {253, 253, 253, 253, 253, 253, 253, 253, 253, 253},
    {254, 254, 253, 254, 253, 254, 254, 253, 254, 253},
    {253, 253, 253, 253, 253, 253, 253, 253, 253, 253},
};
// clang-format on

Colour gradient(int u, int v) {
    return Colour{static_cast<std::uint8_t>(16 * u + 15), static_cast<std::uint8_t>(16 * v + 15), 255, 0};
}

// Whether the 10 by 10 block at (x, y) holds the scaled gradient.
bool shows_scaled_gradient(int x, int y) {
    for (int j = 0; j < 10; j++)
        for (int i = 0; i < 10; i++) {
            const Colour want = {SCALED_RED[j][i], SCALED_RED[i][j], SCALED_BLUE[j][i], 0};
            if (!same(rgb_at(screen, x + i, y + j), want)) {
                ADD_FAILURE() << "pixel " << i << "," << j;
                return false;
            }
        }
    return true;
}

// A glyph whose conversion failed is missing: its positions draw nothing,
// at full size and shrunk, and the rest of the line is drawn as usual.
TEST(GfxPanel, MissingGlyphDrawsNothing) {
    open_display(480, 480);
    const PixelBuffer score_glyph = bitmaps[BMP_SCORE];
    bitmaps[BMP_SCORE]            = PixelBuffer{};
    mark_strip();
    draw_panel(3, 12345, 2, 150, 7);
    EXPECT_TRUE(block_is(9 + 16 * 4, 0, 16, 16, MARK));
    EXPECT_TRUE(shows_glyph(BMP_NUM0, 9 + 16 * 5, 0));
    bitmaps[BMP_SCORE] = score_glyph;

    PixelBuffer glyph = make_glyph(16, 16, gradient);
    {
        GlyphsReplaced replaced(glyph);
        bitmaps[BMP_SCORE] = PixelBuffer{};
        make_test_screen(300, 300, 32);
        layout.window_width = layout.window_height = 300;
        layout_playfield();
        panel.full_redraw = 1;
        draw_panel(3, 12345, 2, 150, 7);
        EXPECT_TRUE(block_is(40, 5, 10, 10, BLACK));
        EXPECT_TRUE(shows_scaled_gradient(50, 5));
    }
    free_pixels(&glyph);
}

// A 300 by 300 window: 28 glyphs of 16 need 448 columns, so g = 10, the line
// starts at column 0 and row 17 - 2 - 10 = 5, and each glyph is averaged.
TEST(GfxPanel, NarrowWindowShrinksEveryGlyph) {
    PixelBuffer glyph = make_glyph(16, 16, gradient);
    {
        GlyphsReplaced replaced(glyph);
        make_test_screen(300, 300, 32);
        layout.window_width = layout.window_height = 300;
        layout_playfield();
        panel.full_redraw = 1;
        draw_panel(3, 12345, 2, 150, 7);
        for (int i = 0; i < 28; i++)
            EXPECT_TRUE(shows_scaled_gradient(10 * i, 5)) << "glyph " << i;
        EXPECT_TRUE(block_is(0, 0, 300, 5, BLACK));
        EXPECT_TRUE(block_is(0, 15, 300, 1, BLACK));
        EXPECT_TRUE(block_is(280, 5, 20, 10, BLACK));
    }
    free_pixels(&glyph);
}

// Values too big for their fields still draw a line of 40 glyphs at most:
// 40 * 16 > 480 gives g = 12 from column 0, row 17 - 2 - 12 = 3.
TEST(GfxPanel, HugeValuesDrawFortyShrunkGlyphs) {
    PixelBuffer glyph = make_glyph(16, 16, gradient);
    {
        GlyphsReplaced replaced(glyph);
        make_test_screen(480, 480, 32);
        layout.window_width = layout.window_height = 480;
        layout_playfield();
        panel.full_redraw = 1;
        draw_panel(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX);
        const Glyphs line = panel_line(INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX);
        for (int i = 0; i < PANEL_MAX_GLYPHS; i++)
            EXPECT_EQ(panel.shown_glyphs[i], line[i]) << i;
        EXPECT_FALSE(block_is(0, 3, 12, 12, BLACK));
        EXPECT_FALSE(block_is(12 * 39, 3, 12, 12, BLACK));
        EXPECT_TRUE(block_is(0, 0, 480, 3, BLACK));
        EXPECT_TRUE(block_is(0, 15, 480, 1, BLACK));

        draw_panel(INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN);
        const Glyphs negative = panel_line(INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN);
        for (int i = 0; i < PANEL_MAX_GLYPHS; i++)
            EXPECT_EQ(panel.shown_glyphs[i], negative[i]) << i;
    }
    free_pixels(&glyph);
}

// A window lower than the panel strip: the shrunk glyphs' rows below the
// surface are dropped, never written past its last row. The surface sits on
// a larger buffer whose rest must stay untouched.
TEST(GfxPanel, ScaledGlyphsStayInsideALowWindow) {
    PixelBuffer glyph = make_glyph(16, 16, gradient);
    {
        GlyphsReplaced replaced(glyph);
        const PixelFormat format = make_test_screen(300, 8, 32)->format;
        std::vector<std::uint32_t> buffer(300 * 20, 0xA5A5A5A5u);
        const PixelBuffer test_screen = screen;
        screen = PixelBuffer{reinterpret_cast<std::uint8_t *>(buffer.data()), 300 * 4, 300, 8, format};
        fill_pixels(&screen, nullptr, 0);
        layout.window_width  = 300;
        layout.window_height = 8;
        layout_playfield();
        panel.full_redraw = 1;
        draw_panel(3, 12345, 2, 150, 7); // g = 10 at row 5: rows 5 to 7 inside
        EXPECT_TRUE(same(rgb_at(screen, 0, 5), Colour{20, 20, 254, 0}));
        EXPECT_TRUE(same(rgb_at(screen, 279, 7), Colour{247, 70, 253, 0}));

        const PixelRect src = {0, 0, 16, 16};
        PixelRect dst       = {295, 3, 10, 10}; // past the right and the bottom edge
        EXPECT_EQ(scale_blit(&glyph, &src, &dst), 0);
        dst = PixelRect{-4, -4, 10, 10}; // past the left and the top edge
        EXPECT_EQ(scale_blit(&glyph, &src, &dst), 0);
        EXPECT_TRUE(same(rgb_at(screen, 0, 0), Colour{120, 120, 253, 0}));

        for (std::size_t i = 300 * 8; i < buffer.size(); i++)
            ASSERT_EQ(buffer[i], 0xA5A5A5A5u) << "written past the surface at row " << i / 300;

        screen = test_screen;
    }
    free_pixels(&glyph);
}

// Missing arguments and empty destinations draw nothing and return -1.
TEST(GfxPanel, ScaleBlitRejectsMissingArguments) {
    PixelBuffer glyph = make_glyph(16, 16, gradient);
    make_test_screen(32, 32, 32);
    const std::uint64_t blank = surface_checksum(screen);
    const PixelRect src       = {0, 0, 16, 16};
    const PixelRect dst       = {0, 0, 10, 10};
    const PixelRect flat      = {0, 0, 10, 0};
    const PixelRect thin      = {0, 0, 0, 10};
    EXPECT_EQ(scale_blit(nullptr, &src, &dst), -1);
    EXPECT_EQ(scale_blit(&glyph, nullptr, &dst), -1);
    EXPECT_EQ(scale_blit(&glyph, &src, nullptr), -1);
    EXPECT_EQ(scale_blit(&glyph, &src, &flat), -1);
    EXPECT_EQ(scale_blit(&glyph, &src, &thin), -1);
    EXPECT_EQ(surface_checksum(screen), blank);
    free_pixels(&glyph);
}

// Enlarging averages over one source pixel's width: a red and a blue pixel
// drawn four wide give red, their mean, blue, and blue again (the box of the
// last column reaches past the source and reads its last column).
TEST(GfxPanel, ScaleBlitEnlarges) {
    PixelBuffer pair = make_glyph(2, 1, [](int u, int) {
        return u == 0 ? Colour{255, 0, 0, 0} : Colour{0, 0, 255, 0};
    });
    make_test_screen(8, 2, 32);
    const PixelRect src = {0, 0, 2, 1};
    const PixelRect dst = {1, 1, 4, 1};
    EXPECT_EQ(scale_blit(&pair, &src, &dst), 0);
    const Colour want[6] = {
        BLACK, {255, 0, 0,   0},
         {127, 0, 127, 0},
         {0,   0, 255, 0},
         {0,   0, 255, 0},
         BLACK
    };
    for (int x = 0; x < 6; x++)
        EXPECT_TRUE(same(rgb_at(screen, x, 1), want[x])) << x;
    EXPECT_TRUE(block_is(0, 0, 8, 1, BLACK));
    free_pixels(&pair);
}

// A glyph smaller than its 16 by 16 source rectangle: the missing columns and
// rows take the nearest existing pixel, so an 8 by 8 glyph scales exactly as
// the 16 by 16 glyph that repeats its last column and row.
TEST(GfxPanel, SmallGlyphUsesItsNearestPixels) {
    auto quarters = [](int u, int v) {
        return Colour{static_cast<std::uint8_t>(u < 4 ? 255 : 0), static_cast<std::uint8_t>(v < 4 ? 255 : 0),
                      static_cast<std::uint8_t>(u == 7 || v == 7 ? 60 : 120), 0};
    };
    PixelBuffer small = make_glyph(8, 8, quarters);
    PixelBuffer extended =
        make_glyph(16, 16, [&](int u, int v) { return quarters(u < 7 ? u : 7, v < 7 ? v : 7); });
    const PixelRect src = {0, 0, 16, 16};

    make_test_screen(10, 10, 32);
    PixelRect dst = {0, 0, 10, 10};
    EXPECT_EQ(scale_blit(&extended, &src, &dst), 0);
    const std::uint64_t want = surface_checksum(screen);

    make_test_screen(10, 10, 32);
    EXPECT_EQ(scale_blit(&small, &src, &dst), 0);
    EXPECT_EQ(surface_checksum(screen), want);
    EXPECT_TRUE(same(rgb_at(screen, 9, 9), Colour{0, 0, 59, 0}));

    free_pixels(&small);
    free_pixels(&extended);
}

// The reader takes BytesPerPixel bytes, lowest address least significant, at
// every depth; outside the surface it reports -1 and leaves its outputs.
TEST(GfxPanel, ReadPixelAtEveryDepth) {
    for (int bpp : {8, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        PixelBuffer *s = make_test_screen(5, 3, bpp);
        const int loss = bpp == 16 ? 3 : 0;
        for (int c = 0; c < COLOUR_COUNT; c++) {
            const int x = c % 5, y = c / 5 % 3;
            const PixelRect r        = {x, y, 1, 1};
            const std::uint8_t red   = static_cast<std::uint8_t>(colour_table[c][0]),
                               green = static_cast<std::uint8_t>(colour_table[c][1]),
                               blue  = static_cast<std::uint8_t>(colour_table[c][2]);
            fill_pixels(s, &r, map_rgb(s->format, red, green, blue));
            std::uint8_t rr = 0, gg = 0, bb = 0;
            ASSERT_EQ(read_pixel_rgb(s, static_cast<unsigned>(x), static_cast<unsigned>(y), &rr, &gg, &bb),
                      0);
            EXPECT_EQ(rr >> loss, red >> loss) << c;
            EXPECT_EQ(gg >> loss, green >> loss) << c;
            EXPECT_EQ(bb >> loss, blue >> loss) << c;
        }
        std::uint8_t r = 7, g = 8, b = 9;
        EXPECT_EQ(read_pixel_rgb(s, 5, 0, &r, &g, &b), -1);
        EXPECT_EQ(read_pixel_rgb(s, 0, 3, &r, &g, &b), -1);
        EXPECT_EQ(read_pixel_rgb(s, 0xFFFFFFFFu, 0, &r, &g, &b), -1);
        EXPECT_EQ(read_pixel_rgb(nullptr, 0, 0, &r, &g, &b), -1);
        EXPECT_EQ(r, 7);
        EXPECT_EQ(g, 8);
        EXPECT_EQ(b, 9);
    }
    // 8 bits: the byte is a palette index; entry 15 holds magenta.
    PixelBuffer *s = make_test_screen(2, 1, 8);
    s->pixels[1]   = COLOUR_MAGENTA;
    std::uint8_t r = 0, g = 0, b = 0;
    ASSERT_EQ(read_pixel_rgb(s, 1, 0, &r, &g, &b), 0);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 255);
}

} // namespace

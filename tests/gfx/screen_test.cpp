// The pixel writers and the raster runs chosen with them, on screens of
// every depth in gfx's own memory, and the mapping of the 16 colours (and
// the palette of an 8-bit screen).

#include "gfx/screen.h"

#include "gfx/blit.h"
#include "gfx/draw.h"
#include "gfx/layout.h"
#include "gfx/raster.h"

#include <bit>
#include <cstring>
#include <vector>

#include "support/screen_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr bool BIG_ENDIAN_MACHINE = std::endian::native == std::endian::big;

// A copy of every byte of the screen's pixel rows, padding included.
Bytes surface_bytes(const PixelBuffer *s) {
    return Bytes(s->pixels, s->pixels + s->height * s->pitch);
}

// The bytes a writer must leave at a pixel for value, in the machine's order.
void expect_store(Bytes &bytes, const PixelBuffer *s, int x, int y, std::uint32_t value) {
    const int n     = s->format.bytes_per_pixel;
    std::uint8_t *p = bytes.data() + y * s->pitch + x * n;
    for (int i = 0; i < n; i++)
        p[i] = static_cast<std::uint8_t>(BIG_ENDIAN_MACHINE ? value >> (8 * (n - 1 - i)) : value >> (8 * i));
}

// A playfield of 8 by 6 pixels at column 1, row 2 of an 11 by 9 window: the
// odd width leaves padding at the end of the rows of 1, 2 and 3 bytes per
// pixel.
void small_playfield() {
    layout.window_width  = 11;
    layout.window_height = 9;
    layout.view_width    = 8;
    layout.view_height   = 6;
    layout.field_left    = 1;
    layout.field_top     = 2;
    layout.field_half    = 4;
}

// What draw_figure must leave in the playfield, row by row: W white, R red,
// the fill elsewhere. The top row and the right column are runs, the line
// from the bottom left corner a diagonal, around (4, 3) a circle of radius 2.
// clang-format off
const char *const FIGURE[] = {
    "WWWWWWWW",
    ".R.WWW.W",
    "..WW..WW",
    "..W...WW",
    ".WW...WW",
    "W..WWW.W",
};
// clang-format on

// A run, a column, a line and a circle in white, each through the runs of
// the screen's pixel size, and one red pixel at (1, 1) through the writer.
void draw_figure() {
    draw_begin();
    set_colour(COLOUR_WHITE);
    draw_hline(0, 7, 0);
    draw_vline(7, 0, 5);
    draw_line(0, 5, 3, 2);
    plot_circle(4, 3, 2);
    set_colour(COLOUR_RED);
    plot(1, 1);
    draw_end();
}

// Draws the figure on the screen, filled with 0xEE beforehand, and checks
// that its colours went into exactly the figure's pixels, in the screen's
// own pixel size and byte order, and that no other byte changed.
void expect_figure_drawn() {
    small_playfield();
    std::memset(screen.pixels, 0xEE, static_cast<std::size_t>(screen.height * screen.pitch));
    Bytes expected = surface_bytes(&screen);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++)
            if (FIGURE[y][x] != '.')
                expect_store(expected, &screen, x + 1, y + 2,
                             mapped_colours[FIGURE[y][x] == 'W' ? COLOUR_WHITE : COLOUR_RED]);
    draw_figure();
    EXPECT_EQ(surface_bytes(&screen), expected);
}

// Whatever the screen's depth was before, a new screen format draws with
// the writer and the runs of its own pixel size; a size no writer has is
// refused and leaves the drawing as it was.
TEST(GfxScreen, EachDepthDrawsInItsOwnPixelSize) {
    for (int bpp : {8, 16, 24, 32}) {
        SCOPED_TRACE(testing::Message() << bpp << " bits");
        make_test_screen(11, 9, bpp == 32 ? 8 : 32);
        make_test_screen(11, 9, bpp);
        expect_figure_drawn();
        for (int bytes : {0, 5, 8, -1}) {
            SCOPED_TRACE(testing::Message() << "after asking for " << bytes << " bytes per pixel");
            EXPECT_EQ(choose_pixel_format(bytes), 0);
            expect_figure_drawn();
        }
    }
}

// Each writer stores exactly the low bytes of its value at row y * pitch plus
// x * bytes; every other byte of the surface, the next pixel's first byte and
// the row padding among them, keeps what it held. A width of 5 makes the
// pitch wider than the row for 1, 2 and 3 bytes per pixel.
TEST(GfxScreen, WritersStoreOnlyTheirPixelsBytes) {
    for (int bpp : {8, 16, 24, 32}) {
        SCOPED_TRACE(bpp);
        PixelBuffer *s = make_test_screen(5, 3, bpp);
        ASSERT_EQ(s->format.bits_per_pixel, bpp);
        std::memset(s->pixels, 0xEE, static_cast<std::size_t>(s->height * s->pitch));
        Bytes expected = surface_bytes(s);

        put_pixel(2, 1, 0xA1B2C3D4u);
        expect_store(expected, s, 2, 1, 0xA1B2C3D4u);
        put_pixel(4, 2, 0x01020304u); // the last pixel of the last row
        expect_store(expected, s, 4, 2, 0x01020304u);

        EXPECT_EQ(surface_bytes(s), expected);
    }
}

// The 24-bit writer on a little-endian machine: least significant byte first,
// and the byte above bit 23 is never written.
TEST(GfxScreen, TwentyFourBitByteOrder) {
    if (BIG_ENDIAN_MACHINE) GTEST_SKIP() << "little-endian layout";
    PixelBuffer *s  = make_test_screen(4, 1, 24);
    std::uint8_t *p = s->pixels;
    std::memset(p, 0x55, 12);
    put_pixel24(1, 0, 0xFFAABBCCu);
    const std::uint8_t expected[12] = {0x55, 0x55, 0x55, 0xCC, 0xBB, 0xAA,
                                       0x55, 0x55, 0x55, 0x55, 0x55, 0x55};
    EXPECT_EQ(std::memcmp(p, expected, 12), 0);
}

// On screens without a palette every colour maps through map_rgb and reads
// back as its table colour (exactly at 24 and 32 bits, to the format's
// precision at 16), and as no other of the 16; only the low byte of each
// table value counts.
TEST(GfxScreen, ColoursMappedWithoutPalette) {
    int table[COLOUR_COUNT][3];
    std::memcpy(table, colour_table, sizeof table);
    table[COLOUR_MAGENTA][0] = 0x1FF;
    table[COLOUR_MAGENTA][1] = 0x100;
    table[COLOUR_MAGENTA][2] = 0x3FF;
    for (int bpp : {16, 24, 32}) {
        SCOPED_TRACE(bpp);
        PixelBuffer *s = make_test_screen(COLOUR_COUNT, 1, bpp);
        EXPECT_EQ(s->format.colour_count, 0);
        release_colours();
        setup_colours(table);
        const int loss = bpp == 16 ? 3 : 0;
        for (int c = 0; c < COLOUR_COUNT; c++) {
            put_pixel(static_cast<std::uint16_t>(c), 0, mapped_colours[c]);
            std::uint8_t r, g, b;
            get_rgb(s->format, read_pixel(*s, c, 0), &r, &g, &b);
            EXPECT_EQ(r >> loss, colour_table[c][0] >> loss) << c;
            EXPECT_EQ(g >> loss, colour_table[c][1] >> loss) << c;
            EXPECT_EQ(b >> loss, colour_table[c][2] >> loss) << c;
            EXPECT_EQ(colour_at(c, 0), c) << "told apart from the other colours";
        }
    }
    release_colours();
    setup_colours(colour_table);
}

// An 8-bit screen whose palette already holds colour i at entry 200 + i:
// entries 0 to 15 receive the table in order, the rest of the palette is left
// alone, and every colour maps to its own entry, not to an older copy of it.
TEST(GfxScreen, EightBitSurfaceMapsToItsOwnPaletteEntries) {
    PixelBuffer *s = make_test_screen(4, 4, 8);
    PaletteColour before[256];
    for (PaletteColour &c : before)
        c = PaletteColour{1, 2, 3, 255};
    for (int i = 0; i < COLOUR_COUNT; i++)
        before[200 + i] = PaletteColour{static_cast<std::uint8_t>(colour_table[i][0]),
                                        static_cast<std::uint8_t>(colour_table[i][1]),
                                        static_cast<std::uint8_t>(colour_table[i][2]), 255};
    std::memcpy(s->format.palette, before, sizeof before);
    s->format.colour_count = 256;

    release_colours();
    setup_colours(colour_table);

    for (int i = 0; i < 256; i++) {
        PaletteColour want = before[i];
        if (i < COLOUR_COUNT)
            want = PaletteColour{static_cast<std::uint8_t>(colour_table[i][0]),
                                 static_cast<std::uint8_t>(colour_table[i][1]),
                                 static_cast<std::uint8_t>(colour_table[i][2]), 255};
        EXPECT_EQ(s->format.palette[i].r, want.r) << i;
        EXPECT_EQ(s->format.palette[i].g, want.g) << i;
        EXPECT_EQ(s->format.palette[i].b, want.b) << i;
    }
    for (int i = 0; i < COLOUR_COUNT; i++)
        EXPECT_EQ(mapped_colours[i], static_cast<std::uint32_t>(i)) << i;
}

} // namespace

// The status-panel glyphs and the ship icon. Digits and symbols are pixel-art
// tables; the ship is rasterised from the game's own arrowhead outline, so the
// life glyph, the window icon and the desktop icons are one drawing.
#include "assets.h"

#include "gfx/artwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Palette indices of the glyph bitmaps. Entry 0 is magenta, the colour the
// game's loader turns into black; entries 1 to 14 are the game's own colours.
enum Ink : std::uint8_t {
    INK_BACKGROUND   = 0,
    INK_GREY         = 1,
    INK_LIGHT_GREY   = 2,
    INK_WHITE        = 3,
    INK_DARK_RED     = 4,
    INK_RED          = 5,
    INK_DARK_GREEN   = 6,
    INK_GREEN        = 7,
    INK_DARK_BLUE    = 8,
    INK_BLUE         = 9,
    INK_DARK_YELLOW  = 10,
    INK_YELLOW       = 11,
    INK_DARK_CYAN    = 12,
    INK_CYAN         = 13,
    INK_DARK_MAGENTA = 14,
    INK_BLACK        = 15,
};

constexpr int PALETTE_SIZE = ARTWORK_COLOUR_COUNT;

struct Rgb {
    std::uint8_t r, g, b;
};

// The game's colour for one ink: the game's palette with its first and last
// entries swapped, so that magenta marks the background and black can still
// be painted as entry 15.
constexpr Rgb game_colour(int ink) {
    const int index = ink == INK_BACKGROUND ? PALETTE_SIZE - 1 : ink == INK_BLACK ? 0 : ink;
    return {static_cast<std::uint8_t>(ARTWORK_PALETTE[index][0]),
            static_cast<std::uint8_t>(ARTWORK_PALETTE[index][1]),
            static_cast<std::uint8_t>(ARTWORK_PALETTE[index][2])};
}

struct Palette {
    Rgb colours[PALETTE_SIZE];
};

constexpr Palette glyph_palette() {
    Palette p{};
    for (int i = 0; i < PALETTE_SIZE; i++)
        p.colours[i] = game_colour(i);
    return p;
}

constexpr Palette palette_table              = glyph_palette();
constexpr const Rgb (&palette)[PALETTE_SIZE] = palette_table.colours;
static_assert(palette[INK_BACKGROUND].r == 255 && palette[INK_BACKGROUND].g == 0 &&
                  palette[INK_BACKGROUND].b == 255,
              "the game's loader turns magenta into black, so the background must be magenta");

// The letters of the pixel-art tables, each standing for one ink.
Ink ink_of(char c) {
    switch (c) {
    case 'g':
        return INK_GREY;
    case 'w':
        return INK_LIGHT_GREY;
    case 'W':
        return INK_WHITE;
    case 'r':
        return INK_DARK_RED;
    case 'R':
        return INK_RED;
    case 'd':
        return INK_DARK_GREEN;
    case 'G':
        return INK_GREEN;
    case 'b':
        return INK_DARK_BLUE;
    case 'B':
        return INK_BLUE;
    case 'y':
        return INK_DARK_YELLOW;
    case 'Y':
        return INK_YELLOW;
    case 'c':
        return INK_DARK_CYAN;
    case 'C':
        return INK_CYAN;
    case 'm':
        return INK_DARK_MAGENTA;
    case 'K':
        return INK_BLACK;
    default:
        return INK_BACKGROUND;
    }
}

// Digits: 10 by 14 pixels with two-pixel strokes, placed at column 3, row 1
// of their glyph so that neighbouring digits in the panel stay apart.
constexpr int DIGIT_W = 10, DIGIT_H = 14, DIGIT_X = 3, DIGIT_Y = 1;

constexpr const char *digit_art[10][DIGIT_H] = {
    {"..######..", ".########.", "###....###", "##......##", "##......##", "##......##", "##......##",
     "##......##", "##......##", "##......##", "##......##", "###....###", ".########.", "..######.."},
    {"....##....", "...###....", "..####....", ".##.##....", "....##....", "....##....", "....##....",
     "....##....", "....##....", "....##....", "....##....", "....##....", ".########.", ".########."},
    {"..######..", ".########.", "###....###", "##......##", "........##", ".......###", "......###.",
     ".....###..", "....###...", "...###....", "..###.....", ".###......", "##########", "##########"},
    {"..######..", ".########.", "###....###", "##......##", "........##", ".......###", "...#####..",
     "...#####..", ".......###", "........##", "##......##", "###....###", ".########.", "..######.."},
    {"......##..", ".....###..", "....####..", "...##.##..", "..##..##..", ".##...##..", "##....##..",
     "##########", "##########", "......##..", "......##..", "......##..", "......##..", "......##.."},
    {"##########", "##########", "##........", "##........", "##........", "########..", "#########.",
     ".......###", "........##", "........##", "##......##", "###....###", ".########.", "..######.."},
    {"...#####..", "..######..", ".###......", "###.......", "##........", "##.#####..", "#########.",
     "###....###", "##......##", "##......##", "##......##", "###....###", ".########.", "..######.."},
    {"##########", "##########", "........##", ".......###", "......###.", "......##..", ".....###..",
     ".....##...", "....###...", "....##....", "....##....", "...###....", "...##.....", "...##....."},
    {"..######..", ".########.", "###....###", "##......##", "##......##", "###....###", ".########.",
     ".########.", "###....###", "##......##", "##......##", "###....###", ".########.", "..######.."},
    {"..######..", ".########.", "###....###", "##......##", "##......##", "##......##", "###....###",
     ".#########", "..#####.##", "........##", ".......###", "......###.", "..######..", "..#####..."},
};

constexpr Ink DIGIT_INK = INK_WHITE;

// The symbols, 16 by 16 each.
constexpr const char *blank_art[GLYPH_SIZE] = {
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
    "................", "................", "................", "................",
};

// A round bomb with a burning fuse.
constexpr const char *bomb_art[GLYPH_SIZE] = {
    "............Y...", "..........Y...Y.", "...........YRY..", "..........YRWRY.",
    "...........YRY..", "..........w...Y.", ".........w......", "......wwwg......",
    "....gggggggg....", "...gggggggggg...", "..ggWWggggggrg..", "..gWWggggggggg..",
    "..gWgggggggggg..", "..gggggggggggg..", "...gggggggggg...", "....gggggggg....",
};

// A pennant on a pole: the level.
constexpr const char *level_art[GLYPH_SIZE] = {
    "................", "..WW............", "..WWCCCCCCCCCCC.", "..WWCCCCCCCCCCC.",
    "..WWCCCCCCCCCC..", "..WWCCCCCCCCC...", "..WWCCCCCCCC....", "..WWCCCCCCCCC...",
    "..WWCCCCCCCCCC..", "..WWCCCCCCCCCCC.", "..WW............", "..WW............",
    "..WW............", "..WW............", ".WWWW...........", "WWWWWW..........",
};

// The "more than shown" mark after a full run of lives or bombs.
constexpr const char *plus_art[GLYPH_SIZE] = {
    "................", "................", "................", "......WWWW......",
    "......WWWW......", "......WWWW......", "...WWWWWWWWWW...", "...WWWWWWWWWW...",
    "...WWWWWWWWWW...", "...WWWWWWWWWW...", "......WWWW......", "......WWWW......",
    "......WWWW......", "................", "................", "................",
};

// A five-pointed star: the score.
constexpr const char *score_art[GLYPH_SIZE] = {
    "................", ".......YY.......", ".......YY.......", "......YYYY......",
    "......YYYY......", ".....YYYYYY.....", "YYYYYYYYYYYYYYYY", ".YYYYYYYYYYYYYY.",
    "...YYYYYYYYYY...", "....YYYYYYYY....", "....YYYYYYYY....", "...YYYYYYYYYY...",
    "...YYYYYYYYYY...", "..YYYYY..YYYYY..", "..YYY......YYY..", ".YY..........YY.",
};

// A ring in the colour of the ship's shield.
constexpr const char *shield_art[GLYPH_SIZE] = {
    "................", ".....GGGGGG.....", "...GGGGGGGGGG...", "..GGG......GGG..",
    "..GG........GG..", ".GG..........GG.", ".GG..........GG.", ".GG..........GG.",
    ".GG..........GG.", ".GG..........GG.", ".GG..........GG.", "..GG........GG..",
    "..GGG......GGG..", "...GGGGGGGGGG...", ".....GGGGGG.....", "................",
};

IndexedImage blank_image(int size) {
    IndexedImage image;
    image.width  = size;
    image.height = size;
    image.pixels.assign(static_cast<std::size_t>(size * size), INK_BACKGROUND);
    return image;
}

IndexedImage glyph_from_art(const char *const art[GLYPH_SIZE]) {
    IndexedImage image = blank_image(GLYPH_SIZE);
    for (int y = 0; y < GLYPH_SIZE; y++)
        for (int x = 0; x < GLYPH_SIZE; x++)
            image.pixels[static_cast<std::size_t>(y * GLYPH_SIZE + x)] = ink_of(art[y][x]);
    return image;
}

IndexedImage digit_glyph(int digit) {
    IndexedImage image = blank_image(GLYPH_SIZE);
    for (int y = 0; y < DIGIT_H; y++)
        for (int x = 0; x < DIGIT_W; x++)
            if (digit_art[digit][y][x] == '#')
                image.pixels[static_cast<std::size_t>((DIGIT_Y + y) * GLYPH_SIZE + DIGIT_X + x)] = DIGIT_INK;
    return image;
}

// The ship

struct Point {
    double x, y;
};

// The ship's outline points in world units (+y up), nose pointing up, from
// the game's own outline: angle 0 is the nose and angles grow counter-clockwise.
struct Outline {
    Point points[ARTWORK_SHIP_POINTS];
    double top, bottom; // the highest and lowest y of any point
};

Outline ship_outline_points() {
    constexpr double UNITS_PER_TURN = 256, TURN = 6.283185307179586;
    Outline outline{};
    outline.top = outline.bottom = 0;
    for (int i = 0; i < ARTWORK_SHIP_POINTS; i++) {
        const double a    = ARTWORK_SHIP_OUTLINE[i].angle * TURN / UNITS_PER_TURN;
        const double r    = ARTWORK_SHIP_OUTLINE[i].distance;
        outline.points[i] = {-r * std::sin(a), r * std::cos(a)};
        outline.top       = std::max(outline.top, outline.points[i].y);
        outline.bottom    = std::min(outline.bottom, outline.points[i].y);
    }
    return outline;
}

const Outline ship_outline = ship_outline_points();

// How the ship drawing maps onto a square picture, and its line width.
struct ShipFrame {
    double scale;    // picture pixels per world unit
    double origin_x; // picture position of the world origin
    double origin_y;
    double half_line; // half the outline's width, in picture pixels
};

ShipFrame ship_frame(int size, double margin, double line_width) {
    ShipFrame frame;
    frame.scale     = (size - 2 * margin) / (ship_outline.top - ship_outline.bottom);
    frame.origin_x  = size / 2.0;
    frame.origin_y  = margin + ship_outline.top * frame.scale;
    frame.half_line = line_width / 2;
    return frame;
}

double segment_distance(Point p, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double t  = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
    t         = t < 0 ? 0 : t > 1 ? 1 : t;
    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// The three parts of the ship drawing a point can fall in.
enum ShipPart { SHIP_OUTSIDE, SHIP_HULL, SHIP_LINE };

// Which part of the ship covers the picture point (px, py).
ShipPart ship_part_at(const ShipFrame &frame, double px, double py) {
    Point p          = {(px - frame.origin_x) / frame.scale, (frame.origin_y - py) / frame.scale};
    double half_line = frame.half_line / frame.scale;
    bool inside      = false;
    // The outline is closed (its last point is its first), so its segments are its edges.
    for (int i = 0; i + 1 < ARTWORK_SHIP_POINTS; i++) {
        const Point &a = ship_outline.points[i], &b = ship_outline.points[i + 1];
        if (segment_distance(p, a, b) <= half_line) return SHIP_LINE;
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside ? SHIP_HULL : SHIP_OUTSIDE;
}

// Supersampling grid per picture pixel.
constexpr int SUBSAMPLES = 4;

// The ship as a palettised picture: each pixel takes the part that covers most of it.
IndexedImage ship_indexed(int size, double margin, double line_width, Ink hull, Ink line) {
    ShipFrame frame    = ship_frame(size, margin, line_width);
    IndexedImage image = blank_image(size);
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            int count[3] = {0, 0, 0};
            for (int sy = 0; sy < SUBSAMPLES; sy++)
                for (int sx = 0; sx < SUBSAMPLES; sx++)
                    count[ship_part_at(frame, x + (sx + 0.5) / SUBSAMPLES, y + (sy + 0.5) / SUBSAMPLES)]++;
            Ink ink = INK_BACKGROUND;
            if (count[SHIP_LINE] + count[SHIP_HULL] > count[SHIP_OUTSIDE])
                ink = count[SHIP_LINE] >= count[SHIP_HULL] ? line : hull;
            image.pixels[static_cast<std::size_t>(y * size + x)] = ink;
        }
    return image;
}

// The icon drawing: margin and line width as fractions of the picture size.
constexpr double ICON_MARGIN = 1.0 / 32, ICON_LINE = 2.0 / 32;
constexpr Ink ICON_HULL = INK_DARK_BLUE, ICON_LINE_INK = INK_WHITE;

// The life glyph is the same ship, drawn with a one-pixel line at 16 pixels.
constexpr double LIFE_MARGIN = 0.5, LIFE_LINE = 1.25;

void put_u32le_at(Bytes &out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; i++)
        out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The ship in a picture of the given size, within margin of its edges,
// background transparent.
RgbaImage draw_ship_rgba(int size, double margin, double line_width) {
    ShipFrame frame = ship_frame(size, margin, line_width);
    RgbaImage image;
    image.width  = size;
    image.height = size;
    image.pixels.assign(static_cast<std::size_t>(size * size * 4), 0);
    const Rgb hull = palette[ICON_HULL], line = palette[ICON_LINE_INK];
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            // Average the covered subsamples' colours; alpha is the covered fraction.
            int r = 0, g = 0, b = 0, covered = 0;
            for (int sy = 0; sy < SUBSAMPLES; sy++)
                for (int sx = 0; sx < SUBSAMPLES; sx++) {
                    ShipPart part =
                        ship_part_at(frame, x + (sx + 0.5) / SUBSAMPLES, y + (sy + 0.5) / SUBSAMPLES);
                    if (part == SHIP_OUTSIDE) continue;
                    const Rgb &c = part == SHIP_LINE ? line : hull;
                    r += c.r, g += c.g, b += c.b, covered++;
                }
            std::uint8_t *px = &image.pixels[static_cast<std::size_t>((y * size + x) * 4)];
            if (covered == 0) continue;
            px[0] = static_cast<std::uint8_t>((r + covered / 2) / covered);
            px[1] = static_cast<std::uint8_t>((g + covered / 2) / covered);
            px[2] = static_cast<std::uint8_t>((b + covered / 2) / covered);
            px[3] = static_cast<std::uint8_t>((covered * 255 + SUBSAMPLES * SUBSAMPLES / 2) /
                                              (SUBSAMPLES * SUBSAMPLES));
        }
    return image;
}

// A maskable icon's drawing lies within the circle of 40% of its size
// about its centre, whatever shape a launcher cuts: the ship stands within
// the middle 60% of the picture's height, its line as wide against it as
// the other icons' lines.
constexpr double MASKABLE_MARGIN = 0.2;

} // namespace

RgbaImage draw_icon_rgba(int size) {
    return draw_ship_rgba(size, ICON_MARGIN * size, ICON_LINE * size);
}

RgbaImage draw_maskable_icon_rgba(int size) {
    const double line = ICON_LINE * size * (1 - 2 * MASKABLE_MARGIN) / (1 - 2 * ICON_MARGIN);
    RgbaImage image   = draw_ship_rgba(size, MASKABLE_MARGIN * size, line);
    // Opaque: the ship over the page's black.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const int alpha = image.pixels[i + 3];
        for (int c = 0; c < 3; c++)
            image.pixels[i + c] = static_cast<std::uint8_t>((image.pixels[i + c] * alpha + 127) / 255);
        image.pixels[i + 3] = 255;
    }
    return image;
}

std::string draw_icon_svg() {
    // The same frame as the pictures, at the largest icon size, so that the
    // scalable icon and the bitmaps show one drawing.
    constexpr int SIZE    = 256;
    const ShipFrame frame = ship_frame(SIZE, ICON_MARGIN * SIZE, ICON_LINE * SIZE);
    const Rgb hull = palette[ICON_HULL], line = palette[ICON_LINE_INK];
    char text[160];
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 256 256\">\n";
    std::snprintf(text, sizeof text,
                  "  <path fill=\"#%02x%02x%02x\" stroke=\"#%02x%02x%02x\" stroke-width=\"%.3f\" "
                  "stroke-linejoin=\"round\" stroke-linecap=\"round\" d=\"",
                  hull.r, hull.g, hull.b, line.r, line.g, line.b, 2 * frame.half_line);
    svg += text;
    for (int i = 0; i + 1 < ARTWORK_SHIP_POINTS; i++) {
        const Point &p = ship_outline.points[i];
        std::snprintf(text, sizeof text, "%s%.3f %.3f ", i == 0 ? "M" : "L",
                      frame.origin_x + p.x * frame.scale, frame.origin_y - p.y * frame.scale);
        svg += text;
    }
    svg += "Z\"/>\n</svg>\n";
    return svg;
}

Bytes encode_bmp(const IndexedImage &image) {
    constexpr std::uint32_t FILE_HEADER = 14, INFO_HEADER = 40;
    const std::uint32_t row_bytes   = (static_cast<std::uint32_t>(image.width) + 3) & ~3u;
    const std::uint32_t pixel_at    = FILE_HEADER + INFO_HEADER + PALETTE_SIZE * 4;
    const std::uint32_t pixel_bytes = row_bytes * static_cast<std::uint32_t>(image.height);

    Bytes out;
    put_text(out, "BM");
    put_u32le(out, pixel_at + pixel_bytes);
    put_u32le(out, 0); // reserved
    put_u32le(out, pixel_at);

    put_u32le(out, INFO_HEADER);
    put_u32le(out, static_cast<std::uint32_t>(image.width));
    put_u32le(out, static_cast<std::uint32_t>(image.height)); // positive: rows stored bottom-up
    put_u16le(out, 1);                                        // planes
    put_u16le(out, 8);                                        // bits per pixel
    put_u32le(out, 0);                                        // no compression
    put_u32le(out, pixel_bytes);
    put_u32le(out, 2835); // 72 dots per inch, in dots per metre
    put_u32le(out, 2835);
    put_u32le(out, PALETTE_SIZE); // colours used
    put_u32le(out, PALETTE_SIZE); // colours important

    for (const Rgb &c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }

    for (int y = image.height - 1; y >= 0; y--) {
        std::size_t start = out.size();
        out.resize(start + row_bytes, 0);
        std::memcpy(&out[start], &image.pixels[static_cast<std::size_t>(y * image.width)],
                    static_cast<std::size_t>(image.width));
    }
    put_u32le_at(out, 2, static_cast<std::uint32_t>(out.size()));
    return out;
}

std::vector<AssetFile> make_bitmaps() {
    std::vector<AssetFile> files;
    for (int d = 0; d < 10; d++)
        files.push_back({"bmp/num" + std::to_string(d) + ".bmp", encode_bmp(digit_glyph(d))});
    files.push_back({"bmp/blank.bmp", encode_bmp(glyph_from_art(blank_art))});
    files.push_back({"bmp/bomb.bmp", encode_bmp(glyph_from_art(bomb_art))});
    files.push_back({"bmp/level.bmp", encode_bmp(glyph_from_art(level_art))});
    files.push_back({"bmp/life.bmp", encode_bmp(ship_indexed(GLYPH_SIZE, LIFE_MARGIN, LIFE_LINE,
                                                             INK_LIGHT_GREY, INK_WHITE))});
    files.push_back({"bmp/plus.bmp", encode_bmp(glyph_from_art(plus_art))});
    files.push_back({"bmp/score.bmp", encode_bmp(glyph_from_art(score_art))});
    files.push_back({"bmp/shield.bmp", encode_bmp(glyph_from_art(shield_art))});
    files.push_back(
        {"bmp/icon.bmp", encode_bmp(ship_indexed(ICON_SIZE, ICON_MARGIN * ICON_SIZE, ICON_LINE * ICON_SIZE,
                                                 ICON_HULL, ICON_LINE_INK))});
    return files;
}

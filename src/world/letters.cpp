// Line lettering: each character becomes one letter object whose outline
// is its glyph.

#include "world/letters.h"

#include <cstdio>
#include <cstring>

#include "gfx/screen.h"
#include "world/objects.h"
#include "world/state.h"

// The font's points for a letter of scale 256, on a grid of three columns
// and five rows (+y up), as (angle, distance) from the letter's centre.
// clang-format off
static constexpr ShapePoint font_points[13] = {
    { 83, 572}, // a  top left
    { 64, 512}, // b  top centre
    { 45, 572}, // c  top right
    { 96, 362}, // d  upper left
    { 32, 362}, // e  upper right
    {128, 256}, // f  middle left
    {  0,   0}, // g  centre
    {  0, 256}, // h  middle right
    {160, 362}, // i  lower left
    {224, 362}, // j  lower right
    {173, 572}, // k  bottom left
    {192, 512}, // l  bottom centre
    {211, 572}, // m  bottom right
};

static constexpr const char *digit_glyphs[10] = {
    "cakmck", "dbl", "abekm", "abegjlk", "mcfh", "cbfgjlk", "bdiljgi", "acgl", "bdjlieb", "ljebdge",
};

static constexpr const char *letter_glyphs[26] = {
    "kdbemhf",  "kabegjlk", "cbflm",   "kabejlk", "cafgfkm", "cafgfk", "bdiljhg", "kafhcm", "bl",
    "cjli",     "akcgm",    "akm",     "kagcm",   "kamc",    "bdiljeb", "kabegf", "mlidbejl",
    "kabegfgm", "ebdjli",   "lbac",    "ailjc",   "alc",     "akgmc",  "amgkc",  "aglgc",  "ackm",
};
// clang-format on

// The glyph of a character, or nullptr when it has none (space included).
static const char *glyph_for(int ch) {
    if (ch >= '0' && ch <= '9') return digit_glyphs[ch - '0'];
    if (ch >= 'A' && ch <= 'Z') return letter_glyphs[ch - 'A'];
    if (ch >= 'a' && ch <= 'z') return letter_glyphs[ch - 'a'];
    if (ch == '.') return "l";
    if (ch == '-') return "fgf";
    return nullptr;
}

// One white letter of the given scale in `letters`, not yet placed.
Object *make_letter(int ch, std::int32_t size) {
    const char *glyph = glyph_for(ch);
    if (!glyph) return nullptr;
    Object *letter = take_object();
    if (!letter) return nullptr;
    letter->mass        = 1;
    letter->angle       = 0;
    letter->spin        = 0;
    letter->life        = 40;
    letter->colour      = COLOUR_WHITE;
    const int n         = static_cast<int>(std::strlen(glyph));
    letter->point_count = static_cast<std::uint8_t>(n);
    for (int i = 0; i < n; i++) {
        const ShapePoint &p = font_points[glyph[i] - 'a'];
        letter->shape[i]    = ShapePoint{p.angle, p.distance * size / 256};
    }
    list_push_front(&letters, letter);
    return letter;
}

// Writes text centred on (x, y); with spread set the letters drift apart
// and spin away from the middle.
static void write_line(const char *text, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                       int colour, std::int32_t size, bool spread) {
    const int n             = static_cast<int>(std::strlen(text));
    const std::int32_t step = size + size / 2;
    std::int32_t cx         = x + ((n - 1) * step) / 2;
    // Last character first: pushed at the head, the first ends up nearest it.
    for (int i = n - 1; i >= 0; i--) {
        Object *letter = make_letter(static_cast<unsigned char>(text[i]), size / 2);
        if (letter) {
            letter->x      = cx;
            letter->y      = y;
            letter->dx     = dx;
            letter->dy     = dy;
            letter->colour = static_cast<std::uint8_t>(colour);
            if (spread) {
                const int k  = i - n / 2;
                letter->dx   = dx + 32 * k;
                letter->spin = -2 * k;
            }
        }
        cx -= step;
    }
}

void write_text(const char *text, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                int colour, std::int32_t size) {
    write_line(text, x, y, dx, dy, colour, size, false);
}

void write_text_spread(const char *text, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                       int colour, std::int32_t size) {
    write_line(text, x, y, dx, dy, colour, size, true);
}

// Green letters that sink away below the ship.
void announce(const char *text) {
    write_text(text, ship->x, ship->y - 400, 0, -50, COLOUR_GREEN, 150);
}

// Starts a centre-screen message of 60 frames; refused while one runs.
void show_message(int kind) {
    if (play.message_active) return;
    play.message_timer  = MESSAGE_FRAMES;
    play.message_active = 1;
    switch (kind) {
    case MSG_GET_READY:
        write_text("GET READY", 0, 0, 0, 0, COLOUR_BLUE, 300);
        break;
    case MSG_LEVEL: {
        char text[24];
        std::snprintf(text, sizeof text, "LEVEL %d", game.level + 1);
        write_text(text, 0, 0, 0, 0, COLOUR_BLUE, 300);
        break;
    }
    case MSG_GAME_OVER:
        write_text_spread("GAME OVER", 0, 0, 0, 0, COLOUR_RED, 400);
        break;
    default:
        break; // MSG_NONE: no text, but the timer runs all the same
    }
}

// Line lettering: the font, letter objects, and where the writers put each
// character of a line.

#include "world/letters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/screen.h"
#include "support/verbs.h"
#include "support/world_fixture.h"
#include "world/motion.h"
#include "world/objects.h"

namespace {

// The font as drawn up for the game: 13 points (angle, distance) named a..m.
const ShapeSpec FONT[13] = {
    {83,  572},
    {64,  512},
    {45,  572},
    {96,  362},
    {32,  362},
    {128, 256},
    {0,   0  },
    {0,   256},
    {160, 362},
    {224, 362},
    {173, 572},
    {192, 512},
    {211, 572},
};

struct Glyph {
    char ch;
    const char *points;
};

const Glyph GLYPHS[38] = {
    {'0', "cakmck"  },
    {'1', "dbl"     },
    {'2', "abekm"   },
    {'3', "abegjlk" },
    {'4', "mcfh"    },
    {'5', "cbfgjlk" },
    {'6', "bdiljgi" },
    {'7', "acgl"    },
    {'8', "bdjlieb" },
    {'9', "ljebdge" },
    {'A', "kdbemhf" },
    {'B', "kabegjlk"},
    {'C', "cbflm"   },
    {'D', "kabejlk" },
    {'E', "cafgfkm" },
    {'F', "cafgfk"  },
    {'G', "bdiljhg" },
    {'H', "kafhcm"  },
    {'I', "bl"      },
    {'J', "cjli"    },
    {'K', "akcgm"   },
    {'L', "akm"     },
    {'M', "kagcm"   },
    {'N', "kamc"    },
    {'O', "bdiljeb" },
    {'P', "kabegf"  },
    {'Q', "mlidbejl"},
    {'R', "kabegfgm"},
    {'S', "ebdjli"  },
    {'T', "lbac"    },
    {'U', "ailjc"   },
    {'V', "alc"     },
    {'W', "akgmc"   },
    {'X', "amgkc"   },
    {'Y', "aglgc"   },
    {'Z', "ackm"    },
    {'.', "l"       },
    {'-', "fgf"     },
};

// Whether a letter object's outline is the glyph at the given scale.
bool shows(const Object *letter, const char *points, std::int32_t scale) {
    const int n = static_cast<int>(std::strlen(points));
    if (letter->point_count != n) return false;
    for (int i = 0; i < n; i++) {
        const ShapeSpec &p = FONT[points[i] - 'a'];
        if (letter->shape[i].angle != p.angle || letter->shape[i].distance != p.distance * scale / 256)
            return false;
    }
    return true;
}

// The characters the letters of `letters` show, from the head; '?' for none.
std::string letters_text(std::int32_t scale) {
    std::string s;
    for (const Object *o = letters.head; o; o = o->next) {
        char ch = '?';
        for (const Glyph &g : GLYPHS)
            if (shows(o, g.points, scale)) ch = g.ch;
        s += ch;
    }
    return s;
}

std::vector<std::int32_t> letter_xs() {
    std::vector<std::int32_t> xs;
    for (const Object *o = letters.head; o; o = o->next)
        xs.push_back(o->x);
    return xs;
}

class Letters : public WorldTest {};

} // namespace

// Every glyph at scale 256 reproduces the font points exactly.
TEST_F(Letters, FontAndGlyphs) {
    for (const Glyph &g : GLYPHS) {
        Object *letter = make_letter(g.ch, 256);
        ASSERT_NE(letter, nullptr) << g.ch;
        EXPECT_TRUE(shows(letter, g.points, 256)) << "glyph of '" << g.ch << "'";
        EXPECT_EQ(letters.head, letter);
        end_object(&letters, letter);
    }
}

// A new letter: white, still, 40 frames to live, mass 1, in `letters`,
// not placed; lower case makes the upper-case letter.
TEST_F(Letters, LetterObjects) {
    for (char ch = 'a'; ch <= 'z'; ch++) {
        Object *lower = make_letter(ch, 150);
        Object *upper = make_letter(ch - 'a' + 'A', 150);
        ASSERT_NE(lower, nullptr);
        ASSERT_NE(upper, nullptr);
        EXPECT_EQ(lower->point_count, upper->point_count) << ch;
        for (int i = 0; i < upper->point_count; i++) {
            EXPECT_EQ(lower->shape[i].angle, upper->shape[i].angle) << ch;
            EXPECT_EQ(lower->shape[i].distance, upper->shape[i].distance) << ch;
        }
        for (const Object *o : {lower, upper}) {
            EXPECT_EQ(o->mass, 1);
            EXPECT_EQ(o->angle, 0);
            EXPECT_EQ(o->spin, 0);
            EXPECT_EQ(o->life, 40);
            EXPECT_EQ(o->colour, COLOUR_WHITE);
        }
        end_object(&letters, lower);
        end_object(&letters, upper);
    }
    EXPECT_EQ(list_length(object_pool), POOL_SIZE - 1);
}

// Characters without a glyph make nothing and take no record.
TEST_F(Letters, NoGlyphNoRecord) {
    const int no_glyph[] = {' ', '!',  '/', ':',  '@',  '[', '`', '{',
                            '~', '\t', 0,   0x80, 0xE9, 255, -1,  'A' + 256};
    for (int ch : no_glyph) {
        EXPECT_EQ(make_letter(ch, 150), nullptr) << "character " << ch;
    }
    EXPECT_EQ(letters.head, nullptr);
    EXPECT_EQ(list_length(object_pool), POOL_SIZE - 1);
}

// Distances scale by size / 256 with the product in 32 bits, truncated;
// angles stay.
TEST_F(Letters, GlyphScaling) {
    const struct {
        std::int32_t text_size;
        std::int32_t d572, d512, d362, d256;
    } cases[] = {
        {300, 335, 300, 212, 150}, // the message size
        {512, 572, 512, 362, 256}, // letter scale 256: the font itself
        {400, 446, 400, 282, 200},
        {800, 893, 800, 565, 400},
        {150, 167, 150, 106, 75 },
        {301, 335, 300, 212, 150}, // the half of the size is truncated first
    };
    for (const auto &c : cases) {
        make_test_screen(480, 480, 32);
        fresh_world();
        write_text("AG", 0, 0, 0, 0, COLOUR_WHITE, c.text_size);
        ASSERT_EQ(list_length(letters), 2);
        const Object *a                  = letters.head;       // k d b e m h f
        const Object *g                  = letters.head->next; // b d i l j h g
        const std::int32_t a_expected[7] = {c.d572, c.d362, c.d512, c.d362, c.d572, c.d256, c.d256};
        for (int i = 0; i < 7; i++) {
            EXPECT_EQ(a->shape[i].distance, a_expected[i]) << "size " << c.text_size << " point " << i;
            EXPECT_EQ(a->shape[i].angle, FONT["kdbemhf"[i] - 'a'].angle);
        }
        EXPECT_EQ(g->shape[6].distance, 0) << "the centre stays the centre";
    }
}

// The line is centred on x, characters one and a half sizes apart; a
// character without a glyph keeps its place but makes nothing.
TEST_F(Letters, Placements) {
    const struct {
        const char *text;
        std::int32_t x, size;
        const char *shown;
        std::vector<std::int32_t> xs;
    } cases[] = {
        {"A A",       1000,  300, "AA",       {550, 1450}                                  },
        {"AB",        1000,  300, "AB",       {775, 1225}                                  },
        {"ABC",       0,     300, "ABC",      {-450, 0, 450}                               },
        {"Q",         -700,  300, "Q",        {-700}                                       },
        {"AB",        -1000, 301, "AB",       {-1226, -775}                                }, // step 451; the half step truncated
        {"GET READY", 0,     300, "GETREADY", {-1800, -1350, -900, 0, 450, 900, 1350, 1800}},
        {"LEVEL 12",  0,     300, "LEVEL12",  {-1575, -1125, -675, -225, 225, 1125, 1575}  },
        {"1.3.4",     0,     800, "1.3.4",    {-2400, -1200, 0, 1200, 2400}                },
        {"a-b",       0,     150, "A-B",      {-225, 0, 225}                               },
    };
    for (const auto &c : cases) {
        make_test_screen(480, 480, 32);
        fresh_world();
        write_text(c.text, c.x, -300, 7, -50, COLOUR_BLUE, c.size);
        EXPECT_EQ(letters_text(c.size / 2), c.shown) << c.text;
        EXPECT_EQ(letter_xs(), c.xs) << c.text;
        for (const Object *o = letters.head; o; o = o->next) {
            EXPECT_EQ(o->y, -300);
            EXPECT_EQ(o->dx, 7);
            EXPECT_EQ(o->dy, -50);
            EXPECT_EQ(o->colour, COLOUR_BLUE);
            EXPECT_EQ(o->life, 40);
            EXPECT_EQ(o->spin, 0);
            EXPECT_EQ(o->angle, 0);
        }
        EXPECT_EQ(list_length(object_pool) + list_length(letters), POOL_SIZE - 1);
    }
}

TEST_F(Letters, EmptyTextMakesNothing) {
    write_text("", 0, 0, 0, 0, COLOUR_WHITE, 300);
    write_text_spread("", 0, 0, 0, 0, COLOUR_WHITE, 300);
    EXPECT_EQ(letters.head, nullptr);
    EXPECT_EQ(list_length(object_pool), POOL_SIZE - 1);
}

// The letters drift apart and spin away from the middle, k = i - n / 2;
// the space in the middle of "GAME OVER" makes no letter.
TEST_F(Letters, GameOverSpreads) {
    write_text_spread("GAME OVER", 0, 0, 0, 0, COLOUR_RED, 400);
    EXPECT_EQ(letters_text(200), "GAMEOVER");
    EXPECT_EQ(letter_xs(), (std::vector<std::int32_t>{-2400, -1800, -1200, -600, 600, 1200, 1800, 2400}));
    const int ks[8] = {-4, -3, -2, -1, 1, 2, 3, 4};
    int i           = 0;
    for (const Object *o = letters.head; o; o = o->next, i++) {
        EXPECT_EQ(o->dx, 32 * ks[i]) << "letter " << i;
        EXPECT_EQ(o->spin, -2 * ks[i]) << "letter " << i;
        EXPECT_EQ(o->dy, 0);
        EXPECT_EQ(o->colour, COLOUR_RED);
        EXPECT_EQ(o->life, 40);
    }
    EXPECT_EQ(letters.head->dx, -128);
    EXPECT_EQ(letters.head->spin, 8);

    // With a velocity of its own and an even length the middle moves too.
    make_test_screen(480, 480, 32);
    fresh_world();
    write_text_spread("ABCD", 100, 200, 10, -20, COLOUR_GREEN, 300);
    std::vector<std::int32_t> dxs, spins;
    for (const Object *o = letters.head; o; o = o->next) {
        dxs.push_back(o->dx);
        spins.push_back(o->spin);
        EXPECT_EQ(o->dy, -20);
    }
    EXPECT_EQ(dxs, (std::vector<std::int32_t>{10 - 64, 10 - 32, 10, 10 + 32}));
    EXPECT_EQ(spins, (std::vector<std::int32_t>{4, 2, 0, -2}));
    EXPECT_EQ(letter_xs(), (std::vector<std::int32_t>{-575, -125, 325, 775}));
}

// When the pool runs dry mid-line the end of the text is kept, in place.
TEST_F(Letters, PoolRunningDryKeepsTheEnd) {
    const struct {
        const char *text;
        int free;
        const char *shown;
        std::vector<std::int32_t> xs;
    } cases[] = {
        {"ABCDE", 3, "CDE", {0, 450, 900}},
        {"A B C", 2, "BC",  {0, 900}     },
        {"AB",    0, "",    {}           },
    };
    for (const auto &c : cases) {
        make_test_screen(480, 480, 32);
        fresh_world();
        ObjectList parked{nullptr, nullptr};
        drain_pool(&parked, c.free);
        write_text(c.text, 0, 0, 0, 0, COLOUR_WHITE, 300);
        EXPECT_EQ(letters_text(150), c.shown) << c.text;
        EXPECT_EQ(letter_xs(), c.xs) << c.text;
        EXPECT_EQ(object_pool.head, nullptr);
    }
}

// On the screen a full stop is one pixel and a dash a short level line.
TEST_F(Letters, FullStopAndDashOnTheScreen) {
    write_text(".", 0, 0, 0, 0, COLOUR_YELLOW, 300);
    ASSERT_EQ(list_length(letters), 1);
    EXPECT_EQ(letters.head->point_count, 1);
    lock_screen();
    update_letters();
    unlock_screen();
    EXPECT_EQ(lit_playfield_pixels(), 1);
    EXPECT_EQ(colour_at_world(letters.head->x, letters.head->y - 300), COLOUR_YELLOW);

    make_test_screen(480, 480, 32);
    fresh_world();
    write_text("-", 0, 0, 0, 0, COLOUR_YELLOW, 300);
    lock_screen();
    update_letters();
    unlock_screen();
    // From the middle left point (150 units) to the centre: a few pixels on one row.
    const int lit = lit_playfield_pixels();
    EXPECT_GE(lit, 4);
    EXPECT_LE(lit, 6);
    EXPECT_EQ(colour_at_world(0, 0), COLOUR_YELLOW);
    EXPECT_EQ(colour_at_world(-150, 0), COLOUR_YELLOW);
    EXPECT_EQ(colour_at_world(150, 0), COLOUR_BLACK);
}

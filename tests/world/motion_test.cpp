// Moving and drawing objects on a real 32-bit surface: motion and wrap,
// pause, erase-only, dots, the first draw of a reused record, the ageing
// loops' colour steps and the box around the ship's shots.

#include "world/motion.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "gfx/dirty.h"
#include "gfx/layout.h"
#include "gfx/screen.h"
#include "support/verbs.h"
#include "support/world_fixture.h"
#include "world/letters.h"
#include "world/objects.h"
#include "world/state.h"
#include "world/trig.h"

namespace {

// A 600-unit bar through the object's centre, and a closed diamond.
const std::vector<ShapeSpec> BAR = {
    {0,   300},
    {128, 300}
};
const std::vector<ShapeSpec> DIAMOND = {
    {0,   500},
    {64,  500},
    {128, 500},
    {192, 500},
    {0,   500}
};
const std::vector<ShapeSpec> DOT = {
    {0, 0}
};

class Motion : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        lock_screen();
    }
    void TearDown() override {
        unlock_screen();
        WorldTest::TearDown();
    }
};

// The window pixel a world point is drawn on.
std::pair<int, int> window_pixel(const Point &p) {
    return {layout.field_left + world_column(p.x), layout.field_top + world_row(p.y)};
}

// Whether dirty rectangle r contains window pixel p.
bool rect_holds(const ScreenRect &r, std::pair<int, int> p) {
    return p.first >= r.x && p.first < r.x + r.w && p.second >= r.y && p.second < r.y + r.h;
}

} // namespace

TEST_F(Motion, MovesTurnsAndWraps) {
    const struct {
        std::int32_t x, dx, y, dy, x_after, y_after;
    } cases[] = {
        {100,   50,  -100,  -50,   150,   -150 },
        {8400,  92,  0,     0,     8492,  0    },
        {8400,  93,  0,     0,     -8492, 0    },
        {8400,  600, 0,     0,     -8492, 0    },
        {-8400, -93, 0,     0,     8492,  0    },
        {0,     0,   8000,  500,   0,     -8492},
        {0,     0,   -8000, -1000, 0,     8492 },
        {8492,  1,   -8492, -1,    -8492, 8492 },
    };
    for (const auto &c : cases) {
        Object *obj = add_object(&test_list, c.x, c.y, c.dx, c.dy, 1, COLOUR_GREY, DIAMOND);
        obj->angle  = 250;
        obj->spin   = 9;
        move_and_draw(obj);
        EXPECT_EQ(obj->x, c.x_after) << "from x " << c.x << " by " << c.dx;
        EXPECT_EQ(obj->y, c.y_after) << "from y " << c.y << " by " << c.dy;
        EXPECT_EQ(obj->angle, 259) << "angles are kept unreduced";
        // The outline is computed from the new position and angle.
        EXPECT_EQ(obj->drawn[1].x, obj->x + polar_x(500, 64 + 259));
        EXPECT_EQ(obj->drawn[1].y, obj->y + polar_y(500, 64 + 259));
    }
}

// While paused the object keeps place and heading but is erased and
// drawn again, as one dirty rectangle.
TEST_F(Motion, PausedObjectIsRedrawnInPlace) {
    Object *obj = add_object(&test_list, 2000, -1000, 300, 200, 5, COLOUR_GREEN, DIAMOND);
    obj->spin   = 4;
    move_and_draw(obj);
    const int lit = count_colour(COLOUR_GREEN);
    ASSERT_GT(lit, 40);
    Point before[SHAPE_MAX];
    std::copy(obj->drawn, obj->drawn + SHAPE_MAX, before);

    play.paused = 1;
    dirty.count = 0;
    for (int frame = 0; frame < 3; frame++)
        move_and_draw(obj);
    EXPECT_EQ(obj->x, 2300);
    EXPECT_EQ(obj->y, -800);
    EXPECT_EQ(obj->angle, 4);
    EXPECT_EQ(obj->life, 5);
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(obj->drawn[i].x, before[i].x);
        EXPECT_EQ(obj->drawn[i].y, before[i].y);
    }
    EXPECT_EQ(count_colour(COLOUR_GREEN), lit);
    EXPECT_EQ(lit_playfield_pixels(), lit);
    EXPECT_EQ(dirty.count, 3) << "each redraw is one rectangle";

    // The wrap rule still applies to a paused object.
    obj->x = 9000;
    move_and_draw(obj);
    EXPECT_EQ(obj->x, -8492);
}

// An object with no life left is erased, not drawn, and `drawn` keeps the
// erased points; a second erase-only call erases them again.
TEST_F(Motion, EndedObjectIsErasedAndKeepsDrawn) {
    for (std::int32_t life : {0, -3}) {
        Object *obj = add_object(&test_list, -2000, 3000, 400, 0, 1, COLOUR_BLUE, DIAMOND);
        move_and_draw(obj);
        ASSERT_GT(count_colour(COLOUR_BLUE), 40);
        Point before[SHAPE_MAX];
        std::copy(obj->drawn, obj->drawn + SHAPE_MAX, before);

        obj->life   = life;
        dirty.count = 0;
        move_and_draw(obj);
        EXPECT_EQ(obj->x, -1200) << "it still moves";
        EXPECT_EQ(count_colour(COLOUR_BLUE), 0) << "life " << life;
        EXPECT_EQ(lit_playfield_pixels(), 0) << "life " << life;
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(obj->drawn[i].x, before[i].x) << "life " << life;
            EXPECT_EQ(obj->drawn[i].y, before[i].y) << "life " << life;
        }
        ASSERT_EQ(dirty.count, 1);
        EXPECT_TRUE(rect_holds(dirty.rects[0], window_pixel(before[0])));
        EXPECT_TRUE(rect_holds(dirty.rects[0], window_pixel(before[2])));

        // The same outline drawn there since by another object is erased with it.
        const int border = count_colour(COLOUR_RED);
        Object *other    = add_object(&other_list, -1600, 3000, 0, 0, 1, COLOUR_RED, DIAMOND);
        move_and_draw(other);
        ASSERT_GT(count_colour(COLOUR_RED), border + 40);
        dirty.count = 0;
        move_and_draw(obj);
        EXPECT_EQ(count_colour(COLOUR_RED), border) << "life " << life;
        EXPECT_EQ(count_colour(COLOUR_BLUE), 0);
        ASSERT_EQ(dirty.count, 1);
        EXPECT_TRUE(rect_holds(dirty.rects[0], window_pixel(before[0])));
        other->life = 0;
        move_and_draw(other);
        end_object(&other_list, other);
        end_object(&test_list, obj);
    }
}

// A one-point object is a dot of one pixel wherever its point lies.
TEST_F(Motion, SinglePointObjectsAreDots) {
    const struct {
        ShapeSpec point;
        std::int32_t x, y, dx, dy;
    } cases[] = {
        {{0, 0},     0,     0,     0,   0   },
        {{0, 0},     1000,  1000,  500, -200},
        {{64, 400},  -3000, 2000,  0,   300 },
        {{200, 900}, 7000,  -7000, 250, 0   },
    };
    for (const auto &c : cases) {
        Object *obj = add_object(&sparks, c.x, c.y, c.dx, c.dy, 2, COLOUR_YELLOW, {c.point});
        // Stale points of the record's past must play no part.
        obj->drawn[1] = Point{-5000, -5000};
        for (int frame = 0; frame < 3; frame++) {
            dirty.count = 0;
            move_and_draw(obj);
            const Point at = {obj->x + polar_x(c.point.distance, c.point.angle),
                              obj->y + polar_y(c.point.distance, c.point.angle)};
            EXPECT_EQ(obj->drawn[0].x, at.x);
            EXPECT_EQ(obj->drawn[0].y, at.y);
            EXPECT_EQ(count_colour(COLOUR_YELLOW), 1) << "at " << c.x << "," << c.y << " frame " << frame;
            EXPECT_EQ(lit_playfield_pixels(), 1);
            EXPECT_EQ(colour_at_world(at.x, at.y), COLOUR_YELLOW);
            ASSERT_EQ(dirty.count, 1);
            if (c.dx == 0 && c.dy == 0) {
                const auto [px, py] = window_pixel(at);
                EXPECT_EQ(dirty.rects[0].x, px);
                EXPECT_EQ(dirty.rects[0].y, py);
                EXPECT_EQ(dirty.rects[0].w, 1);
                EXPECT_EQ(dirty.rects[0].h, 1);
            }
        }
        obj->life = 0;
        move_and_draw(obj);
        EXPECT_EQ(lit_playfield_pixels(), 0);
        end_object(&sparks, obj);
    }
    // The dot in the middle of the default window.
    Object *centre = add_object(&sparks, 0, 0, 0, 0, 2, COLOUR_YELLOW, DOT);
    move_and_draw(centre);
    EXPECT_EQ(colour_at(240, 248), COLOUR_YELLOW);
}

// One rectangle per object and frame, spanning where it was and where it is.
TEST_F(Motion, OneDirtyRectangleSpansBothPositions) {
    Object *obj = add_object(&test_list, -4000, -4000, 3000, 2500, 3, COLOUR_GREY, DIAMOND);
    move_and_draw(obj);
    Point old_points[SHAPE_MAX];
    std::copy(obj->drawn, obj->drawn + SHAPE_MAX, old_points);
    dirty.count = 0;
    move_and_draw(obj);
    ASSERT_EQ(dirty.count, 1);
    for (int i = 0; i < 5; i++) {
        EXPECT_TRUE(rect_holds(dirty.rects[0], window_pixel(old_points[i]))) << "old point " << i;
        EXPECT_TRUE(rect_holds(dirty.rects[0], window_pixel(obj->drawn[i]))) << "new point " << i;
    }
}

// A record taken from the pool erases nothing on its first draw, even when
// its `drawn` points lie under another object's pixels.
TEST_F(Motion, FirstDrawOfAReusedRecordErasesNothing) {
    for (int points : {1, 5}) {
        const std::vector<ShapeSpec> &shape = points == 1 ? DOT : DIAMOND;
        Object *stale                       = add_object(&test_list, 1500, 1500, 0, 0, 1, COLOUR_BLUE, shape);
        move_and_draw(stale);
        // Another object is drawn over it, then the first record goes back to
        // the pool without an erase, its `drawn` still pointing there.
        Object *cover = add_object(&other_list, 1500, 1500, 0, 0, 1, COLOUR_RED, shape);
        move_and_draw(cover);
        end_object(&test_list, stale);
        const int red = count_colour(COLOUR_RED);
        ASSERT_GT(red, 0);
        ASSERT_EQ(count_colour(COLOUR_BLUE), 0);

        Object *fresh = add_object(&test_list, -3000, -3000, 0, 0, 5, COLOUR_GREEN, shape);
        ASSERT_EQ(fresh, stale);
        EXPECT_EQ(fresh->on_screen, 0);
        dirty.count = 0;
        move_and_draw(fresh);
        EXPECT_EQ(count_colour(COLOUR_RED), red) << points << " point(s)";
        for (int i = 0; i < points; i++)
            EXPECT_EQ(colour_at_world(cover->drawn[i].x, cover->drawn[i].y), COLOUR_RED);
        EXPECT_GT(count_colour(COLOUR_GREEN), 0);
        ASSERT_EQ(dirty.count, 1);
        EXPECT_FALSE(rect_holds(dirty.rects[0], window_pixel(cover->drawn[0])))
            << "the rectangle covers the new outline only";

        // From then on it erases exactly what it drew.
        fresh->life = 0;
        move_and_draw(fresh);
        EXPECT_EQ(count_colour(COLOUR_GREEN), 0);
        EXPECT_EQ(count_colour(COLOUR_RED), red);
        cover->life = 0;
        move_and_draw(cover);
        EXPECT_EQ(lit_playfield_pixels(), 0);
        end_object(&test_list, fresh);
        end_object(&other_list, cover);
    }
}

namespace {

// Colour runs after each pass of an ageing loop; the object is gone after the last run.
struct AgingCase {
    std::int32_t life;
    int colour;
    std::vector<std::pair<int, int>> runs; // (colour, passes)
};

std::vector<int> expected_colours(const AgingCase &c) {
    std::vector<int> out;
    for (const auto &[colour, passes] : c.runs)
        out.insert(out.end(), static_cast<std::size_t>(passes), colour);
    out.push_back(-1);
    return out;
}

// Ages every case together in one list (each on its own row, drifting
// right), checking after each pass the object's colour, the colour on the
// screen at its dot or centre, and that an ended one has left the screen.
void run_aging(const std::vector<AgingCase> &cases, ObjectList *list, void (*update)(),
               const std::vector<ShapeSpec> &shape) {
    std::vector<Object *> objects;
    for (std::size_t i = 0; i < cases.size(); i++) {
        const std::int32_t y = 7000 - 1400 * static_cast<std::int32_t>(i);
        objects.push_back(add_object(list, -6000, y, 150, 0, cases[i].life, cases[i].colour, shape));
    }
    std::vector<std::vector<int>> seen(cases.size());
    std::size_t longest = 0;
    for (const AgingCase &c : cases)
        longest = std::max(longest, expected_colours(c).size());
    for (std::size_t pass = 0; pass < longest; pass++) {
        lock_screen();
        update();
        unlock_screen();
        for (std::size_t i = 0; i < cases.size(); i++) {
            if (!seen[i].empty() && seen[i].back() == -1) continue;
            bool in_list = false;
            for (const Object *o = list->head; o; o = o->next)
                in_list = in_list || o == objects[i];
            if (!in_list) {
                EXPECT_EQ(objects[i]->life, 0);
                for (int p = 0; p < objects[i]->point_count; p++)
                    EXPECT_EQ(colour_at_world(objects[i]->drawn[p].x, objects[i]->drawn[p].y), COLOUR_BLACK)
                        << "case " << i << " left pixels behind";
                seen[i].push_back(-1);
                continue;
            }
            const Object *o = objects[i];
            EXPECT_EQ(colour_at_world(o->x, o->y), o->colour) << "case " << i << " pass " << pass;
            seen[i].push_back(o->colour);
        }
    }
    for (std::size_t i = 0; i < cases.size(); i++)
        EXPECT_EQ(seen[i], expected_colours(cases[i]))
            << "case " << i << " created with life " << cases[i].life;
    EXPECT_EQ(list->head, nullptr);
    EXPECT_EQ(lit_playfield_pixels(), 0);
    EXPECT_EQ(world_records_accounted_for(), POOL_SIZE);
}

class Ageing : public WorldTest {};

} // namespace

// Sparks and debris: red when life reaches 7, dark red at 3, gone at 0;
// only exact values step, so a short life skips a step.
TEST_F(Ageing, SparkColourSteps) {
    const int Y = COLOUR_YELLOW, R = COLOUR_RED, D = COLOUR_DARK_RED, G = COLOUR_GREEN;
    const std::vector<AgingCase> cases = {
        {10, Y, {{Y, 2}, {R, 4}, {D, 3}} },
        {17, Y, {{Y, 9}, {R, 4}, {D, 3}} },
        {8,  Y, {{R, 4}, {D, 3}}         }, // red in its first pass
        {7,  Y, {{Y, 3}, {D, 3}}         }, // never red
        {5,  Y, {{Y, 1}, {D, 3}}         },
        {4,  Y, {{D, 3}}                 },
        {3,  Y, {{Y, 2}}                 }, // never dark red
        {1,  Y, {}                       },
        {30, G, {{G, 22}, {R, 4}, {D, 3}}}, // debris keeps its colour until 7
    };
    run_aging(cases, &sparks, update_sparks, DOT);
}

// Ship shots: dark cyan when life reaches 10, dark blue at 5, gone at 0.
TEST_F(Ageing, ShotColourSteps) {
    const int C = COLOUR_CYAN, DC = COLOUR_DARK_CYAN, DB = COLOUR_DARK_BLUE;
    const std::vector<AgingCase> cases = {
        {11, C, {{DC, 5}, {DB, 5}}         },
        {12, C, {{C, 1}, {DC, 5}, {DB, 5}} },
        {24, C, {{C, 13}, {DC, 5}, {DB, 5}}},
        {8,  C, {{C, 2}, {DB, 5}}          },
        {1,  C, {}                         }, // a shot spent by a hit ends in the next pass
    };
    run_aging(cases, &ship_shots, update_ship_shots, BAR);
}

// Letters dim by one colour step for their last three passes.
TEST_F(Ageing, LetterColourSteps) {
    const std::vector<AgingCase> cases = {
        {40, COLOUR_WHITE,  {{COLOUR_WHITE, 36}, {COLOUR_LIGHT_GREY, 3}}  },
        {40, COLOUR_GREEN,  {{COLOUR_GREEN, 36}, {COLOUR_DARK_GREEN, 3}}  },
        {40, COLOUR_BLUE,   {{COLOUR_BLUE, 36}, {COLOUR_DARK_BLUE, 3}}    },
        {40, COLOUR_YELLOW, {{COLOUR_YELLOW, 36}, {COLOUR_DARK_YELLOW, 3}}},
        {40, COLOUR_RED,    {{COLOUR_RED, 36}, {COLOUR_DARK_RED, 3}}      },
        {4,  COLOUR_WHITE,  {{COLOUR_LIGHT_GREY, 3}}                      },
        {3,  COLOUR_WHITE,  {{COLOUR_WHITE, 2}}                           },
    };
    run_aging(cases, &letters, update_letters, BAR);
}

// A written letter lives 40 passes: 36 bright, 3 dimmed, erased by the 40th.
TEST_F(Ageing, WrittenLetterLivesFortyPasses) {
    write_text("I", 0, 0, 0, 0, COLOUR_GREEN, 300);
    ASSERT_EQ(list_length(letters), 1);
    int bright = 0, dim = 0;
    for (int pass = 1; pass <= 40; pass++) {
        lock_screen();
        update_letters();
        unlock_screen();
        const int lit = lit_playfield_pixels();
        const int g   = count_colour(COLOUR_GREEN);
        const int dg  = count_colour(COLOUR_DARK_GREEN);
        EXPECT_EQ(lit, g + dg) << "pass " << pass;
        if (g > 0) bright++;
        if (dg > 0) dim++;
        if (pass == 40) {
            EXPECT_EQ(lit, 0);
        }
    }
    EXPECT_EQ(bright, 36);
    EXPECT_EQ(dim, 3);
    EXPECT_EQ(letters.head, nullptr);
}

namespace {

struct ShotSpec {
    std::int32_t x, y, dx, dy, life;
};

// Puts the shots in ship_shots (the first at the head) and runs one pass.
ShotBox box_after_pass(const std::vector<ShotSpec> &shots) {
    for (auto it = shots.rbegin(); it != shots.rend(); ++it)
        add_object(&ship_shots, it->x, it->y, it->dx, it->dy, it->life, COLOUR_CYAN, BAR);
    lock_screen();
    update_ship_shots();
    unlock_screen();
    return shot_box;
}

class ShotBoxTest : public WorldTest {};

} // namespace

TEST_F(ShotBoxTest, BoundsOfTheShots) {
    const struct {
        const char *what;
        std::vector<ShotSpec> shots;
        ShotBox box;
    } cases[] = {
        {"no shots",                             {},                          {SHOT_BOX_EMPTY, SHOT_BOX_EMPTY, SHOT_BOX_EMPTY, SHOT_BOX_EMPTY}},
        {"one shot moving up-right",             {{100, -200, 300, 50, 9}},   {100, 400, -200, -150}                                          },
        {"one shot moving down-left",            {{100, -200, -300, -50, 9}}, {-200, 100, -250, -200}                                         },
        {"one shot standing",                    {{700, 700, 0, 0, 9}},       {700, 700, 700, 700}                                            },
        {"a shot ending this pass still counts",
         {{0, 0, 10, 10, 9}, {5000, -5000, 100, -100, 1}},
         {0, 5100, -5100, 10}                                                                                                                 },
 // Only the head shot's place before the move is part of the box.
        {"second shot's old place left out",
         {{0, 0, 0, 0, 9}, {-1000, 2000, 300, -300, 9}},
         {-700, 0, 0, 1700}                                                                                                                   },
        {"a wrapped shot counts where it lands", {{8400, 0, 200, 0, 9}},      {-8492, 8400, 0, 0}                                             },
    };
    for (const auto &c : cases) {
        make_test_screen(480, 480, 32);
        fresh_world();
        shot_box        = ShotBox{1, 2, 3, 4}; // last frame's box, to be replaced
        const ShotBox b = box_after_pass(c.shots);
        EXPECT_EQ(b.min_x, c.box.min_x) << c.what;
        EXPECT_EQ(b.max_x, c.box.max_x) << c.what;
        EXPECT_EQ(b.min_y, c.box.min_y) << c.what;
        EXPECT_EQ(b.max_y, c.box.max_y) << c.what;
    }
}

// A two-point object crossing the right edge wraps to the left edge: the
// step that erases it at the right and draws it at the left adds one
// rectangle spanning the whole row between.
TEST_F(WorldTest, WrapAcrossTheFieldGivesOneSpanningRectangle) {
    Object *obj = take_object();
    ASSERT_NE(obj, nullptr);
    obj->x = 8200, obj->y = 0, obj->dx = 200, obj->dy = 0;
    obj->angle = 0, obj->spin = 0, obj->life = 10;
    obj->colour      = COLOUR_WHITE;
    obj->point_count = 2;
    obj->shape[0]    = ShapePoint{0, 600};
    obj->shape[1]    = ShapePoint{128, 600};

    lock_screen();
    move_and_draw(obj); // at 8400: world x 7800..9000, columns 450..461 visible
    unlock_screen();
    ASSERT_EQ(dirty.count, 1);
    EXPECT_EQ((std::vector<int>{dirty.rects[0].x, dirty.rects[0].y, dirty.rects[0].w, dirty.rects[0].h}),
              (std::vector<int>{459, 248, 12, 1}));
    EXPECT_EQ(colour_at(470, 248), COLOUR_WHITE);

    lock_screen();
    move_and_draw(obj); // past 8492: wraps to -8492, world x -9092..-7892, columns 0..9
    unlock_screen();
    EXPECT_EQ(obj->x, -8492);
    ASSERT_EQ(dirty.count, 2);
    EXPECT_EQ((std::vector<int>{dirty.rects[1].x, dirty.rects[1].y, dirty.rects[1].w, dirty.rects[1].h}),
              (std::vector<int>{9, 248, 462, 1}));
    // Only the wrapped outline is lit besides the red border: the old one is gone.
    int lit = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 480; x++) {
            const int c = colour_at(x, y);
            if (c == COLOUR_BLACK || c == COLOUR_RED) continue;
            lit++;
            EXPECT_TRUE(y == 248 && x >= 9 && x <= 18) << x << "," << y;
        }
    EXPECT_EQ(lit, 10);
}

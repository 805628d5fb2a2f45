// Explosions on a real surface: the ring of six sparks, the debris of a
// shattered outline (checked against the generator replayed from the same
// state), bursts cut short by the pool, and the source object's redraw.

#include "world/explode.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/layout.h"
#include "gfx/screen.h"
#include "support/verbs.h"
#include "support/world_fixture.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/state.h"
#include "world/trig.h"

namespace {

// A made-up closed outline: five corners, the first repeated at the end.
const std::vector<ShapeSpec> STAR = {
    {0,   800},
    {50,  600},
    {100, 900},
    {150, 500},
    {200, 700},
    {0,   800}
};

struct Piece {
    int segment;
    std::int32_t angle, spin, life;
};

// What a burst should make, worked out by drawing from the generator in the
// order shatter draws: per segment rnd(2), and for a kept one rnd(32),
// rnd(31), rnd(16); then one rnd(8) per spark.
struct Burst {
    std::vector<Piece> pieces;
    std::vector<std::int32_t> spark_lives;
    bool cut = false; // a record was missing for a piece
    RngState after{};
};

Burst replay_shatter(const Object &moved, int free_records, bool with_pieces = true) {
    Burst b;
    const int n = moved.point_count;
    for (int i = 0; with_pieces && i < n; i++) {
        if (rnd(2) != 0) continue;
        if (free_records == 0) {
            b.cut   = true;
            b.after = save_rng();
            return b;
        }
        free_records--;
        const std::int32_t turn = rnd(32);
        const std::int32_t spin = rnd(31) - 15;
        const std::int32_t life = rnd(16) + 25;
        b.pieces.push_back(Piece{i, moved.angle + (i * 256) / n + turn, spin, life});
    }
    for (int i = 0; i < 6 && free_records > 0; i++, free_records--)
        b.spark_lives.push_back(rnd(8) + 10);
    b.after = save_rng();
    return b;
}

bool same_rng(const RngState &a, const RngState &b) {
    if (a.index != b.index) return false;
    for (int k = 0; k < RNG_TABLE_SIZE; k++)
        if (a.table[k] != b.table[k]) return false;
    return true;
}

class Explode : public WorldTest {
  protected:
    // A drawn object of the given shape at (2000, -1000) moving (40, -30).
    Object *drawn_object(const std::vector<ShapeSpec> &shape, int colour = COLOUR_GREEN) {
        Object *obj = add_object(&test_list, 2000, -1000, 40, -30, 1, colour, shape);
        obj->angle  = 300;
        obj->spin   = 3;
        move_and_draw(obj);
        return obj;
    }
};

// Checks the sparks at the head of `sparks` (newest first) against the lives
// the replay drew, for ring positions 0.. of the source.
void expect_sparks(const Object &source, const std::vector<std::int32_t> &lives) {
    const std::int32_t offsets[6] = {0, 42, 85, 128, 170, 213};
    const Object *s               = sparks.head;
    for (int i = static_cast<int>(lives.size()) - 1; i >= 0; i--, s = s->next) {
        ASSERT_NE(s, nullptr);
        const std::int32_t life = lives[static_cast<std::size_t>(i)];
        EXPECT_EQ(s->angle, source.angle + offsets[i]) << "spark " << i;
        EXPECT_EQ(s->life, life) << "spark " << i;
        EXPECT_GE(life, 10);
        EXPECT_LE(life, 17);
        EXPECT_EQ(s->x, source.x);
        EXPECT_EQ(s->y, source.y);
        EXPECT_EQ(s->dx, source.dx + polar_x(50 - life, s->angle)) << "spark " << i;
        EXPECT_EQ(s->dy, source.dy + polar_y(50 - life, s->angle)) << "spark " << i;
        EXPECT_EQ(s->spin, 0);
        EXPECT_EQ(s->colour, COLOUR_YELLOW);
        EXPECT_EQ(s->point_count, 1);
        EXPECT_EQ(s->shape[0].angle, 0);
        EXPECT_EQ(s->shape[0].distance, 0);
    }
}

} // namespace

TEST_F(Explode, SixSparksRoundTheObject) {
    lock_screen();
    Object *obj          = drawn_object(STAR);
    const Object was     = *obj;
    const RngState start = save_rng();
    const Burst expected = replay_shatter(was, 199, false);
    restore_rng(start);

    make_sparks(obj);
    EXPECT_EQ(list_length(sparks), 6);
    expect_sparks(was, expected.spark_lives);
    EXPECT_TRUE(same_rng(save_rng(), expected.after)) << "six draws, rnd(8) each";
    EXPECT_EQ(obj->x, was.x);
    EXPECT_EQ(obj->angle, was.angle);
    EXPECT_EQ(obj->life, was.life);
    EXPECT_EQ(test_list.head, obj);
    unlock_screen();
}

// With fewer than six free records the ring is as long as the pool allows.
TEST_F(Explode, SparksStopWhenThePoolRunsDry) {
    for (int free : {0, 1, 4, 5, 6, 9}) {
        make_test_screen(480, 480, 32);
        fresh_world(77);
        Object *obj = drawn_object(STAR);
        ObjectList parked{nullptr, nullptr};
        drain_pool(&parked, free);
        const RngState start = save_rng();
        const Burst expected = replay_shatter(*obj, free, false);
        restore_rng(start);
        make_sparks(obj);
        EXPECT_EQ(list_length(sparks), std::min(free, 6)) << free << " free";
        expect_sparks(*obj, expected.spark_lives);
        EXPECT_TRUE(same_rng(save_rng(), expected.after)) << free << " free";
        EXPECT_EQ(object_pool.head == nullptr, free <= 6);
    }
}

namespace {

// Sets up a fresh world and a drawn STAR for each seed from 1 on, and
// returns the first seed whose burst keeps at least `min_pieces` pieces,
// the closing segment among them (with `free` records for it).
std::uint32_t seed_keeping_closing_segment(int min_pieces) {
    for (std::uint32_t seed = 1; seed < 1000; seed++) {
        rng_init(seed);
        Object probe{};
        probe.point_count = static_cast<std::uint8_t>(STAR.size());
        const Burst b     = replay_shatter(probe, 199);
        const bool closing =
            !b.pieces.empty() && b.pieces.back().segment == static_cast<int>(STAR.size()) - 1;
        if (closing && static_cast<int>(b.pieces.size()) >= min_pieces) return seed;
    }
    return 0;
}

} // namespace

// Each kept segment becomes a two-point piece of the source's colour,
// turned by its share of a turn plus up to 31, pushed 20 to 35 units a frame
// away; the closed outline's last piece joins the first point to itself.
TEST_F(Explode, ShatterMakesDebrisThenSparks) {
    const std::uint32_t seed = seed_keeping_closing_segment(3);
    ASSERT_NE(seed, 0u);
    make_test_screen(480, 480, 32);
    fresh_world(seed);
    lock_screen();
    Object *obj = drawn_object(STAR, COLOUR_GREEN);
    ASSERT_GT(count_colour(COLOUR_GREEN), 50);
    obj->life = 0; // destroyed: shatter erases it

    Object moved         = *obj;
    moved.x              = obj->x + obj->dx;
    moved.y              = obj->y + obj->dy;
    moved.angle          = obj->angle + obj->spin;
    const RngState start = save_rng();
    const Burst expected = replay_shatter(moved, 199);
    restore_rng(start);
    ASSERT_GE(expected.pieces.size(), 3u);

    shatter(obj);
    unlock_screen();
    EXPECT_EQ(obj->x, moved.x) << "shatter moves the object one more step";
    EXPECT_EQ(obj->angle, moved.angle);
    EXPECT_EQ(lit_playfield_pixels(), 0) << "the destroyed outline is erased, nothing new drawn yet";
    EXPECT_EQ(test_list.head, obj) << "the object stays in its list";
    EXPECT_TRUE(same_rng(save_rng(), expected.after))
        << "draws in the order rnd(2), rnd(32), rnd(31), rnd(16)";

    const int pieces = static_cast<int>(expected.pieces.size());
    ASSERT_EQ(list_length(sparks), pieces + 6);
    expect_sparks(moved, expected.spark_lives);
    const Object *d = sparks.head;
    for (int k = 0; k < 6; k++)
        d = d->next;
    const int n = obj->point_count;
    for (int k = pieces - 1; k >= 0; k--, d = d->next) {
        const Piece &p = expected.pieces[static_cast<std::size_t>(k)];
        EXPECT_EQ(d->angle, p.angle) << "piece of segment " << p.segment;
        EXPECT_EQ(d->spin, p.spin);
        EXPECT_EQ(d->life, p.life);
        EXPECT_GE(d->spin, -15);
        EXPECT_LE(d->spin, 15);
        EXPECT_GE(d->life, 25);
        EXPECT_LE(d->life, 40);
        EXPECT_EQ(d->x, moved.x);
        EXPECT_EQ(d->y, moved.y);
        EXPECT_EQ(d->dx, moved.dx + polar_x(60 - p.life, p.angle));
        EXPECT_EQ(d->dy, moved.dy + polar_y(60 - p.life, p.angle));
        EXPECT_EQ(d->colour, COLOUR_GREEN);
        ASSERT_EQ(d->point_count, 2);
        const int next = p.segment == n - 1 ? 0 : p.segment + 1;
        EXPECT_EQ(d->shape[0].angle, obj->shape[p.segment].angle);
        EXPECT_EQ(d->shape[0].distance, obj->shape[p.segment].distance);
        EXPECT_EQ(d->shape[1].angle, obj->shape[next].angle);
        EXPECT_EQ(d->shape[1].distance, obj->shape[next].distance);
        if (p.segment == n - 1) {
            EXPECT_EQ(d->shape[0].angle, d->shape[1].angle) << "closing piece has no length";
            EXPECT_EQ(d->shape[0].distance, d->shape[1].distance);
        }
    }

    // The closing piece is drawn as a dot-sized line: one pixel.
    const Object *closing = sparks.head;
    for (int k = 0; k < 6; k++)
        closing = closing->next;
    lock_screen();
    update_sparks();
    unlock_screen();
    const int x = layout.field_left + world_column(closing->drawn[0].x);
    const int y = layout.field_top + world_row(closing->drawn[0].y);
    EXPECT_EQ(closing->drawn[0].x, closing->drawn[1].x);
    EXPECT_EQ(closing->drawn[0].y, closing->drawn[1].y);
    EXPECT_EQ(colour_at(x, y), COLOUR_GREEN);
}

// A one-point object yields at most one zero-length piece, then six sparks.
TEST_F(Explode, ShatterOfADot) {
    int with_piece = 0;
    for (std::uint32_t seed = 1; seed <= 8; seed++) {
        make_test_screen(480, 480, 32);
        fresh_world(seed);
        lock_screen();
        Object *obj = drawn_object(
            {
                {64, 300}
        },
            COLOUR_BLUE);
        obj->life = 0;
        shatter(obj);
        unlock_screen();
        const int made = list_length(sparks);
        ASSERT_TRUE(made == 6 || made == 7) << "seed " << seed;
        if (made == 7) {
            with_piece++;
            const Object *piece = sparks.tail;
            EXPECT_EQ(piece->point_count, 2);
            EXPECT_EQ(piece->shape[0].angle, 64);
            EXPECT_EQ(piece->shape[1].angle, 64);
            EXPECT_EQ(piece->shape[0].distance, 300);
            EXPECT_EQ(piece->shape[1].distance, 300);
            EXPECT_EQ(piece->colour, COLOUR_BLUE);
        }
        EXPECT_EQ(lit_playfield_pixels(), 0);
    }
    EXPECT_GT(with_piece, 0);
    EXPECT_LT(with_piece, 8);
}

// A pool that runs out during the pieces keeps the pieces made and makes no
// sparks; one that runs out during the sparks shortens the ring.
TEST_F(Explode, BurstCutShortByThePool) {
    const std::uint32_t seed = seed_keeping_closing_segment(3);
    ASSERT_NE(seed, 0u);
    rng_init(seed);
    Object probe{};
    probe.point_count = static_cast<std::uint8_t>(STAR.size());
    const int kept    = static_cast<int>(replay_shatter(probe, 199).pieces.size());

    const struct {
        int free, pieces, sparks;
    } cases[] = {
        {0,         0,        0},
        {1,         1,        0},
        {kept - 1,  kept - 1, 0},
        {kept,      kept,     0},
        {kept + 2,  kept,     2},
        {kept + 6,  kept,     6},
        {kept + 20, kept,     6},
    };
    for (const auto &c : cases) {
        make_test_screen(480, 480, 32);
        fresh_world(seed);
        lock_screen();
        Object *obj = drawn_object(STAR, COLOUR_GREEN);
        obj->life   = 0;
        ObjectList parked{nullptr, nullptr};
        drain_pool(&parked, c.free);

        Object moved         = *obj;
        moved.x              = obj->x + obj->dx;
        moved.y              = obj->y + obj->dy;
        moved.angle          = obj->angle + obj->spin;
        const RngState start = save_rng();
        const Burst expected = replay_shatter(moved, c.free);
        restore_rng(start);

        shatter(obj);
        unlock_screen();
        int pieces = 0, dots = 0;
        for (const Object *o = sparks.head; o; o = o->next)
            (o->point_count == 2 ? pieces : dots)++;
        EXPECT_EQ(pieces, c.pieces) << c.free << " free";
        EXPECT_EQ(dots, c.sparks) << c.free << " free";
        EXPECT_EQ(expected.cut, c.free < kept) << c.free << " free";
        EXPECT_TRUE(same_rng(save_rng(), expected.after))
            << c.free << " free: the burst stops at the first miss";
        EXPECT_EQ(lit_playfield_pixels(), 0);
        EXPECT_EQ(world_records_accounted_for() + list_length(parked), POOL_SIZE);
    }
}

// A shatter while the object still lives redraws it where it now is.
TEST_F(Explode, ShatterOfALiveObjectRedrawsIt) {
    lock_screen();
    Object *obj   = drawn_object(STAR, COLOUR_GREEN);
    const int lit = count_colour(COLOUR_GREEN);
    shatter(obj);
    unlock_screen();
    EXPECT_EQ(obj->x, 2080) << "moved once when drawn, once more by shatter";
    EXPECT_EQ(obj->on_screen, 1);
    EXPECT_EQ(count_colour(COLOUR_GREEN), lit_playfield_pixels());
    EXPECT_NEAR(count_colour(COLOUR_GREEN), lit, lit / 5);
    for (int i = 0; i < obj->point_count; i++)
        EXPECT_EQ(colour_at_world(obj->drawn[i].x, obj->drawn[i].y), COLOUR_GREEN) << "point " << i;
    EXPECT_EQ(obj->drawn[0].x, obj->x + polar_x(800, obj->angle));
    EXPECT_GE(list_length(sparks), 6);
}

// The angle tables, the polar offset and the wrap rule of world coordinates.

#include "world/trig.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstddef>
#include <cstdint>

#include "support/fnv.h"

namespace {

class Trig : public ::testing::Test {
  protected:
    void SetUp() override { build_trig_tables(); }
};

struct TableEntry {
    const char *table;
    int index;
    std::int32_t value;
};

template <std::size_t N> void expect_entries(const TableEntry (&cases)[N]) {
    for (const TableEntry &c : cases) {
        const std::int32_t *table = c.table[0] == 'c' ? cos_table : sin_table;
        EXPECT_EQ(table[c.index], c.value) << c.table << "_table[" << c.index << "]";
    }
}

} // namespace

// The quarter-turn entries 64, 128 and 192 fall one short because the
// tables are built with 2 pi in single precision; cos 64 and sin 128 come
// out a little below zero and are truncated to 0.
TEST_F(Trig, ListedEntries) {
    const TableEntry cases[] = {
        {"cos", 0,   16384 },
        {"sin", 0,   0     },
        {"cos", 1,   16379 },
        {"sin", 1,   402   },
        {"cos", 32,  11585 },
        {"sin", 32,  11585 },
        {"cos", 64,  0     },
        {"sin", 64,  16383 },
        {"cos", 128, -16383},
        {"sin", 128, 0     },
        {"cos", 192, 0     },
        {"sin", 192, -16383},
    };
    expect_entries(cases);
}

// The eighth and sixteenth turns in every quadrant, 16384 times cos and sin
// of 22.5 (0.92388, 0.38268), 135, 225 and 315 degrees (0.70711) and of
// 1.4 degrees either side of the x axis (0.99966, 0.02454): a negative
// product is truncated toward zero, never rounded down.
TEST_F(Trig, KnownAnglesTruncateTowardZero) {
    const TableEntry cases[] = {
        {"cos", 16,  15136 },
        {"sin", 16,  6269  },
        {"cos", 48,  6269  },
        {"sin", 48,  15136 },
        {"cos", 96,  -11585},
        {"sin", 96,  11585 },
        {"cos", 127, -16379},
        {"sin", 127, 402   },
        {"cos", 160, -11585},
        {"sin", 160, -11585},
        {"cos", 224, 11585 },
        {"sin", 224, -11585},
        {"cos", 255, 16379 },
        {"sin", 255, -402  },
    };
    expect_entries(cases);
}

// All 512 entries, cos_table then sin_table, against their recorded
// checksum: every motion and outline in the game is made of them.
TEST_F(Trig, WholeTablesMatchTheirRecording) {
    Fnv sum;
    for (const std::int32_t *table : {cos_table, sin_table})
        for (int i = 0; i < 256; i++)
            sum.value(table[i]);
    EXPECT_EQ(sum.h, 0x03442d1bb859a849ull);
}

// Lookups use angle AND 255, however far the angle has grown.
TEST_F(Trig, AnglesAreReducedByTheLowByte) {
    const struct {
        std::int32_t angle;
        int entry;
    } cases[] = {
        {300,            44 },
        {-1,             255},
        {-256,           0  },
        {-129,           127},
        {256 * 1000 + 7, 7  },
        {INT_MAX,        255},
        {INT_MIN,        0  }
    };
    for (const auto &c : cases) {
        EXPECT_EQ(polar_x(TRIG_ONE, c.angle), cos_table[c.entry]) << "angle " << c.angle;
        EXPECT_EQ(polar_y(TRIG_ONE, c.angle), sin_table[c.entry]) << "angle " << c.angle;
    }
}

// Products in 32 bits, each division truncated toward zero.
TEST_F(Trig, PolarOffset) {
    const struct {
        std::int32_t v, angle, x, y;
    } cases[] = {
        {250,  64,  0,    249 }, // 250 * 16383 / 16384
        {250,  0,   250,  0   },
        {250,  128, -249, 0   },
        {250,  192, 0,    -249},
        {1,    128, 0,    0   }, // -16383 / 16384 is 0, not -1
        {-250, 0,   -250, 0   },
        {-250, 64,  0,    -249},
        {40,   32,  28,   28  }, // 40 * 11585 / 16384 = 28.28
        {-40,  32,  -28,  -28 },
        {33,   213, 16,   -28 }, // a spark at the last offset
    };
    for (const auto &c : cases) {
        EXPECT_EQ(polar_x(c.v, c.angle), c.x) << "v " << c.v << " angle " << c.angle;
        EXPECT_EQ(polar_y(c.v, c.angle), c.y) << "v " << c.v << " angle " << c.angle;
    }
}

// Beyond +-8492 a coordinate jumps to exactly the opposite limit.
TEST(Wrap, Coordinates) {
    const struct {
        std::int32_t in, out;
    } cases[] = {
        {8493,  -8492},
        {-8493, 8492 },
        {8492,  8492 },
        {-8492, -8492},
        {9000,  -8492},
        {-9000, 8492 },
        {0,     0    },
        {8192,  8192 },
        {-8192, -8192},
    };
    for (const auto &c : cases)
        EXPECT_EQ(wrap_coord(c.in), c.out) << "coordinate " << c.in;
}

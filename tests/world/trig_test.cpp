// The angle tables, the polar offset and the wrap rule of world coordinates.

#include "world/trig.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "support/fnv.h"

namespace {

class Trig : public ::testing::Test {
  protected:
    void SetUp() override { build_trig_tables(); }
};

} // namespace

// Entries at known angles. The quarter turns 64, 128 and 192 fall one short
// because the tables are built with 2 pi in single precision, and cos 64 and
// sin 128 come out a little below zero and are truncated to 0. Then the
// eighth and sixteenth turns in every quadrant, 16384 times cos and sin of
// 22.5 (0.92388, 0.38268), 135, 225 and 315 degrees (0.70711) and of 1.4
// degrees either side of the x axis (0.99966, 0.02454): a negative product
// is truncated toward zero, never rounded down.
TEST_F(Trig, KnownEntries) {
    const struct {
        int index;
        std::int32_t cos, sin;
    } cases[] = {
        {0,   16384,  0     },
        {1,   16379,  402   },
        {32,  11585,  11585 },
        {64,  0,      16383 },
        {128, -16383, 0     },
        {192, 0,      -16383},
        {16,  15136,  6269  },
        {48,  6269,   15136 },
        {96,  -11585, 11585 },
        {127, -16379, 402   },
        {160, -11585, -11585},
        {224, 11585,  -11585},
        {255, 16379,  -402  },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cos_table[c.index], c.cos) << "cos_table[" << c.index << "]";
        EXPECT_EQ(sin_table[c.index], c.sin) << "sin_table[" << c.index << "]";
    }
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

// The lagged-Fibonacci generator: known sequences, the table's index wrap,
// the column fix-up of the seeding, and rnd's range.

#include "world/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

// The word a draw produced (rnd(1) advances the state like any other call).
std::uint32_t next_word() {
    EXPECT_EQ(rnd(1), 0);
    return rng.table[rng.index];
}

} // namespace

TEST(Random, SeedZeroTableAndFirstWords) {
    rng_init(0);
    const std::array<std::uint32_t, 4> table_start = {0xECA9112Eu, 0x6D729E2Eu, 0x7017F95Fu, 0xB2C28B24u};
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(rng.table[k], table_start[k]) << "table[" << k << "]";
    EXPECT_EQ(rng.index, 0);

    const std::array<std::uint32_t, 4> words = {0xAACE9219u, 0x9DE12E5Bu, 0x8C7C1755u, 0x728EAB38u};
    for (std::uint32_t expected : words)
        EXPECT_EQ(next_word(), expected);
}

// The remainder is taken of the unsigned word: 0xAACE9219 has its top bit set.
TEST(Random, RemainderOfTheUnsignedWord) {
    const std::array<std::uint32_t, 4> words = {0xAACE9219u, 0x9DE12E5Bu, 0x8C7C1755u, 0x728EAB38u};
    for (std::int32_t n : {1000, 7, 2, 0x7FFFFFFF}) {
        rng_init(0);
        for (std::uint32_t word : words)
            EXPECT_EQ(rnd(n), static_cast<std::int32_t>(word % static_cast<std::uint32_t>(n))) << "n " << n;
    }
}

TEST(Random, SeedOneFirstEightBelowThousand) {
    rng_init(1);
    for (std::int32_t expected : {799, 697, 562, 932, 443, 779, 586, 542})
        EXPECT_EQ(rnd(1000), expected);
}

// rnd(1) is always 0 but spends a word like any other draw.
TEST(Random, RndOneAdvancesTheState) {
    rng_init(1);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(rnd(1), 0);
    EXPECT_EQ(rng.index, 3);
    EXPECT_EQ(rnd(1000), 932); // the fourth of the seed-1 sequence
    for (int i = 0; i < 1000; i++)
        ASSERT_EQ(rnd(1), 0);
}

// Words 3, 10, ..., 220 each get bit 31 - i set and nothing above it.
TEST(Random, SeedingMakesTheBitColumnsIndependent) {
    for (std::uint32_t seed : {0u, 1u, 1700000000u, 0xFFFFFFFFu}) {
        rng_init(seed);
        for (int i = 0; i < 32; i++) {
            const int k               = 7 * i + 3;
            const std::uint32_t top   = 0x80000000u >> i;
            const std::uint32_t above = ~((top << 1) - 1u); // zero for i = 0
            EXPECT_EQ(rng.table[k] & top, top) << "seed " << seed << " word " << k;
            EXPECT_EQ(rng.table[k] & (i == 0 ? 0u : above), 0u) << "seed " << seed << " word " << k;
        }
        EXPECT_EQ(rng.table[220], 1u) << "seed " << seed;
    }
}

// The index runs 1..249, then 0: entry 0 is first renewed by the 250th
// draw, from entry 103; the draw at index 147 reads entry 0.
TEST(Random, IndexWrapAndLagPartners) {
    rng_init(12345);
    std::uint32_t before[RNG_TABLE_SIZE];
    for (int draw = 1; draw <= 2 * RNG_TABLE_SIZE + 10; draw++) {
        std::copy(rng.table, rng.table + RNG_TABLE_SIZE, before);
        rnd(1);
        const int index = draw % RNG_TABLE_SIZE;
        ASSERT_EQ(rng.index, index) << "draw " << draw;
        const int partner = (index + 103) % RNG_TABLE_SIZE;
        EXPECT_EQ(rng.table[index], before[index] + before[partner]) << "draw " << draw;
        for (int k = 0; k < RNG_TABLE_SIZE; k++)
            if (k != index) {
                ASSERT_EQ(rng.table[k], before[k]) << "draw " << draw << " touched " << k;
            }
    }
    // The two cases named by the rule.
    rng_init(7);
    for (int i = 0; i < 146; i++)
        rnd(1);
    const std::uint32_t at147 = rng.table[147] + rng.table[0];
    rnd(1);
    EXPECT_EQ(rng.index, 147);
    EXPECT_EQ(rng.table[147], at147);
    for (int i = 147; i < 249; i++)
        rnd(1);
    EXPECT_EQ(rng.index, 249);
    const std::uint32_t at0 = rng.table[0] + rng.table[103];
    rnd(1);
    EXPECT_EQ(rng.index, 0);
    EXPECT_EQ(rng.table[0], at0);
}

// Each produced word is the sum of the words produced 250 and 147 draws earlier.
TEST(Random, SequenceFollowsTheLags) {
    rng_init(99);
    std::uint32_t produced[1200];
    for (std::uint32_t &word : produced)
        word = next_word();
    for (int t = 250; t < 1200; t++)
        ASSERT_EQ(produced[t], produced[t - 250] + produced[t - 147]) << "word " << t;
}

// Draws stay below n, and a small n reaches every value.
TEST(Random, RangeOfDraws) {
    rng_init(3);
    for (std::int32_t n : {2, 8, 31, 1000}) {
        std::array<int, 1000> seen{};
        for (int i = 0; i < 20000; i++) {
            const std::int32_t v = rnd(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
            seen[static_cast<std::size_t>(v)]++;
        }
        for (int v = 0; v < n; v++)
            EXPECT_GT(seen[static_cast<std::size_t>(v)], 0) << "n " << n << " never gave " << v;
    }
}

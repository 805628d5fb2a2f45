// The lagged-Fibonacci generator: known sequences of known seeds (the
// table's index wrap and the column fix-up of the seeding among what they
// pin), and rnd's range.

#include "world/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "support/fnv.h"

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

// The remainder is taken of the unsigned word: 0xAACE9219 has its top bit
// set. The first four draws of seed 0 for several n.
TEST(Random, RemainderOfTheUnsignedWord) {
    const struct {
        std::int32_t n;
        std::int32_t draws[4];
    } cases[] = {
        {1000,       {537, 379, 677, 568}                         },
        {7,          {1, 0, 5, 4}                                 },
        {2,          {1, 1, 1, 0}                                 },
        {0x7FFFFFFF, {718180890, 501296732, 209459030, 1921952568}},
    };
    for (const auto &c : cases) {
        rng_init(0);
        for (std::int32_t expected : c.draws)
            EXPECT_EQ(rnd(c.n), expected) << "n " << c.n;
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

// Recordings of three seeds (a time of day among them): the checksum of the
// 250 words the seeding leaves and three of the words whose top bits it
// fixes, word 220 being 1 for every seed; then the words produced by chosen
// draws, and the checksum of the first 1200. Draw 147 is the first to read
// entry 0; draw 250 renews entry 0 from entry 103, and draw 397 reads the
// renewed entry 0.
constexpr int GOLDEN_DRAWS[]    = {1, 147, 148, 250, 251, 397, 500, 1000, 1200};
constexpr int GOLDEN_DRAW_COUNT = sizeof GOLDEN_DRAWS / sizeof GOLDEN_DRAWS[0];

struct SeedGolden {
    std::uint32_t seed;
    std::uint64_t seeded_table;
    std::uint32_t word3, word10, word213;
    std::uint32_t drawn[GOLDEN_DRAW_COUNT];
    std::uint64_t first_1200;
};

// clang-format off
const SeedGolden SEED_GOLDENS[] = {
    {99u,          0x61e3acbcfbf8f8d6ull, 0xF3DF57BDu, 0x6B49F800u, 3u,
     {0x10871D87u, 0xBB5D169Fu, 0x576A760Au, 0xB7E6F594u, 0x9A663F20u, 0x73440C33u, 0x3E1D1C80u, 0xB339F005u, 0x7BC437F9u},
     0xde46fd2bf2e1b49cull},
    {1700000000u,  0x110f9c33a590d411ull, 0xBE0A3C69u, 0x6FBB28B3u, 2u,
     {0xC7C3CD70u, 0x8DA0A609u, 0x150EF69Du, 0x7EC630DDu, 0x41DEE250u, 0x0C66D6E6u, 0xACE82941u, 0x626502CFu, 0x368590FFu},
     0xc9a671517510bc47ull},
    {0xFFFFFFFFu,  0x33ec844a64f3aca9ull, 0xE01C3B08u, 0x6E152FA8u, 2u,
     {0x5D937437u, 0xB2019A4Bu, 0x6B29FA1Bu, 0x0D6C956Eu, 0xCE3EAC5Du, 0xBF6E2FB9u, 0xF7A212B3u, 0x43ECF813u, 0x52E5813Cu},
     0xe5d65fb60c468788ull},
};
// clang-format on

TEST(Random, SeededTablesMatchTheirRecordings) {
    for (const SeedGolden &g : SEED_GOLDENS) {
        SCOPED_TRACE(testing::Message() << "seed " << g.seed);
        rng_init(g.seed);
        Fnv sum;
        for (std::uint32_t word : rng.table)
            sum.value(word);
        EXPECT_EQ(sum.h, g.seeded_table);
        EXPECT_EQ(rng.table[3], g.word3);
        EXPECT_EQ(rng.table[10], g.word10);
        EXPECT_EQ(rng.table[213], g.word213);
        EXPECT_EQ(rng.table[220], 1u);
    }
}

TEST(Random, SequencesMatchTheirRecordings) {
    for (const SeedGolden &g : SEED_GOLDENS) {
        SCOPED_TRACE(testing::Message() << "seed " << g.seed);
        rng_init(g.seed);
        Fnv sum;
        int next = 0;
        for (int draw = 1; draw <= 1200; draw++) {
            const std::uint32_t word = next_word();
            sum.value(word);
            if (next < GOLDEN_DRAW_COUNT && draw == GOLDEN_DRAWS[next]) {
                EXPECT_EQ(word, g.drawn[next]) << "draw " << draw;
                next++;
            }
        }
        EXPECT_EQ(sum.h, g.first_1200);
    }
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

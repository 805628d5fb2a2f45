// Additive lagged-Fibonacci generator (lags 250 and 147) whose table is
// filled by a small two-word seeding generator.

#include "world/random.h"

RandomState rng = {};

std::uint32_t rng_seed_next() {
    const std::uint32_t t  = (13u * rng.s1 + 1u) ^ (rng.s1 >> 9);
    const std::uint32_t s2 = rng.s2;
    rng.s1                 = s2 + t;
    rng.s2                 = (s2 * rng.s1 + 13u) ^ (s2 >> 13);
    return rng.s1;
}

// Seeds the generator; the game calls this once, with the time of day.
void rng_init(std::uint32_t seed) {
    rng.s1    = (seed - 1u) ^ 0xA5B96384u;
    rng.s2    = (seed + 1u) ^ 0x56F04021u;
    rng.index = 0;
    for (std::uint32_t &word : rng.table)
        word = rng_seed_next();
    // Make the 32 bit columns independent: word 3 + 7i keeps only the bits
    // below bit 31 - i and has that bit set.
    for (int i = 0; i < 32; i++) {
        const int k  = (7 * i + 3) % RNG_TABLE_SIZE;
        rng.table[k] = (rng.table[k] & (0xFFFFFFFFu >> i)) | (0x80000000u >> i);
    }
}

std::int32_t rnd(std::int32_t n) {
    if (++rng.index == RNG_TABLE_SIZE) rng.index = 0;
    const int j = rng.index < 147 ? rng.index + 103 : rng.index - 147;
    rng.table[rng.index] += rng.table[j];
    return static_cast<std::int32_t>(rng.table[rng.index] % static_cast<std::uint32_t>(n));
}

// Additive lagged-Fibonacci generator (lags 250 and 147) whose table is
// filled by a small two-word seeding generator.

#include "world/random.h"

std::uint32_t rng_s1 = 0;
std::uint32_t rng_s2 = 0;
std::uint32_t rng_table[RNG_TABLE_SIZE];
int rng_index = 0;

// One step of the seeding generator.
std::uint32_t rng_seed_next() {
    const std::uint32_t t  = (13u * rng_s1 + 1u) ^ (rng_s1 >> 9);
    const std::uint32_t s2 = rng_s2;
    rng_s1                 = s2 + t;
    rng_s2                 = (s2 * rng_s1 + 13u) ^ (s2 >> 13);
    return rng_s1;
}

// Seeds the generator; the game calls this once, with the time of day.
void rng_init(std::uint32_t seed) {
    rng_s1    = (seed - 1u) ^ 0xA5B96384u;
    rng_s2    = (seed + 1u) ^ 0x56F04021u;
    rng_index = 0;
    for (std::uint32_t &word : rng_table)
        word = rng_seed_next();
    // Make the 32 bit columns independent: word 3 + 7i keeps only the bits
    // below bit 31 - i and has that bit set.
    for (int i = 0; i < 32; i++) {
        const int k  = (7 * i + 3) % RNG_TABLE_SIZE;
        rng_table[k] = (rng_table[k] & (0xFFFFFFFFu >> i)) | (0x80000000u >> i);
    }
}

std::int32_t rnd(std::int32_t n) {
    if (++rng_index == RNG_TABLE_SIZE) rng_index = 0;
    const int j = rng_index < 147 ? rng_index + 103 : rng_index - 147;
    rng_table[rng_index] += rng_table[j];
    return static_cast<std::int32_t>(rng_table[rng_index] % static_cast<std::uint32_t>(n));
}

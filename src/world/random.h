// The game's one random generator: additive lagged Fibonacci, lags 250 and 147.
#pragma once

#include <cstdint>

constexpr int RNG_TABLE_SIZE = 250;

extern std::uint32_t rng_s1; // seeding generator state
extern std::uint32_t rng_s2;
extern std::uint32_t rng_table[RNG_TABLE_SIZE];
extern int rng_index; // entry most recently produced

std::uint32_t rng_seed_next();
void rng_init(std::uint32_t seed);
// A number from 0 to n - 1 (n >= 1). Every call advances the generator.
std::int32_t rnd(std::int32_t n);

// The game's one random generator: additive lagged Fibonacci, lags 250 and 147.
#pragma once

#include <cstdint>

constexpr int RNG_TABLE_SIZE = 250;

// The generator's whole state, for the whole run: seeded once at start-up.
struct RandomState {
    std::uint32_t s1, s2;                // the seeding generator
    std::uint32_t table[RNG_TABLE_SIZE]; // the lagged-Fibonacci words
    int index;                           // the entry most recently produced
};

extern RandomState rng;

// One step of the seeding generator.
std::uint32_t rng_seed_next();
// Seeds the generator: the program once at start-up with the time of day.
void rng_init(std::uint32_t seed);
// A number from 0 to n - 1 (n >= 1). Every call advances the generator.
std::int32_t rnd(std::int32_t n);

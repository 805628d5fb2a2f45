// World coordinates and angles: the wrap rule, the trigonometric tables and
// the polar offset every moving thing is built from.
#pragma once

#include <cstdint>

constexpr std::int32_t WORLD_LIMIT = 8492; // positions wrap 300 units beyond the visible +-8192
constexpr std::int32_t TRIG_ONE    = 16384;

extern std::int32_t cos_table[256];
extern std::int32_t sin_table[256];

void build_trig_tables();

// Below -WORLD_LIMIT becomes +WORLD_LIMIT and above it -WORLD_LIMIT; the
// overshoot is dropped on purpose.
inline std::int32_t wrap_coord(std::int32_t c) {
    if (c < -WORLD_LIMIT) return WORLD_LIMIT;
    if (c > WORLD_LIMIT) return -WORLD_LIMIT;
    return c;
}

// The x and y amounts of magnitude v at angle a (256 units a turn).
inline std::int32_t polar_x(std::int32_t v, std::int32_t a) {
    return v * cos_table[a & 255] / TRIG_ONE;
}
inline std::int32_t polar_y(std::int32_t v, std::int32_t a) {
    return v * sin_table[a & 255] / TRIG_ONE;
}

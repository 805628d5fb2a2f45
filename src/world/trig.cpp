// The trigonometric tables of the world's 256 angle units.

#include "world/trig.h"

#include <cmath>

std::int32_t cos_table[256];
std::int32_t sin_table[256];

// Deliberately built with 2 pi rounded to single precision: the quarter-turn
// entries 64, 128 and 192 come out one short of 16384.
void build_trig_tables() {
    constexpr double TWO_PI_SINGLE = 6.2831854820251465;
    for (int i = 0; i < 256; i++) {
        const double theta = i * TWO_PI_SINGLE * 0.00390625;
        cos_table[i]       = static_cast<std::int32_t>(TRIG_ONE * std::cos(theta));
        sin_table[i]       = static_cast<std::int32_t>(TRIG_ONE * std::sin(theta));
    }
}

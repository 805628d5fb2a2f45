// Storing one pixel value of 1 to 4 bytes: shared by the pixel writers and
// by the drawing loops that have their store inlined.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

template <int BYTES> inline void store_pixel(std::uint8_t *p, std::uint32_t value) {
    if constexpr (BYTES == 1) {
        *p = static_cast<std::uint8_t>(value);
    } else if constexpr (BYTES == 2) {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(p, &v, 2);
    } else if constexpr (BYTES == 3) {
        // Three byte stores in the machine's byte order; the fourth byte
        // belongs to the next pixel.
        if constexpr (std::endian::native == std::endian::big) {
            p[0] = static_cast<std::uint8_t>(value >> 16);
            p[1] = static_cast<std::uint8_t>(value >> 8);
            p[2] = static_cast<std::uint8_t>(value);
        } else {
            p[0] = static_cast<std::uint8_t>(value);
            p[1] = static_cast<std::uint8_t>(value >> 8);
            p[2] = static_cast<std::uint8_t>(value >> 16);
        }
    } else {
        std::memcpy(p, &value, 4);
    }
}

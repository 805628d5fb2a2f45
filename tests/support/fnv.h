// FNV-1a, the tests' checksum of bytes and values.
#pragma once

#include <cstddef>
#include <cstdint>

// Folds bytes into a running 64-bit hash; integers go in as eight bytes in host order, so their
// hash depends on endianness.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void *data, std::size_t size) {
        const auto *p = static_cast<const std::uint8_t *>(data);
        for (std::size_t i = 0; i < size; i++) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    void value(std::int64_t v) { bytes(&v, sizeof v); }
};

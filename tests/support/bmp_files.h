// BMP files written by the tests themselves: every header kind, palettes,
// bit fields, and rows packed and padded as files store them.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

using BmpBytes = std::vector<std::uint8_t>;

struct BmpColour {
    std::uint8_t r, g, b;
};

struct BmpFile {
    std::uint32_t info_size;    // 12 (core), 40 (info), 52 to 124 (V2 to V5), 64 (OS/2)
    std::int32_t width, height; // height negative: rows stored top down
    int bits;
    std::uint32_t compression;
    std::uint32_t colours_used;
    std::vector<std::uint32_t> masks; // after the first 40 bytes of the info header
    std::vector<BmpColour> palette;
    BmpBytes pixels; // as stored, from the pixel data offset on
};

// The whole file: headers, palette (blue, green, red and, except in the
// core header, a zero byte per entry), then the pixels, with the file
// size and the pixel data offset filled in.
BmpBytes bmp_bytes(const BmpFile &file);

// Rows as a file stores them, first stored row first, each padded to four
// bytes with 0xA5; pixel (x, y) of stored row y is value(x, y). Pixels of
// 1, 2 and 4 bits are packed from the high bits down; 12- and 15-bit ones
// take two bytes, as SDL reads them.
BmpBytes stored_rows(int w, int h, int bits, const std::function<std::uint32_t(int, int)> &value);

// A well-mixed value for pixel (x, y) of picture salt.
std::uint32_t bmp_mix(int x, int y, int salt);

// n colours, all different, each channel well spread.
std::vector<BmpColour> distinct_palette(int n, int salt);

// Little-endian fields.
void bmp_put16(BmpBytes &b, std::uint32_t v);
void bmp_put32(BmpBytes &b, std::uint32_t v);
void bmp_set32(BmpBytes &b, std::size_t at, std::uint32_t v);

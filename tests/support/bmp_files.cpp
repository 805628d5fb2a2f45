// BMP files written by the tests themselves.
#include "support/bmp_files.h"

// Builds BMP files in memory one byte at a time, so fields come out little-endian on hosts of
// either byte order. bmp_bytes writes headers, palette and pixels through the put helpers, leaves
// zeros for the file size and pixel offset, and patches them with bmp_set32 once the lengths are
// known. The pixels arrive already packed in BmpFile; stored_rows can make them from a value
// function, with bmp_mix and distinct_palette as sources of repeatable test values.
void bmp_put16(BmpBytes &b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void bmp_put32(BmpBytes &b, std::uint32_t v) {
    for (int i = 0; i < 4; i++)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Overwrites four bytes in place and does not grow the vector, so at + 4 must not exceed its size.
void bmp_set32(BmpBytes &b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; i++)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

BmpBytes bmp_bytes(const BmpFile &f) {
    BmpBytes b = {'B', 'M'};
    bmp_put32(b, 0); // file size, below
    bmp_put32(b, 0); // reserved
    bmp_put32(b, 0); // pixel data offset, below
    bmp_put32(b, f.info_size);
    // The 12-byte header has 16-bit sizes and nothing after the bit count, so compression,
    // colours_used and masks are ignored here.
    if (f.info_size == 12) {
        bmp_put16(b, static_cast<std::uint32_t>(f.width));
        bmp_put16(b, static_cast<std::uint32_t>(f.height));
        bmp_put16(b, 1);
        bmp_put16(b, static_cast<std::uint32_t>(f.bits));
    } else {
        bmp_put32(b, static_cast<std::uint32_t>(f.width));
        bmp_put32(b, static_cast<std::uint32_t>(f.height));
        bmp_put16(b, 1);
        bmp_put16(b, static_cast<std::uint32_t>(f.bits));
        bmp_put32(b, f.compression);
        bmp_put32(b, static_cast<std::uint32_t>(f.pixels.size()));
        bmp_put32(b, 2835); // 72 dots per inch
        bmp_put32(b, 2835);
        bmp_put32(b, f.colours_used);
        bmp_put32(b, 0);
        for (std::uint32_t m : f.masks)
            bmp_put32(b, m);
        // Masks count towards info_size. With info_size 56 and three masks, 14 + 40 + 12 = 66
        // bytes are written and four zeros fill up to 70; with info_size 40 nothing is added and
        // masks simply follow the header.
        while (b.size() < 14 + f.info_size)
            b.push_back(0);
    }
    for (const BmpColour &c : f.palette) {
        b.push_back(c.b);
        b.push_back(c.g);
        b.push_back(c.r);
        if (f.info_size != 12) b.push_back(0);
    }
    // Must run before the pixels are appended: the size at this point is the pixel offset.
    bmp_set32(b, 10, static_cast<std::uint32_t>(b.size()));
    b.insert(b.end(), f.pixels.begin(), f.pixels.end());
    bmp_set32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

std::uint32_t bmp_mix(int x, int y, int salt) {
    std::uint32_t v = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                      static_cast<std::uint32_t>(y) * 0x85EBCA77u ^
                      static_cast<std::uint32_t>(salt) * 0xC2B2AE3Du;
    v ^= v >> 15;
    v *= 0x2C1B3C6Du;
    v ^= v >> 12;
    return v;
}

BmpBytes stored_rows(int w, int h, int bits, const std::function<std::uint32_t(int, int)> &value) {
    const int stored_bits = bits == 12 || bits == 15 ? 16 : bits;
    BmpBytes out;
    for (int y = 0; y < h; y++) {
        BmpBytes row;
        if (stored_bits < 8) {
            int used          = 0;
            std::uint8_t byte = 0;
            for (int x = 0; x < w; x++) {
                // At 2 bits the four pixels of a byte are shifted by 6, 4, 2 and 0. A byte fills
                // up exactly because 1, 2 and 4 divide 8.
                byte =
                    static_cast<std::uint8_t>(byte | (value(x, y) & ((1u << bits) - 1)) << (8 - bits - used));
                used += bits;
                if (used == 8) {
                    row.push_back(byte);
                    byte = 0;
                    used = 0;
                }
            }
            // A row that ends inside a byte still stores it, with the unused low bits zero.
            if (used) row.push_back(byte);
        } else {
            for (int x = 0; x < w; x++)
                for (int i = 0; i < stored_bits / 8; i++)
                    row.push_back(static_cast<std::uint8_t>(value(x, y) >> (8 * i)));
        }
        while (row.size() % 4)
            row.push_back(0xA5);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

std::vector<BmpColour> distinct_palette(int n, int salt) {
    std::vector<BmpColour> p(static_cast<std::size_t>(n));
    // The factors are odd, so i * 67 modulo 256 repeats only after 256 steps: up to 256 entries
    // differ in red alone.
    for (int i = 0; i < n; i++)
        p[static_cast<std::size_t>(i)] = {static_cast<std::uint8_t>(i * 67 + salt),
                                          static_cast<std::uint8_t>(i * 29 + 101),
                                          static_cast<std::uint8_t>(i * 151 + 3 * salt)};
    return p;
}

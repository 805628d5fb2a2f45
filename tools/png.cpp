// A minimal PNG writer: one IDAT chunk holding a zlib stream of stored
// (uncompressed) deflate blocks, which every PNG reader accepts.
#include "assets.h"

#include <array>

namespace {

// The CRC-32 table of the PNG and zlib polynomial 0xEDB88320, built at compile time.
constexpr std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; n++) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> crc_table = make_crc_table();

// Appends one PNG chunk: length, type, data and the CRC over type and data.
void put_chunk(Bytes &out, const char type[5], const Bytes &data) {
    put_u32be(out, static_cast<std::uint32_t>(data.size()));
    std::size_t type_at = out.size();
    put_text(out, type);
    out.insert(out.end(), data.begin(), data.end());
    put_u32be(out, crc32(out.data() + type_at, out.size() - type_at));
}

// Wraps raw bytes in a zlib stream made of stored deflate blocks.
Bytes zlib_stored(const Bytes &raw) {
    constexpr std::size_t BLOCK_MAX = 65535;
    Bytes out;
    out.push_back(0x78); // deflate, 32 KiB window
    out.push_back(0x01); // no preset dictionary, fastest; 0x7801 is a multiple of 31
    std::size_t at = 0;
    do {
        std::size_t length = raw.size() - at < BLOCK_MAX ? raw.size() - at : BLOCK_MAX;
        bool last          = at + length == raw.size();
        out.push_back(last ? 1 : 0); // BFINAL, BTYPE 00 (stored)
        put_u16le(out, static_cast<std::uint32_t>(length));
        put_u16le(out, static_cast<std::uint32_t>(~length & 0xFFFF));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                   raw.begin() + static_cast<std::ptrdiff_t>(at + length));
        at += length;
    } while (at < raw.size());
    put_u32be(out, adler32(raw.data(), raw.size()));
    return out;
}

} // namespace

std::uint32_t crc32(const std::uint8_t *data, std::size_t size, std::uint32_t crc) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; i++)
        crc = crc_table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(const std::uint8_t *data, std::size_t size) {
    constexpr std::uint32_t MOD = 65521;
    std::uint32_t a = 1, b = 0;
    for (std::size_t i = 0; i < size; i++) {
        a = (a + data[i]) % MOD;
        b = (b + a) % MOD;
    }
    return (b << 16) | a;
}

Bytes encode_png(const RgbaImage &image) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    Bytes header;
    put_u32be(header, static_cast<std::uint32_t>(image.width));
    put_u32be(header, static_cast<std::uint32_t>(image.height));
    header.push_back(8); // bits per channel
    header.push_back(6); // colour type: RGBA
    header.push_back(0); // compression: deflate
    header.push_back(0); // filter method 0
    header.push_back(0); // no interlace
    put_chunk(out, "IHDR", header);

    // Every scanline starts with filter type 0 (none).
    Bytes raw;
    std::size_t row_bytes = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; y++) {
        raw.push_back(0);
        auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y * row_bytes);
        raw.insert(raw.end(), row, row + static_cast<std::ptrdiff_t>(row_bytes));
    }
    put_chunk(out, "IDAT", zlib_stored(raw));
    put_chunk(out, "IEND", Bytes{});
    return out;
}

void put_u16le(Bytes &out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_u32le(Bytes &out, std::uint32_t value) {
    put_u16le(out, value & 0xFFFF);
    put_u16le(out, value >> 16);
}

void put_u32be(Bytes &out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put_text(Bytes &out, const char *text) {
    while (*text)
        out.push_back(static_cast<std::uint8_t>(*text++));
}

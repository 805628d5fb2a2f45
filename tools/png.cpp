// A small PNG writer: each scanline filtered as PNG encoders usually choose,
// and one IDAT chunk holding a zlib stream in deflate's fixed code, so that
// the icons a page downloads stay small without a compression library.
#include "assets.h"

#include <array>
#include <utility>
#include <vector>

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

// Writes deflate's bits, least significant first, as the format packs them.
struct BitWriter {
    Bytes &out;
    std::uint32_t buffer = 0;
    int count            = 0;

    void put(std::uint32_t value, int bits) {
        buffer |= value << count;
        count += bits;
        while (count >= 8) {
            out.push_back(static_cast<std::uint8_t>(buffer));
            buffer >>= 8;
            count -= 8;
        }
    }
    // A Huffman code goes out from its most significant bit.
    void put_code(std::uint32_t code, int bits) {
        std::uint32_t reversed = 0;
        for (int i = 0; i < bits; i++)
            reversed |= ((code >> i) & 1) << (bits - 1 - i);
        put(reversed, bits);
    }
    void flush() {
        if (count > 0) out.push_back(static_cast<std::uint8_t>(buffer));
        buffer = 0;
        count  = 0;
    }
};

// Deflate's fixed code for a literal byte (0-255), the end of the block
// (256) or a length symbol (257-285).
void put_symbol(BitWriter &bits, int symbol) {
    if (symbol < 144)
        bits.put_code(0x30 + symbol, 8);
    else if (symbol < 256)
        bits.put_code(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        bits.put_code(symbol - 256, 7);
    else
        bits.put_code(0xC0 + symbol - 280, 8);
}

// clang-format off
constexpr int LENGTH_BASE[29]  = {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59,
                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int LENGTH_EXTRA[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5,
                                  5, 0};
constexpr int DISTANCE_BASE[30]  = {1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513, 769,
                                    1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int DISTANCE_EXTRA[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11,
                                    11, 12, 12, 13, 13};
// clang-format on

// One back reference: a length symbol with its extra bits, then a distance
// code (five bits in the fixed code) with its own.
void put_match(BitWriter &bits, int length, int distance) {
    int l = 28;
    while (LENGTH_BASE[l] > length)
        l--;
    put_symbol(bits, 257 + l);
    bits.put(static_cast<std::uint32_t>(length - LENGTH_BASE[l]), LENGTH_EXTRA[l]);
    int d = 29;
    while (DISTANCE_BASE[d] > distance)
        d--;
    bits.put_code(static_cast<std::uint32_t>(d), 5);
    bits.put(static_cast<std::uint32_t>(distance - DISTANCE_BASE[d]), DISTANCE_EXTRA[d]);
}

// Wraps raw bytes in a zlib stream of one deflate block in the fixed code,
// with back references found greedily through hash chains of three-byte
// strings. Icons are mostly runs and repeated rows, which this packs well.
Bytes zlib_deflate(const Bytes &raw) {
    constexpr int WINDOW = 32768, MIN_MATCH = 3, MAX_MATCH = 258, CHAIN_MAX = 64;
    constexpr std::size_t HASH_SIZE = 1 << 15;
    Bytes out;
    out.push_back(0x78); // deflate, 32 KiB window
    out.push_back(0x01); // no preset dictionary, fastest; 0x7801 is a multiple of 31
    BitWriter bits{out};
    bits.put(1, 1); // BFINAL
    bits.put(1, 2); // BTYPE 01: the fixed code

    const std::size_t n = raw.size();
    std::vector<std::int64_t> head(HASH_SIZE, -1), prev(n, -1);
    auto hash = [&](std::size_t at) {
        return ((raw[at] << 10) ^ (raw[at + 1] << 5) ^ raw[at + 2]) & (HASH_SIZE - 1);
    };
    auto insert = [&](std::size_t at) {
        if (at + MIN_MATCH > n) return;
        const std::size_t h = hash(at);
        prev[at]            = head[h];
        head[h]             = static_cast<std::int64_t>(at);
    };
    std::size_t at = 0;
    while (at < n) {
        int best_length = 0, best_distance = 0;
        if (at + MIN_MATCH <= n) {
            const int limit        = static_cast<int>(n - at < MAX_MATCH ? n - at : MAX_MATCH);
            std::int64_t candidate = head[hash(at)];
            for (int chain = 0; candidate >= 0 && chain < CHAIN_MAX; chain++, candidate = prev[candidate]) {
                const auto from = static_cast<std::size_t>(candidate);
                if (at - from > WINDOW) break;
                int length = 0;
                while (length < limit && raw[from + length] == raw[at + length])
                    length++;
                if (length > best_length) {
                    best_length   = length;
                    best_distance = static_cast<int>(at - from);
                    if (length == limit) break;
                }
            }
        }
        if (best_length >= MIN_MATCH) {
            put_match(bits, best_length, best_distance);
            for (int i = 0; i < best_length; i++)
                insert(at + i);
            at += static_cast<std::size_t>(best_length);
        } else {
            put_symbol(bits, raw[at]);
            insert(at);
            at++;
        }
    }
    put_symbol(bits, 256);
    bits.flush();
    put_u32be(out, adler32(raw.data(), raw.size()));
    return out;
}

// The PNG filter that predicts a byte from its left (a), upper (b) and
// upper-left (c) neighbours: whichever lies nearest to a + b - c.
std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c, pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p,
              pc = p > c ? p - c : c - p;
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// One scanline filtered with each of PNG's five filters, the one whose
// bytes, read as signed, add up smallest appended (the usual choice).
void put_filtered_row(Bytes &raw, const std::uint8_t *row, const std::uint8_t *above, std::size_t length) {
    constexpr int BPP = 4;
    Bytes best;
    long best_sum = -1;
    for (int type = 0; type < 5; type++) {
        Bytes line(length + 1);
        line[0]  = static_cast<std::uint8_t>(type);
        long sum = 0;
        for (std::size_t i = 0; i < length; i++) {
            const int a = i >= BPP ? row[i - BPP] : 0, b = above ? above[i] : 0;
            const int c         = i >= BPP && above ? above[i - BPP] : 0;
            const int predicted = type == 1   ? a
                                  : type == 2 ? b
                                  : type == 3 ? (a + b) / 2
                                  : type == 4 ? paeth(a, b, c)
                                              : 0;
            const auto v        = static_cast<std::uint8_t>(row[i] - predicted);
            line[i + 1]         = v;
            sum += v < 128 ? v : 256 - v;
        }
        if (best_sum < 0 || sum < best_sum) best = std::move(line), best_sum = sum;
    }
    raw.insert(raw.end(), best.begin(), best.end());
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

    Bytes raw;
    const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; y++) {
        const std::uint8_t *row = image.pixels.data() + static_cast<std::size_t>(y) * row_bytes;
        put_filtered_row(raw, row, y > 0 ? row - row_bytes : nullptr, row_bytes);
    }
    put_chunk(out, "IDAT", zlib_deflate(raw));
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

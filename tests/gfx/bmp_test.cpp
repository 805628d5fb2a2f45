// The BMP decoder's refusals and limits, on its own: files cut short at
// every length, sides over the game's limit (refused from the header alone),
// zero and absurd sizes, pixel data that starts past the end, and runs that
// would write outside the picture. Each file lives in memory of exactly its
// size, so that the sanitizer build catches any read past its end.
#include "gfx/bmp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "gfx/images.h"
#include "support/bmp_files.h"

namespace {

// Decodes the first size bytes of file from memory of exactly that size.
int decode_cut(const BmpBytes &file, std::size_t size, PixelBuffer *image) {
    // A cut to 0 bytes still hands the decoder a real pointer with a length of 0; the null pointer
    // is a separate check at the end of SmallAndStrangeHeadersAreRefused.
    std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size ? size : 1]);
    // The data() of an empty vector may be null, and memcpy must not be given a null pointer even
    // for 0 bytes.
    if (size) std::memcpy(exact.get(), file.data(), size);
    return decode_bmp(exact.get(), size, image);
}

// An uncompressed picture behind a 40-byte header. A negative h marks the rows as stored top down,
// so stored_rows gets the magnitude while the header keeps the sign. Taking each value modulo
// colours keeps every index inside the palette.
BmpFile palettised_file(int w, int h, int bits) {
    // 1 bit gives 2 colours and 4 bits give 16; 8 bits also gets 16, a palette shorter than the
    // 256 its pixels could index.
    const int colours = 1 << (bits < 8 ? bits : 4);
    return {40,
            w,
            h,
            bits,
            0,
            static_cast<std::uint32_t>(colours),
            {},
            distinct_palette(colours, 1),
            stored_rows(w, h < 0 ? -h : h, bits, [=](int x, int y) { return bmp_mix(x, y, 1) % colours; })};
}

// Rows are padded to 4 bytes. 13 one-bit pixels fill 2 bytes and 3 four-bit pixels also fill 2,
// which leaves the 2 optional bytes of those cases. The 5-pixel 8-bit row ends in padding too, but
// its tail is 0, so there every cut must be refused.
TEST(GfxBmp, EveryFileCutShortIsRefused) {
    struct Case {
        const char *name;
        BmpFile file;
        std::size_t optional_tail; // bytes at the end that may be missing
    };
    // clang-format off
    const Case cases[] = {
        {"8-bit", palettised_file(5, 3, 8), 0},
        {"1-bit: the last row's padding may be missing", palettised_file(13, 2, 1), 2},
        {"4-bit top down", palettised_file(3, -2, 4), 2},
        {"24-bit core header",
         {12, 3, 2, 24, 0, 0, {}, {}, stored_rows(3, 2, 24, [](int x, int y) { return bmp_mix(x, y, 2); })},
         0},
        {"32-bit V4 bit fields",
         {108, 2, 2, 32, 3, 0, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {},
          stored_rows(2, 2, 32, [](int x, int y) { return bmp_mix(x, y, 3); })},
         0},
        {"RLE8", {40, 4, 2, 8, 1, 4, {}, distinct_palette(4, 4), {2, 1, 0, 3, 1, 2, 3, 0, 0, 0, 4, 2, 0, 1}}, 0},
        {"RLE4", {40, 4, 2, 4, 2, 4, {}, distinct_palette(4, 5), {3, 0x12, 0, 0, 0, 2, 1, 0, 1, 0x30, 0, 1}}, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BmpBytes file = bmp_bytes(c.file);
        PixelBuffer image;
        // The whole file has to decode first, otherwise the refusals below could come from
        // something other than the cut.
        ASSERT_EQ(decode_cut(file, file.size(), &image), BMP_DECODE_OK);
        free_pixels(&image);
        for (std::size_t size = 0; size < file.size(); size++) {
            const int result = decode_cut(file, size, &image);
            // With a tail of 2, only the cuts that lack one or two bytes decode; with a tail of 0
            // this never holds inside the loop.
            if (size >= file.size() - c.optional_tail) {
                EXPECT_EQ(result, BMP_DECODE_OK) << size << " bytes";
                free_pixels(&image);
            } else {
                // Which error comes back depends on where the cut falls, so any refusal is
                // accepted.
                EXPECT_NE(result, BMP_DECODE_OK) << size << " bytes";
                EXPECT_EQ(image.pixels, nullptr) << "a refusal holds nothing";
            }
        }
    }
}

TEST(GfxBmp, SidesOverTheLimitAreRefusedFromTheHeaderAlone) {
    // The 256 and 257 in the table are written out, so a change of the limit must stop the build
    // here until they are adapted.
    static_assert(BITMAP_SIDE_MAX == 256);
    struct Case {
        std::uint32_t info_size;
        std::int32_t width, height;
        int result; // with the headers alone: a side within the limit finds no pixels
    };
    // clang-format off
    const Case cases[] = {
        {40, 256,        256,      BMP_DECODE_TRUNCATED},
        {40, 256,        -256,     BMP_DECODE_TRUNCATED},
        {40, 257,        1,        BMP_DECODE_TOO_LARGE},
        {40, 1,          257,      BMP_DECODE_TOO_LARGE},
        {40, 1,          -257,     BMP_DECODE_TOO_LARGE},
        {40, INT_MAX,    INT_MAX,  BMP_DECODE_TOO_LARGE},
        {40, 1,          INT_MIN,  BMP_DECODE_TOO_LARGE},
        {12, 257,        1,        BMP_DECODE_TOO_LARGE},
        {12, 65535,      65535,    BMP_DECODE_TOO_LARGE},
        {40, 0,          5,        BMP_DECODE_BAD_SIZE },
        {40, -1,         5,        BMP_DECODE_BAD_SIZE },
        {40, INT_MIN,    5,        BMP_DECODE_BAD_SIZE },
        {40, 5,          0,        BMP_DECODE_BAD_SIZE },
        {12, 0,          1,        BMP_DECODE_BAD_SIZE },
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " by " + std::to_string(c.height));
        // 24-bit pixels need no palette, so the file ends right after its headers.
        // BMP_DECODE_TRUNCATED therefore shows that the sides were accepted, and
        // BMP_DECODE_TOO_LARGE that they were refused before the missing pixels mattered.
        const BmpBytes file = bmp_bytes({c.info_size, c.width, c.height, 24, 0, 0, {}, {}, {}});
        PixelBuffer image;
        // A negative height only means top down, while a negative width is a bad size. The
        // magnitude of INT_MIN does not fit an int, yet as a height it must still come out as too
        // large.
        EXPECT_EQ(decode_cut(file, file.size(), &image), c.result);
        EXPECT_EQ(image.pixels, nullptr);
    }

    // At the limit, with its pixels, a picture decodes.
    const BmpBytes file = bmp_bytes(palettised_file(256, -256, 8));
    PixelBuffer image;
    ASSERT_EQ(decode_cut(file, file.size(), &image), BMP_DECODE_OK);
    EXPECT_EQ(image.width, 256);
    // The stored height is -256; the decoded one is its magnitude.
    EXPECT_EQ(image.height, 256);
    free_pixels(&image);
}

TEST(GfxBmp, SmallAndStrangeHeadersAreRefused) {
    const BmpBytes good = bmp_bytes(palettised_file(3, 2, 8));
    // Each patched file differs from a good one in a single 32-bit field, so the result can be put
    // down to that field: offset 10 is the start of the pixels, 14 the info header's size and 30
    // the compression.
    auto with           = [&](std::size_t at, std::uint32_t value) {
        BmpBytes b = good;
        bmp_set32(b, at, value);
        return b;
    };
    BmpBytes other = good;
    other[1]       = 'A';
    struct Case {
        const char *name;
        BmpBytes file;
        int result;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing", {}, BMP_DECODE_NOT_BMP},
        {"a signature only", {'B', 'M'}, BMP_DECODE_TRUNCATED},
        {"another signature", other, BMP_DECODE_NOT_BMP},
        {"a header of 20 bytes", with(14, 20), BMP_DECODE_UNSUPPORTED},
        {"a header of 0 bytes", with(14, 0), BMP_DECODE_UNSUPPORTED},
        {"pixels starting at the end", with(10, static_cast<std::uint32_t>(good.size())), BMP_DECODE_TRUNCATED},
        {"pixels starting past the end", with(10, 0xFFFFFFFF), BMP_DECODE_TRUNCATED},
        {"a compression of 4", with(30, 4), BMP_DECODE_UNSUPPORTED},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PixelBuffer image;
        EXPECT_EQ(decode_cut(c.file, c.file.size(), &image), c.result);
        EXPECT_EQ(image.pixels, nullptr);
    }
    PixelBuffer image;
    // The length claims 100 bytes, so the pointer itself has to be checked before the signature is
    // read.
    EXPECT_EQ(decode_bmp(nullptr, 100, &image), BMP_DECODE_NOT_BMP);
}

// Positions run through the picture's 8 bytes in memory, top row at 0 to 3 and bottom row at 4 to
// 7. In the right-edge case an end of line moves to the top row, two 4s fill bytes 0 and 1, and
// three 6s fill bytes 2, 3 and 4; byte 3 is padding and byte 4 is the bottom row's first pixel.
TEST(GfxBmp, RunsThatWouldWritePastThePictureAreDropped) {
    // A 3 by 2 picture: rows of 4 bytes, the bottom one stored first.
    BmpBytes absolute = {0, 255};
    // The opening 0, 255 announces 255 literal pixels, here 1 to 255, of which only the first
    // three land in visible columns.
    for (int i = 0; i < 255; i++)
        absolute.push_back(static_cast<std::uint8_t>(i + 1));
    // An odd number of literals is followed by one padding byte; the 0, 1 after it ends the
    // picture.
    absolute.insert(absolute.end(), {0, 0, 1});
    struct Case {
        const char *name;
        std::uint32_t compression;
        BmpBytes stream;
        std::uint8_t top[3], bottom[3];
    };
    // clang-format off
    const Case cases[] = {
        {"a run of 255 from the bottom row", 1, {255, 9, 0, 1}, {0, 0, 0}, {9, 9, 9}},
        {"a run past the right edge goes on into the next row in memory", 1, {0, 0, 2, 4, 3, 6, 0, 1}, {4, 4, 6}, {6, 0, 0}},
        {"a delta far beyond the picture", 1, {0, 2, 255, 255, 5, 7, 0, 1}, {0, 0, 0}, {0, 0, 0}},
        {"rows above the top", 1, {0, 0, 0, 0, 0, 0, 3, 7, 0, 1}, {0, 0, 0}, {0, 0, 0}},
        {"an absolute run of 255", 1, absolute, {0, 0, 0}, {1, 2, 3}},
        {"RLE4, a run of 255", 2, {255, 0x12, 0, 1}, {0, 0, 0}, {1, 2, 1}},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const BmpBytes file = bmp_bytes(
            {40, 3, 2, c.compression == 1 ? 8 : 4, c.compression, 16, {}, distinct_palette(16, 6), c.stream});
        PixelBuffer image;
        // Dropped pixels are no reason for refusal: the decode succeeds and the rest of the stream
        // is still followed.
        ASSERT_EQ(decode_cut(file, file.size(), &image), BMP_DECODE_OK);
        // The checks below find the bottom row at byte 4, so they make sense only with this pitch.
        ASSERT_EQ(image.pitch, 4);
        // Column 3 is padding and is left unchecked, since a run may write there. The values
        // compared are palette indices, one byte each even for RLE4, where 0x12 repeats as 1, 2,
        // 1.
        for (int x = 0; x < 3; x++) {
            EXPECT_EQ(image.pixels[x], c.top[x]) << "top row, column " << x;
            EXPECT_EQ(image.pixels[4 + x], c.bottom[x]) << "bottom row, column " << x;
        }
        free_pixels(&image);
    }
}

} // namespace

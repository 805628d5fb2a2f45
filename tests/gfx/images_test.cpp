// Loading the panel glyphs: where each file is looked for, the magenta
// background of 8-bit images turning black, the conversion to the screen's
// format, and a missing image ending the program.

#include "gfx/images.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "gfx/blit.h"
#include "gfx/panel.h"
#include "gfx/screen.h"
#include "platform/datafile.h"
#include "support/bmp_files.h"
#include "support/screen_fixture.h"

namespace fs = std::filesystem;

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};

const Rgb MAGENTA = {255, 0, 255};
const Rgb WHITE   = {255, 255, 255};
const Rgb BLACK   = {0, 0, 0};
const Rgb GREEN   = {0, 255, 0};

void write_file(const fs::path &path, const BmpBytes &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// An 8-bit 16 by 16 image whose palette holds magenta at entries 3 and 7 and
// white at entry 1: columns 0-4 use entry 3, columns 5-9 entry 7, the rest 1.
void write_8bit_fixture(const fs::path &path) {
    std::vector<BmpColour> palette(256, BmpColour{10, 20, 30});
    palette[1]          = BmpColour{WHITE.r, WHITE.g, WHITE.b};
    palette[3]          = BmpColour{MAGENTA.r, MAGENTA.g, MAGENTA.b};
    palette[7]          = palette[3];
    const BmpBytes rows = stored_rows(16, 16, 8, [](int x, int) { return x < 5 ? 3u : x < 10 ? 7u : 1u; });
    write_file(path, bmp_bytes(BmpFile{40, 16, 16, 8, 0, 256, {}, palette, rows}));
}

// A 24-bit 16 by 16 image: magenta on the left half, `right` on the right.
void write_24bit_fixture(const fs::path &path, Rgb right = WHITE) {
    const auto value = [](Rgb c) { return std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b; };
    const BmpBytes rows =
        stored_rows(16, 16, 24, [&](int x, int) { return x < 8 ? value(MAGENTA) : value(right); });
    write_file(path, bmp_bytes(BmpFile{40, 16, 16, 24, 0, 0, {}, {}, rows}));
}

Rgb rgb_at(const PixelBuffer &s, int x, int y) {
    std::uint8_t r = 0, g = 0, b = 0;
    EXPECT_EQ(read_pixel_rgb(&s, static_cast<unsigned>(x), static_cast<unsigned>(y), &r, &g, &b), 0);
    return Rgb{r, g, b};
}

::testing::AssertionResult column_is(const PixelBuffer &s, int x, Rgb c) {
    for (int y = 0; y < s.height; y++) {
        const Rgb got = rgb_at(s, x, y);
        if (got.r != c.r || got.g != c.g || got.b != c.b)
            return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int(got.r) << ","
                                                 << int(got.g) << "," << int(got.b);
    }
    return ::testing::AssertionSuccess();
}

// A scratch directory with `here` (the working directory during the test)
// and `beside` (the program's directory) inside; the working directory,
// program_dir and the loaded bitmaps are put back afterwards.
class GfxImages : public ::testing::Test {
  protected:
    void SetUp() override {
        open_display(480, 480);
        for (int id = 0; id < BMP_COUNT; id++)
            saved_[id] = bitmaps[id];
        char pattern[] = "/tmp/mirovast-images-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_  = pattern;
        here   = root_ / "here";
        beside = root_ / "beside";
        fs::create_directories(here / "bmp");
        fs::create_directories(beside / "bmp");
        old_cwd_ = fs::current_path();
        fs::current_path(here);
        saved_dir_  = program_dir;
        dir_text_   = beside.string() + "/";
        program_dir = dir_text_.data();
    }
    void TearDown() override {
        fs::current_path(old_cwd_);
        program_dir = saved_dir_;
        for (int id = 0; id < BMP_COUNT; id++)
            forget(id);
        for (int id = 0; id < BMP_COUNT; id++)
            bitmaps[id] = saved_[id];
        fs::remove_all(root_);
    }

    // Frees what a test loaded into entry id, so that it can load again.
    void forget(int id) {
        if (bitmaps[id].pixels != saved_[id].pixels) free_pixels(&bitmaps[id]);
        bitmaps[id] = PixelBuffer{};
    }

    fs::path here, beside;

  private:
    fs::path root_, old_cwd_;
    PixelBuffer saved_[BMP_COUNT];
    char *saved_dir_ = nullptr;
    std::string dir_text_;
};

// The first magenta palette entry becomes black; the second stays magenta,
// and the image arrives in the screen's format.
TEST_F(GfxImages, EightBitImageLosesItsFirstMagentaEntry) {
    write_8bit_fixture(here / "bmp/level.bmp");

    ASSERT_EQ(load_bitmap(BMP_LEVEL), 1);
    const PixelBuffer &b = bitmaps[BMP_LEVEL];
    ASSERT_NE(b.pixels, nullptr);
    EXPECT_EQ(b.format.bits_per_pixel, screen.format.bits_per_pixel);
    EXPECT_EQ(b.width, 16);
    EXPECT_EQ(b.height, 16);
    for (int x = 0; x < 16; x++)
        EXPECT_TRUE(column_is(b, x, x < 5 ? BLACK : x < 10 ? MAGENTA : WHITE));
}

TEST_F(GfxImages, TwentyFourBitImageKeepsItsMagenta) {
    write_24bit_fixture(here / "bmp/level.bmp");
    ASSERT_EQ(load_bitmap(BMP_LEVEL), 1);
    for (int x = 0; x < 16; x++)
        EXPECT_TRUE(column_is(bitmaps[BMP_LEVEL], x, x < 8 ? MAGENTA : WHITE));
}

// The working directory first, then the name behind ".\", then the
// program's directory; an unreadable file counts as missing.
TEST_F(GfxImages, SearchOrder) {
    write_24bit_fixture(beside / "bmp/score.bmp", GREEN);
    ASSERT_EQ(load_bitmap(BMP_SCORE), 1);
    EXPECT_TRUE(column_is(bitmaps[BMP_SCORE], 15, GREEN)) << "found beside the program";
    forget(BMP_SCORE);

    std::ofstream(here / "bmp/score.bmp") << "not a bitmap";
    ASSERT_EQ(load_bitmap(BMP_SCORE), 1);
    EXPECT_TRUE(column_is(bitmaps[BMP_SCORE], 15, GREEN)) << "a corrupt file was taken";
    forget(BMP_SCORE);

    fs::create_directories(here / ".\\bmp");
    write_24bit_fixture(here / ".\\bmp/score.bmp", BLACK);
    ASSERT_EQ(load_bitmap(BMP_SCORE), 1);
    EXPECT_TRUE(column_is(bitmaps[BMP_SCORE], 15, BLACK)) << "the .\\ prefix comes before the program";
    forget(BMP_SCORE);

    write_24bit_fixture(here / "bmp/score.bmp", WHITE);
    ASSERT_EQ(load_bitmap(BMP_SCORE), 1);
    EXPECT_TRUE(column_is(bitmaps[BMP_SCORE], 15, WHITE)) << "the working directory comes first";
}

// No place holds the file: the message names the table's file name, the
// entry is left as it was and the result is 0.
TEST_F(GfxImages, MissingImageIsReported) {
    const std::uint8_t *const before = bitmaps[BMP_SHIELD].pixels;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(load_bitmap(BMP_SHIELD), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error loading image bmp/shield.bmp!\n");
    EXPECT_EQ(bitmaps[BMP_SHIELD].pixels, before);

    program_dir = nullptr;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(load_bitmap(BMP_SHIELD), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error loading image bmp/shield.bmp!\n");
}

// Which of the 18 entries are set, as a string of 0s and 1s, written to the
// error stream when the process ends.
void report_loaded() {
    std::string set;
    for (const PixelBuffer &b : bitmaps)
        set += b.pixels ? '1' : '0';
    std::fprintf(stderr, "loaded %s\n", set.c_str());
}

// With bmp/level.bmp missing everywhere, ids 0 to 11 load, the one message
// names it, and the process ends with status 1 before any later id.
using GfxImagesDeathTest = GfxImages;

TEST_F(GfxImagesDeathTest, MissingImageEndsStartUp) {
    GTEST_FLAG_SET(death_test_style, "fast");
    for (int id = 0; id <= BMP_BOMB; id++)
        fs::copy_file(fs::path(MIROVAST_BUILD_DIR) / bitmap_files[id], here / bitmap_files[id]);
    for (int id = BMP_LIFE; id < BMP_COUNT; id++)
        fs::copy_file(fs::path(MIROVAST_BUILD_DIR) / bitmap_files[id], beside / bitmap_files[id]);
    EXPECT_EXIT(
        {
            for (PixelBuffer &b : bitmaps)
                b = PixelBuffer{};
            std::atexit(report_loaded);
            load_bitmaps();
        },
        ::testing::ExitedWithCode(1), "^Error loading image bmp/level\\.bmp!\nloaded 111111111111000000\n$");
}

// The generated game data loads completely, every glyph at least 16 by 16.
TEST_F(GfxImages, GameDataLoads) {
    program_dir = nullptr;
    fs::current_path(MIROVAST_BUILD_DIR);
    for (int id = 0; id < BMP_COUNT; id++) {
        forget(id);
        ASSERT_EQ(load_bitmap(id), 1) << bitmap_files[id];
        EXPECT_EQ(bitmaps[id].format.bits_per_pixel, screen.format.bits_per_pixel) << id;
        if (id < BMP_ICON) {
            EXPECT_GE(bitmaps[id].width, 16) << id;
            EXPECT_GE(bitmaps[id].height, 16) << id;
        }
    }
}

} // namespace

// The generated glyphs, icons and samples, loaded the way the game loads them
// (SDL's BMP reader, SDL_mixer at the game's device format) and checked for
// what the game and its player need of them.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "gfx/artwork.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path data_dir = GAME_DATA_DIR;

constexpr const char *glyph_files[] = {
    "bmp/num0.bmp",  "bmp/num1.bmp", "bmp/num2.bmp", "bmp/num3.bmp",  "bmp/num4.bmp",   "bmp/num5.bmp",
    "bmp/num6.bmp",  "bmp/num7.bmp", "bmp/num8.bmp", "bmp/num9.bmp",  "bmp/blank.bmp",  "bmp/bomb.bmp",
    "bmp/level.bmp", "bmp/life.bmp", "bmp/plus.bmp", "bmp/score.bmp", "bmp/shield.bmp",
};
constexpr int BLANK_GLYPH = 10;

constexpr const char *ICON_FILE = "bmp/icon.bmp";
constexpr int ICON_SIZES[]      = {48, 64, 128, 256};
constexpr const char *SVG_FILE  = "icons/hicolor/scalable/apps/mirovast.svg";

// The desktop icon of one size, where the icon theme expects it.
std::string png_file(int size) {
    return "icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/mirovast.png";
}

// The page's icons, named in its manifest, at the top of the output.
constexpr int PAGE_ICON_SIZES[] = {192, 512};
std::string page_png_file(int size) {
    return "mirovast-" + std::to_string(size) + ".png";
}

// The page's maskable icon, which launchers cut to their own shape.
constexpr int PAGE_MASKABLE_SIZE     = 512;
const std::string PAGE_MASKABLE_FILE = "mirovast-maskable-512.png";

// Every PNG icon with its side in pixels.
std::vector<std::pair<std::string, int>> png_icons() {
    std::vector<std::pair<std::string, int>> icons;
    for (int size : ICON_SIZES)
        icons.emplace_back(png_file(size), size);
    for (int size : PAGE_ICON_SIZES)
        icons.emplace_back(page_png_file(size), size);
    return icons;
}

struct SampleCase {
    const char *file;
    double min_seconds, max_seconds;
};

constexpr SampleCase sample_cases[] = {
    {"sounds/pshot.wav",      0.05, 0.5},
    {"sounds/thrust.wav",     0.25, 2.0},
    {"sounds/explode.wav",    0.3,  1.5},
    {"sounds/explode2.wav",   0.5,  2.5},
    {"sounds/bshot.wav",      0.05, 0.5},
    {"sounds/phit.wav",       0.1,  0.8},
    {"sounds/title.wav",      1.0,  2.0},
    {"sounds/newbonus.wav",   0.2,  1.0},
    {"sounds/newbad.wav",     0.2,  1.0},
    {"sounds/bonusgot.wav",   0.1,  0.8},
    {"sounds/bwound.wav",     0.1,  0.8},
    {"sounds/swarmsplit.wav", 0.2,  1.0},
};
constexpr int THRUST_SAMPLE = 1;

// Every file the generator writes.
std::set<std::string> expected_files() {
    std::set<std::string> files(std::begin(glyph_files), std::end(glyph_files));
    files.insert(ICON_FILE);
    for (const auto &[file, size] : png_icons())
        files.insert(file);
    files.insert(SVG_FILE);
    files.insert(PAGE_MASKABLE_FILE);
    for (const SampleCase &c : sample_cases)
        files.insert(c.file);
    return files;
}

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a shell command and returns its exit status (-1 if it did not exit normally).
int run(const std::string &command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh empty directory, removed with everything in it when the test ends.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "assets_test.XXXXXX").string();
        path                = mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }
    ~TempDir() {
        if (!path.empty()) fs::remove_all(path);
    }
};

// A BMP loaded with SDL's reader, freed when it goes out of scope.
struct LoadedBmp {
    SDL_Surface *surface;
    explicit LoadedBmp(const fs::path &path) : surface(SDL_LoadBMP(path.c_str())) {}
    ~LoadedBmp() {
        if (surface) SDL_FreeSurface(surface);
    }
    LoadedBmp(const LoadedBmp &)            = delete;
    LoadedBmp &operator=(const LoadedBmp &) = delete;

    Uint8 at(int x, int y) const { return static_cast<Uint8 *>(surface->pixels)[y * surface->pitch + x]; }

    // The first palette entry that is magenta, -1 if there is none.
    int magenta_index() const {
        SDL_Palette *palette = surface->format->palette;
        for (int i = 0; palette && i < palette->ncolors; i++) {
            const SDL_Color &c = palette->colors[i];
            if (c.r == 255 && c.g == 0 && c.b == 255) return i;
        }
        return -1;
    }

    // The picture's pixels row by row, without the row padding.
    std::vector<Uint8> rows() const {
        std::vector<Uint8> out;
        for (int y = 0; y < surface->h; y++)
            for (int x = 0; x < surface->w; x++)
                out.push_back(at(x, y));
        return out;
    }
};

// Checks a loaded bitmap's format and returns the share of its pixels that are background.
void expect_palettised(const LoadedBmp &bmp, int size, const char *file, double *background_share) {
    ASSERT_NE(bmp.surface, nullptr) << file << ": " << SDL_GetError();
    EXPECT_EQ(bmp.surface->format->BitsPerPixel, 8) << file;
    EXPECT_EQ(bmp.surface->w, size) << file;
    EXPECT_EQ(bmp.surface->h, size) << file;
    int background = bmp.magenta_index();
    ASSERT_GE(background, 0) << file << " has no magenta in its palette";
    int count = 0;
    for (int y = 0; y < bmp.surface->h; y++)
        for (int x = 0; x < bmp.surface->w; x++)
            count += bmp.at(x, y) == background;
    *background_share = static_cast<double>(count) / (size * size);
}

TEST(Bitmaps, GlyphsAre8Bit16By16OnMagentaAndOnlyBlankIsEmpty) {
    for (int id = 0; id < static_cast<int>(std::size(glyph_files)); id++) {
        LoadedBmp bmp(data_dir / glyph_files[id]);
        double background = 0;
        expect_palettised(bmp, 16, glyph_files[id], &background);
        if (id == BLANK_GLYPH) {
            EXPECT_EQ(background, 1.0) << glyph_files[id];
        } else {
            EXPECT_LT(background, 0.9) << glyph_files[id] << " is (almost) all background";
            EXPECT_GT(background, 0.25) << glyph_files[id] << " has hardly any background";
        }
    }
}

TEST(Bitmaps, GlyphsDifferPairwise) {
    std::vector<std::vector<Uint8>> pictures;
    for (const char *file : glyph_files) {
        LoadedBmp bmp(data_dir / file);
        ASSERT_NE(bmp.surface, nullptr) << file;
        pictures.push_back(bmp.rows());
    }
    for (std::size_t a = 0; a < pictures.size(); a++)
        for (std::size_t b = a + 1; b < pictures.size(); b++)
            EXPECT_NE(pictures[a], pictures[b])
                << glyph_files[a] << " and " << glyph_files[b] << " look the same";
}

// The pictures are painted in the game's own colours, so the panel and the
// icon never show a colour the playfield does not.
TEST(Bitmaps, EveryPaintedPixelIsAGameColour) {
    std::vector<const char *> files(std::begin(glyph_files), std::end(glyph_files));
    files.push_back(ICON_FILE);
    for (const char *file : files) {
        LoadedBmp bmp(data_dir / file);
        ASSERT_NE(bmp.surface, nullptr) << file;
        const int bg = bmp.magenta_index();
        for (Uint8 index : bmp.rows()) {
            if (index == bg) continue;
            const SDL_Color &c = bmp.surface->format->palette->colors[index];
            bool known         = false;
            for (const auto &rgb : ARTWORK_PALETTE)
                known = known || (rgb[0] == c.r && rgb[1] == c.g && rgb[2] == c.b);
            ASSERT_TRUE(known) << file << ": palette entry " << int(index);
        }
    }
}

// The ship points up, so its drawing is its own mirror image left to right.
void expect_mirror_symmetric(const LoadedBmp &bmp, const char *file) {
    for (int y = 0; y < bmp.surface->h; y++)
        for (int x = 0; x < bmp.surface->w / 2; x++)
            ASSERT_EQ(bmp.at(x, y), bmp.at(bmp.surface->w - 1 - x, y)) << file << " at " << x << "," << y;
}

TEST(Bitmaps, IconAndLifeGlyphAreTheUprightShip) {
    LoadedBmp icon(data_dir / ICON_FILE);
    double background = 0;
    expect_palettised(icon, 32, ICON_FILE, &background);
    EXPECT_GT(background, 0.4);
    EXPECT_LT(background, 0.9);
    expect_mirror_symmetric(icon, ICON_FILE);

    LoadedBmp life(data_dir / "bmp/life.bmp");
    ASSERT_NE(life.surface, nullptr);
    expect_mirror_symmetric(life, "bmp/life.bmp");

    // The nose is the one narrow top point; the notch opens the bottom in the middle.
    int bg = icon.magenta_index(), top = -1, bottom = -1;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32; x++)
            if (icon.at(x, y) != bg) {
                if (top < 0) top = y;
                bottom = y;
            }
    ASSERT_GE(top, 0);
    int top_width = 0;
    for (int x = 0; x < 32; x++)
        top_width += icon.at(x, top) != bg;
    EXPECT_LE(top_width, 2);
    EXPECT_EQ(icon.at(15, bottom), bg) << "no notch at the rear";
    EXPECT_GE(bottom - top, 26) << "the ship should fill the icon's height";
}

// A picture decoded by an outside reader into 8-bit RGBA; empty when it failed.
std::string decode_rgba(const std::string &command_before_output, const TempDir &tmp, std::string *errors) {
    const fs::path raw = tmp.path / "picture.rgba", messages = tmp.path / "errors.txt";
    fs::remove(raw);
    if (run(command_before_output + " 'rgba:" + raw.string() + "' 2>'" + messages.string() + "'") != 0)
        return "";
    *errors = read_file(messages);
    return read_file(raw);
}

// The alpha of pixel (x, y) of a square RGBA picture of the given size.
unsigned char alpha_at(const std::string &pixels, int size, int x, int y) {
    return static_cast<unsigned char>(pixels[static_cast<std::size_t>((y * size + x) * 4 + 3)]);
}

// Every desktop and page icon size decodes, and is the window icon's drawing:
// an icon pixel covers a block of the PNG, background where the block is
// mostly transparent.
TEST(Icon, EveryPngSizeDecodesAndMatchesTheWindowIcon) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path.empty());
    LoadedBmp icon(data_dir / ICON_FILE);
    ASSERT_NE(icon.surface, nullptr);
    const int bg = icon.magenta_index();
    for (const auto &[file, size] : png_icons()) {
        SCOPED_TRACE(file);
        std::string errors;
        const std::string pixels =
            decode_rgba("/usr/bin/convert '" + (data_dir / file).string() + "' -depth 8", tmp, &errors);
        EXPECT_EQ(errors, "") << "the PNG reader complained";
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size * 4));
        EXPECT_EQ(alpha_at(pixels, size, 0, 0), 0);
        EXPECT_EQ(alpha_at(pixels, size, size - 1, size - 1), 0);
        EXPECT_EQ(alpha_at(pixels, size, size / 2, size / 2), 255);

        int agree = 0;
        for (int y = 0; y < 32; y++)
            for (int x = 0; x < 32; x++) {
                int sum = 0, count = 0;
                for (int py = y * size / 32; py < (y + 1) * size / 32; py++)
                    for (int px = x * size / 32; px < (x + 1) * size / 32; px++, count++)
                        sum += alpha_at(pixels, size, px, py);
                agree += (icon.at(x, y) == bg) == (sum < count * 255 / 2);
            }
        EXPECT_GE(agree, 32 * 32 * 94 / 100);
    }
}

// The maskable icon is opaque, and the ship on it (whatever is not black)
// lies within the circle of 40% of its size about its centre, which every
// launcher's cut keeps; it is the ship of the other icons, only smaller.
TEST(Icon, MaskableIconIsOpaqueWithTheShipInItsSafeCircle) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string errors;
    const std::string pixels = decode_rgba(
        "/usr/bin/convert '" + (data_dir / PAGE_MASKABLE_FILE).string() + "' -depth 8", tmp, &errors);
    EXPECT_EQ(errors, "") << "the PNG reader complained";
    const int size = PAGE_MASKABLE_SIZE;
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(size * size * 4));
    int ship = 0, outside = 0, transparent = 0;
    const double centre = size / 2.0, safe = 0.4 * size;
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            const auto *px = reinterpret_cast<const unsigned char *>(
                &pixels[static_cast<std::size_t>((y * size + x) * 4)]);
            transparent += px[3] != 255;
            if (px[0] == 0 && px[1] == 0 && px[2] == 0) continue;
            ship++;
            const double dx = x + 0.5 - centre, dy = y + 0.5 - centre;
            outside += dx * dx + dy * dy > safe * safe;
        }
    EXPECT_EQ(transparent, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(ship, size * size / 20) << "too little of the ship";
}

// The scalable icon, drawn by an SVG renderer, covers the same pixels as the largest bitmap.
TEST(Icon, SvgRendersAsTheLargestPng) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path.empty());
    std::string errors;
    const std::string drawn =
        decode_rgba("/usr/bin/rsvg-convert '" + (data_dir / SVG_FILE).string() + "' -o '" +
                        (tmp.path / "svg.png").string() + "' && /usr/bin/convert '" +
                        (tmp.path / "svg.png").string() + "' -depth 8",
                    tmp, &errors);
    EXPECT_EQ(errors, "");
    const std::string png =
        decode_rgba("/usr/bin/convert '" + (data_dir / png_file(256)).string() + "' -depth 8", tmp, &errors);
    ASSERT_EQ(drawn.size(), 256u * 256u * 4u);
    ASSERT_EQ(png.size(), drawn.size());
    int agree = 0, covered = 0;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            const bool in_svg = alpha_at(drawn, 256, x, y) >= 128, in_png = alpha_at(png, 256, x, y) >= 128;
            agree += in_svg == in_png;
            covered += in_png;
        }
    EXPECT_GT(covered, 256 * 256 / 5);
    EXPECT_GE(agree, 256 * 256 * 99 / 100);
}

// The mixer opened at the game's device format for the whole suite.
class Samples : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The machine has no sound card: without a driver named, SDL would try the real ones.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(Mix_OpenAudio(8000, AUDIO_S16LSB, 2, 256), 0) << Mix_GetError();
        int channels  = 0;
        Uint16 format = 0;
        ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
        ASSERT_EQ(format, AUDIO_S16LSB);
        ASSERT_EQ(channels, 2);
    }
    static void TearDownTestSuite() {
        Mix_CloseAudio();
        SDL_Quit();
    }

    // The left channel of a sample as the mixer holds it.
    static std::vector<int> left_channel(const Mix_Chunk *chunk) {
        const Sint16 *frames = reinterpret_cast<const Sint16 *>(chunk->abuf);
        std::vector<int> out(chunk->alen / 4);
        for (std::size_t i = 0; i < out.size(); i++)
            out[i] = frames[2 * i];
        return out;
    }

    static int rate;
};

int Samples::rate = 0;

TEST_F(Samples, LoadWithSensibleLengthLevelAndQuietEdges) {
    for (int id = 0; id < static_cast<int>(std::size(sample_cases)); id++) {
        const SampleCase &c = sample_cases[id];
        Mix_Chunk *chunk    = Mix_LoadWAV((data_dir / c.file).c_str());
        ASSERT_NE(chunk, nullptr) << c.file << ": " << Mix_GetError();
        std::vector<int> s = left_channel(chunk);
        double seconds     = static_cast<double>(s.size()) / rate;
        EXPECT_GE(seconds, c.min_seconds) << c.file;
        EXPECT_LE(seconds, c.max_seconds) << c.file;
        int peak = 0;
        for (int v : s)
            peak = std::abs(v) > peak ? std::abs(v) : peak;
        EXPECT_LT(peak, 32767) << c.file << " clips";
        EXPECT_GT(peak, 8000) << c.file << " is too quiet";
        if (id != THRUST_SAMPLE) {
            EXPECT_LT(std::abs(s.front()), 330) << c.file << " starts with a click";
            EXPECT_LT(std::abs(s.back()), 330) << c.file << " ends with a click";
        }
        Mix_FreeChunk(chunk);
    }
}

TEST_F(Samples, ThrustLoopsWithoutAJump) {
    Mix_Chunk *chunk = Mix_LoadWAV((data_dir / sample_cases[THRUST_SAMPLE].file).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    std::vector<int> s = left_channel(chunk);
    Mix_FreeChunk(chunk);
    ASSERT_GT(s.size(), 2u);
    long long total = 0;
    int worst       = 0;
    for (std::size_t i = 1; i < s.size(); i++) {
        int step = std::abs(s[i] - s[i - 1]);
        total += step;
        worst = step > worst ? step : worst;
    }
    int wrap    = std::abs(s.front() - s.back());
    double mean = static_cast<double>(total) / static_cast<double>(s.size() - 1);
    EXPECT_LE(wrap, worst);
    EXPECT_LE(wrap, 3 * mean) << "the loop's end does not run smoothly into its start";
}

TEST_F(Samples, DifferPairwise) {
    std::vector<std::string> data;
    for (const SampleCase &c : sample_cases) {
        Mix_Chunk *chunk = Mix_LoadWAV((data_dir / c.file).c_str());
        ASSERT_NE(chunk, nullptr) << c.file;
        data.emplace_back(reinterpret_cast<const char *>(chunk->abuf), chunk->alen);
        Mix_FreeChunk(chunk);
    }
    for (std::size_t a = 0; a < data.size(); a++)
        for (std::size_t b = a + 1; b < data.size(); b++)
            EXPECT_NE(data[a], data[b]) << sample_cases[a].file << " and " << sample_cases[b].file;
}

// The files under dir, as paths relative to it.
std::set<std::string> files_below(const fs::path &dir) {
    std::set<std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.insert(fs::relative(entry.path(), dir).string());
    return files;
}

TEST(Generator, WritesTheSameBytesEveryRunAndTheBuildHasThem) {
    TempDir first, second;
    ASSERT_FALSE(first.path.empty());
    ASSERT_FALSE(second.path.empty());
    ASSERT_EQ(run(std::string("'") + MAKE_ASSETS_PATH + "' '" + first.path.string() + "'"), 0);
    ASSERT_EQ(run(std::string("'") + MAKE_ASSETS_PATH + "' '" + second.path.string() + "'"), 0);
    EXPECT_EQ(files_below(first.path), expected_files());
    for (const std::string &file : expected_files()) {
        std::string bytes = read_file(first.path / file);
        EXPECT_FALSE(bytes.empty()) << file;
        EXPECT_EQ(bytes, read_file(second.path / file)) << file << " differs between two runs";
        EXPECT_EQ(bytes, read_file(data_dir / file)) << file << " in the build is out of date";
    }
}

TEST(Generator, FailsWhenItCannotWrite) {
    TempDir tmp;
    ASSERT_FALSE(tmp.path.empty());
    fs::path blocker = tmp.path / "not_a_dir";
    std::ofstream(blocker) << "x";
    EXPECT_EQ(run(std::string("'") + MAKE_ASSETS_PATH + "' '" + blocker.string() + "' 2>/dev/null"), 1);
    EXPECT_EQ(run(std::string("'") + MAKE_ASSETS_PATH + "' 2>/dev/null"), 2);
}

} // namespace

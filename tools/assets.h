// The build-time generator of the game's data files: status-panel glyphs, the
// window icon, the desktop icon and the sound effects. Everything is computed
// from tables and plain arithmetic, so every build writes the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// One generated file: its path below the output directory and its contents.
struct AssetFile {
    std::string path;
    Bytes data;
};

// Bitmaps (bitmaps.cpp)

constexpr int GLYPH_SIZE = 16;
constexpr int ICON_SIZE  = 32;

// A palettised picture: one palette index per pixel, rows from the top.
struct IndexedImage {
    int width  = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// A true-colour picture with straight alpha: four bytes per pixel, rows from the top.
struct RgbaImage {
    int width  = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The 18 BMP files of the status panel and the window icon.
std::vector<AssetFile> make_bitmaps();

// The ship icon as a true-colour picture of the given size, background transparent.
RgbaImage draw_icon_rgba(int size);

// The ship icon for launchers that cut icons to their own shape: opaque
// black, the ship within the middle where every such shape keeps it.
RgbaImage draw_maskable_icon_rgba(int size);

// The ship icon as a scalable SVG drawing: the same outline, colours and line width.
std::string draw_icon_svg();

// An uncompressed 8-bit BMP file holding image with the glyph palette.
Bytes encode_bmp(const IndexedImage &image);

// Samples (samples.cpp)

constexpr int SAMPLE_RATE = 8000;

// The 12 WAV files of the sound effects.
std::vector<AssetFile> make_samples();

// A mono 16-bit PCM WAV file of the given samples.
Bytes encode_wav(const std::vector<std::int16_t> &samples);

// PNG (png.cpp)

// A PNG file of image (8-bit RGBA, zlib stream of stored blocks).
Bytes encode_png(const RgbaImage &image);

std::uint32_t crc32(const std::uint8_t *data, std::size_t size, std::uint32_t crc = 0);
std::uint32_t adler32(const std::uint8_t *data, std::size_t size);

// Little- and big-endian byte writers shared by the encoders.
void put_u16le(Bytes &out, std::uint32_t value);
void put_u32le(Bytes &out, std::uint32_t value);
void put_u32be(Bytes &out, std::uint32_t value);
void put_text(Bytes &out, const char *text);

// Pixel formats and rectangles of pixels in memory, owned by gfx: the layout
// of a pixel's bits (or its palette), colours mapped to pixel values and
// back, and the record that both the screen and the bitmaps are. The rules
// are those of the SDL 2 library the desktop build runs on, so that a
// picture drawn here equals the one SDL would draw, pixel for pixel.
#pragma once

#include <cstddef>
#include <cstdint>

// The layouts a pixel format can have: the palettised one, and the packed
// layouts named by their channels from the most significant bit down (X is
// a bit no channel uses). A format built from bits and masks takes the
// canonical masks of its layout, as SDL does.
enum PixelLayout : std::uint8_t {
    PIXEL_UNKNOWN = 0,
    PIXEL_INDEX8,
    PIXEL_RGB332,
    PIXEL_RGB444, // 12 bits in 16, red highest
    PIXEL_BGR444,
    PIXEL_RGB555, // 15 bits in 16, red highest
    PIXEL_BGR555,
    PIXEL_ARGB4444,
    PIXEL_RGBA4444,
    PIXEL_ABGR4444,
    PIXEL_BGRA4444,
    PIXEL_ARGB1555,
    PIXEL_RGBA5551,
    PIXEL_ABGR1555,
    PIXEL_BGRA5551,
    PIXEL_RGB565,
    PIXEL_BGR565,
    PIXEL_RGB24, // bytes red, green, blue in memory
    PIXEL_BGR24, // bytes blue, green, red in memory
    PIXEL_XRGB8888,
    PIXEL_RGBX8888,
    PIXEL_XBGR8888,
    PIXEL_BGRX8888,
    PIXEL_ARGB8888,
    PIXEL_RGBA8888,
    PIXEL_ABGR8888,
    PIXEL_BGRA8888,
    PIXEL_ARGB2101010,
    PIXEL_LAYOUT_COUNT
};

constexpr int PALETTE_MAX = 256;

struct PaletteColour {
    std::uint8_t r, g, b, a;
};

// One pixel format. Shifts and losses are kept as SDL keeps them: a
// channel's shift is the position of its lowest bit, its loss the number of
// bits it lacks of eight (8 for a channel the format does not have, negative
// for one wider than eight bits).
struct PixelFormat {
    PixelLayout layout;
    std::uint8_t bits_per_pixel;  // 8 to 32; 15 for the 555 layouts, 12 for the 444 ones
    std::uint8_t bytes_per_pixel; // 1 to 4
    std::uint32_t red_mask, green_mask, blue_mask, alpha_mask;
    std::uint8_t red_shift, green_shift, blue_shift, alpha_shift;
    std::int8_t red_loss, green_loss, blue_loss, alpha_loss;
    int colour_count; // palette entries in use; 0 for a packed layout
    PaletteColour palette[PALETTE_MAX];
};

// A rectangle of pixels in memory, all in one format: the screen, a bitmap.
// Row y starts pitch * y bytes after pixels.
struct PixelBuffer {
    std::uint8_t *pixels;
    int pitch;
    int width, height;
    PixelFormat format;
};

// The format of a layout: its canonical masks, shifts and losses; the
// palettised layout gets 256 white entries, as a new SDL surface does.
PixelFormat pixel_format(PixelLayout layout);

// The format SDL gives a surface of bits per pixel with these channel masks
// (all zero for the palettised and the default layouts); false when SDL
// knows no such format. Formats under 8 bits per pixel are not kept here.
bool pixel_format_from_masks(PixelFormat *format, int bits, std::uint32_t red_mask, std::uint32_t green_mask,
                             std::uint32_t blue_mask, std::uint32_t alpha_mask);

// The pixel value of an opaque colour: the nearest palette entry of a
// palettised format, the packed channels (and a full alpha) otherwise.
std::uint32_t map_rgb(const PixelFormat &format, std::uint8_t r, std::uint8_t g, std::uint8_t b);
// The pixel value of a colour with alpha, as above.
std::uint32_t map_rgba(const PixelFormat &format, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       std::uint8_t a);

// The colour of a pixel value: its palette entry (black past the palette's
// end), or its channels widened to eight bits.
void get_rgb(const PixelFormat &format, std::uint32_t pixel, std::uint8_t *r, std::uint8_t *g,
             std::uint8_t *b);
// The colour and alpha of a pixel value; a format without alpha gives 255.
void get_rgba(const PixelFormat &format, std::uint32_t pixel, std::uint8_t *r, std::uint8_t *g,
              std::uint8_t *b, std::uint8_t *a);

// The palette entry nearest to a colour with alpha (the first of equals).
std::uint8_t nearest_palette_entry(const PixelFormat &format, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a);

// A channel value of 8 - loss bits widened to eight bits, by SDL's tables.
std::uint8_t widen_channel(int loss, std::uint32_t value);

// Bytes in a row of width pixels of a format: whole pixels, rounded up to a
// multiple of four as SDL lays out its surfaces.
int pixel_pitch(const PixelFormat &format, int width);

// Gives buffer zeroed memory for width by height pixels of format; false
// (and an empty buffer) when the size is out of reach or memory runs out.
// For start-up only: the frame loop allocates nothing.
bool allocate_pixels(PixelBuffer *buffer, int width, int height, const PixelFormat &format);
// Frees what allocate_pixels gave and empties the buffer.
void free_pixels(PixelBuffer *buffer);

// Pixel formats, colour mapping and owned pixel memory, following the rules
// of the SDL 2 library the desktop build runs on.

#include "gfx/pixel_format.h"

#include <bit>
#include <cstdlib>
#include <cstring>

namespace {

// Describes pixel layouts by their channel masks and converts colours to and from pixel values
// with them. pixel_format turns a row of layout_rows into a PixelFormat, with channel_of deriving
// shift and loss from the masks; pixel_format_from_masks first finds the layout through
// layout_from_masks. map_rgb and map_rgba pack colours with those shifts and losses, and get_rgba
// reverses this through the widening table, while PIXEL_INDEX8 goes through the format's palette
// both ways. allocate_pixels and free_pixels manage the memory, with rows padded by row_bytes.
constexpr bool LITTLE_ENDIAN_HOST = std::endian::native == std::endian::little;

// The three-byte layouts are named by their bytes in memory, so their masks
// depend on the machine's byte order.
constexpr std::uint32_t LOW_BYTE  = LITTLE_ENDIAN_HOST ? 0x000000FF : 0x00FF0000;
// PIXEL_RGB24 has red in its first byte, which a little-endian machine reads into the low bits, so
// its red mask there is 0x000000FF.
constexpr std::uint32_t HIGH_BYTE = LITTLE_ENDIAN_HOST ? 0x00FF0000 : 0x000000FF;

// bits counts the bits a layout is named for, bytes the storage of one pixel: a 12-bit layout
// still takes 2 bytes. A mask of 0 means that the layout lacks that channel.
struct LayoutRow {
    PixelLayout layout;
    std::uint8_t bits, bytes;
    std::uint32_t red, green, blue, alpha;
};

// clang-format off
constexpr LayoutRow layout_rows[] = {
    {PIXEL_INDEX8,      8,  1, 0,          0,          0,          0         },
    {PIXEL_RGB332,      8,  1, 0x000000E0, 0x0000001C, 0x00000003, 0         },
    {PIXEL_RGB444,      12, 2, 0x00000F00, 0x000000F0, 0x0000000F, 0         },
    {PIXEL_BGR444,      12, 2, 0x0000000F, 0x000000F0, 0x00000F00, 0         },
    {PIXEL_RGB555,      15, 2, 0x00007C00, 0x000003E0, 0x0000001F, 0         },
    {PIXEL_BGR555,      15, 2, 0x0000001F, 0x000003E0, 0x00007C00, 0         },
    {PIXEL_ARGB4444,    16, 2, 0x00000F00, 0x000000F0, 0x0000000F, 0x0000F000},
    {PIXEL_RGBA4444,    16, 2, 0x0000F000, 0x00000F00, 0x000000F0, 0x0000000F},
    {PIXEL_ABGR4444,    16, 2, 0x0000000F, 0x000000F0, 0x00000F00, 0x0000F000},
    {PIXEL_BGRA4444,    16, 2, 0x000000F0, 0x00000F00, 0x0000F000, 0x0000000F},
    {PIXEL_ARGB1555,    16, 2, 0x00007C00, 0x000003E0, 0x0000001F, 0x00008000},
    {PIXEL_RGBA5551,    16, 2, 0x0000F800, 0x000007C0, 0x0000003E, 0x00000001},
    {PIXEL_ABGR1555,    16, 2, 0x0000001F, 0x000003E0, 0x00007C00, 0x00008000},
    {PIXEL_BGRA5551,    16, 2, 0x0000003E, 0x000007C0, 0x0000F800, 0x00000001},
    {PIXEL_RGB565,      16, 2, 0x0000F800, 0x000007E0, 0x0000001F, 0         },
    {PIXEL_BGR565,      16, 2, 0x0000001F, 0x000007E0, 0x0000F800, 0         },
    {PIXEL_RGB24,       24, 3, LOW_BYTE,   0x0000FF00, HIGH_BYTE,  0         },
    {PIXEL_BGR24,       24, 3, HIGH_BYTE,  0x0000FF00, LOW_BYTE,   0         },
    {PIXEL_XRGB8888,    32, 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0         },
    {PIXEL_RGBX8888,    32, 4, 0xFF000000, 0x00FF0000, 0x0000FF00, 0         },
    {PIXEL_XBGR8888,    32, 4, 0x000000FF, 0x0000FF00, 0x00FF0000, 0         },
    {PIXEL_BGRX8888,    32, 4, 0x0000FF00, 0x00FF0000, 0xFF000000, 0         },
    {PIXEL_ARGB8888,    32, 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
    {PIXEL_RGBA8888,    32, 4, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
    {PIXEL_ABGR8888,    32, 4, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000},
    {PIXEL_BGRA8888,    32, 4, 0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
    {PIXEL_ARGB2101010, 32, 4, 0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
};
// clang-format on

static_assert(sizeof layout_rows / sizeof layout_rows[0] == PIXEL_LAYOUT_COUNT - 1,
              "one row for every layout but the unknown one");

// SDL's tables for widening a channel of 8 - loss bits to eight: value *
// 255 / top, truncated, for each loss; a channel the format lacks (loss 8)
// reads as 255.
struct WideningTables {
    // Indexed by loss, then by the channel's value; entries above the largest value of a loss stay
    // 0.
    std::uint8_t values[9][256];
};

// For loss 3 the largest value is 31, so 31 widens to 255 and 15 to 15 * 255 / 31 = 123. Loss 8
// leaves a top of 0, which is handled apart to avoid a division by zero.
constexpr WideningTables make_widening_tables() {
    WideningTables tables{};
    for (int loss = 0; loss <= 8; loss++) {
        const int top = (1 << (8 - loss)) - 1;
        for (int v = 0; v <= top; v++)
            tables.values[loss][v] = static_cast<std::uint8_t>(top == 0 ? 255 : v * 255 / top);
    }
    return tables;
}

constexpr WideningTables widening = make_widening_tables();

// The shift and loss of one channel mask.
void channel_of(std::uint32_t mask, std::uint8_t *shift, std::int8_t *loss) {
    // Shift counts the zeros below the mask and loss is 8 less its run of ones: 0x07E0 gives shift
    // 5 and loss 2. A ten-bit channel such as 0x3FF00000 gives shift 20 and loss -2. An empty mask
    // must skip the first loop, which would not end, and keeps loss 8.
    int s = 0, l = 8;
    if (mask) {
        for (; !(mask & 1); mask >>= 1)
            s++;
        for (; mask & 1; mask >>= 1)
            l--;
    }
    *shift = static_cast<std::uint8_t>(s);
    *loss  = static_cast<std::int8_t>(l);
}

// One channel's bits of a value of 0 to 255 at its place in a pixel.
std::uint32_t pack_channel(std::uint8_t value, int loss, int shift) {
    // With loss 3 a value of 200 becomes 25; with loss -2 it becomes 800. With loss 8 nothing is
    // left, so a missing channel adds no bits.
    const std::uint32_t v =
        loss >= 0 ? static_cast<std::uint32_t>(value >> loss) : static_cast<std::uint32_t>(value) << -loss;
    return v << shift;
}

// The layout SDL names for bits per pixel and masks, by its own rules: an
// all-zero red mask stands for the default layout of the size, and a few
// sizes accept masks of a neighbouring one.
PixelLayout layout_from_masks(int bits, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    const auto is = [&](std::uint32_t rr, std::uint32_t gg, std::uint32_t bb, std::uint32_t aa) {
        return r == rr && g == gg && b == bb && a == aa;
    };
    switch (bits) {
    case 8:
        // Just the red mask is tested for the default, so the other masks are ignored when red is
        // 0.
        if (r == 0) return PIXEL_INDEX8;
        if (is(0xE0, 0x1C, 0x03, 0)) return PIXEL_RGB332;
        return PIXEL_UNKNOWN;
    case 12:
        if (r == 0 || is(0x0F00, 0x00F0, 0x000F, 0)) return PIXEL_RGB444;
        if (is(0x000F, 0x00F0, 0x0F00, 0)) return PIXEL_BGR444;
        return PIXEL_UNKNOWN;
    case 15:
        if (r == 0) return PIXEL_RGB555;
        [[fallthrough]]; // 15 bits with masks: any 16-bit layout
    case 16:
        // A 15-bit request with no red mask has already returned, so this default applies to 16
        // bits alone.
        if (r == 0) return PIXEL_RGB565;
        // 6 bits of red below 5 of green and blue: SDL takes it for 565.
        if (is(0x003F, 0x07C0, 0xF800, 0)) return PIXEL_RGB565;
        // The match may change the depth: 16 bits with the masks 0x7C00, 0x03E0, 0x001F and no
        // alpha give PIXEL_RGB555, whose bits_per_pixel is 15. Both depths store a pixel in 2
        // bytes, so row sizes agree.
        for (const LayoutRow &row : layout_rows)
            if (row.bits >= 15 && row.bits <= 16 && is(row.red, row.green, row.blue, row.alpha)) return row.layout;
        return PIXEL_UNKNOWN;
    case 24:
        if (r == 0 || r == HIGH_BYTE) return PIXEL_BGR24; // whatever the other masks say
        if (r == LOW_BYTE) return PIXEL_RGB24;
        return PIXEL_UNKNOWN;
    case 32:
        if (r == 0) return PIXEL_XRGB8888;
        for (const LayoutRow &row : layout_rows)
            if (row.bytes == 4 && is(row.red, row.green, row.blue, row.alpha)) return row.layout;
        return PIXEL_UNKNOWN;
    default:
        return PIXEL_UNKNOWN;
    }
}

// The bytes of a row of width pixels, rounded up to a multiple of four.
std::int64_t row_bytes(const PixelFormat &format, int width) {
    // Five pixels of 3 bytes take 15 bytes and are padded to 16. The sum is done in 64 bits so
    // that a large width does not overflow an int before allocate_pixels can check it.
    return (static_cast<std::int64_t>(width) * format.bytes_per_pixel + 3) & ~std::int64_t{3};
}

} // namespace

// A layout without a row gives a format of zeros; its bytes_per_pixel of 0 makes allocate_pixels
// refuse it.
PixelFormat pixel_format(PixelLayout layout) {
    PixelFormat f;
    std::memset(&f, 0, sizeof f);
    for (const LayoutRow &row : layout_rows) {
        if (row.layout != layout) continue;
        f.layout          = layout;
        f.bits_per_pixel  = row.bits;
        f.bytes_per_pixel = row.bytes;
        f.red_mask        = row.red;
        f.green_mask      = row.green;
        f.blue_mask       = row.blue;
        f.alpha_mask      = row.alpha;
        channel_of(row.red, &f.red_shift, &f.red_loss);
        channel_of(row.green, &f.green_shift, &f.green_loss);
        channel_of(row.blue, &f.blue_shift, &f.blue_loss);
        channel_of(row.alpha, &f.alpha_shift, &f.alpha_loss);
        if (layout == PIXEL_INDEX8) {
            // The palette starts with its full number of entries, all bytes 0xFF, until the caller
            // fills in real colours.
            f.colour_count = PALETTE_MAX;
            std::memset(f.palette, 0xFF, sizeof f.palette);
        }
    }
    return f;
}

bool pixel_format_from_masks(PixelFormat *format, int bits, std::uint32_t red_mask, std::uint32_t green_mask,
                             std::uint32_t blue_mask, std::uint32_t alpha_mask) {
    const PixelLayout layout = layout_from_masks(bits, red_mask, green_mask, blue_mask, alpha_mask);
    // On failure the caller's format is left as it was.
    if (layout == PIXEL_UNKNOWN) return false;
    *format = pixel_format(layout);
    return true;
}

std::uint8_t nearest_palette_entry(const PixelFormat &format, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                   std::uint8_t a) {
    // Starting from the largest unsigned value lets the first entry win over the initial state.
    // The strict comparison gives ties to the lower index, and an empty palette yields 0. Alpha
    // weighs as much as a colour channel in the distance.
    unsigned smallest  = ~0u;
    std::uint8_t entry = 0;
    for (int i = 0; i < format.colour_count; i++) {
        const PaletteColour &c = format.palette[i];
        const int dr = c.r - r, dg = c.g - g, db = c.b - b, da = c.a - a;
        const auto distance = static_cast<unsigned>(dr * dr + dg * dg + db * db + da * da);
        if (distance < smallest) {
            entry = static_cast<std::uint8_t>(i);
            if (distance == 0) break;
            smallest = distance;
        }
    }
    return entry;
}

// The whole alpha mask is set, so the colour is opaque where the layout has alpha. In
// PIXEL_RGB565, (255, 128, 0) packs to 31 << 11 | 32 << 5 = 0xFC00.
std::uint32_t map_rgb(const PixelFormat &format, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    if (format.layout == PIXEL_INDEX8) return nearest_palette_entry(format, r, g, b, 255);
    return pack_channel(r, format.red_loss, format.red_shift) |
           pack_channel(g, format.green_loss, format.green_shift) |
           pack_channel(b, format.blue_loss, format.blue_shift) | format.alpha_mask;
}

std::uint32_t map_rgba(const PixelFormat &format, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       std::uint8_t a) {
    if (format.layout == PIXEL_INDEX8) return nearest_palette_entry(format, r, g, b, a);
    return pack_channel(r, format.red_loss, format.red_shift) |
           pack_channel(g, format.green_loss, format.green_shift) |
           pack_channel(b, format.blue_loss, format.blue_shift) |
           (pack_channel(a, format.alpha_loss, format.alpha_shift) & format.alpha_mask);
}

std::uint8_t widen_channel(int loss, std::uint32_t value) {
    // A channel wider than eight bits keeps its top eight.
    if (loss < 0) return static_cast<std::uint8_t>(value >> -loss);
    // A missing channel arrives as value 0 with loss 8 and reads as 255, which makes pixels of a
    // layout without alpha opaque.
    return widening.values[loss][value & 0xFF];
}

// Packing and unpacking need not return the same colour: green 128 in PIXEL_RGB565 is stored as 32
// and comes back as 129. An index past the palette gives zeros in the four outputs, alpha
// included.
void get_rgba(const PixelFormat &format, std::uint32_t pixel, std::uint8_t *r, std::uint8_t *g,
              std::uint8_t *b, std::uint8_t *a) {
    if (format.layout == PIXEL_INDEX8) {
        if (pixel < static_cast<std::uint32_t>(format.colour_count)) {
            const PaletteColour &c = format.palette[pixel];
            *r = c.r, *g = c.g, *b = c.b, *a = c.a;
        } else {
            *r = *g = *b = *a = 0;
        }
        return;
    }
    *r = widen_channel(format.red_loss, (pixel & format.red_mask) >> format.red_shift);
    *g = widen_channel(format.green_loss, (pixel & format.green_mask) >> format.green_shift);
    *b = widen_channel(format.blue_loss, (pixel & format.blue_mask) >> format.blue_shift);
    *a = widen_channel(format.alpha_loss, (pixel & format.alpha_mask) >> format.alpha_shift);
}

void get_rgb(const PixelFormat &format, std::uint32_t pixel, std::uint8_t *r, std::uint8_t *g,
             std::uint8_t *b) {
    std::uint8_t a;
    get_rgba(format, pixel, r, g, b, &a);
}

// The result is narrowed to int, so the padded row has to fit one; allocate_pixels calls row_bytes
// directly to check the size first.
int pixel_pitch(const PixelFormat &format, int width) {
    return static_cast<int>(row_bytes(format, width));
}

bool allocate_pixels(PixelBuffer *buffer, int width, int height, const PixelFormat &format) {
    // The buffer is emptied before the checks, so a failed call leaves no stale pointer or size.
    // Pixels it held before are not freed here; the caller must do that first.
    buffer->pixels = nullptr;
    buffer->pitch = buffer->width = buffer->height = 0;
    buffer->format                                 = format;
    if (width <= 0 || height <= 0 || format.bytes_per_pixel < 1 || format.bytes_per_pixel > 4) return false;
    const std::int64_t pitch = row_bytes(format, width);
    // The limit covers the whole picture; as height is at least 1, a total within it also means
    // that the pitch fits its int field.
    if (pitch * height > INT32_MAX) return false;
    // Zeroed memory gives the padding bytes and pixels a defined value; in a palettised picture
    // that is index 0.
    buffer->pixels = static_cast<std::uint8_t *>(std::calloc(static_cast<std::size_t>(pitch * height), 1));
    if (!buffer->pixels) return false;
    buffer->pitch  = static_cast<int>(pitch);
    buffer->width  = width;
    buffer->height = height;
    return true;
}

// Clearing the pointer makes a second call harmless, since std::free accepts null. The format is
// kept, but pixels must come from the C allocator, as allocate_pixels provides.
void free_pixels(PixelBuffer *buffer) {
    std::free(buffer->pixels);
    buffer->pixels = nullptr;
    buffer->pitch = buffer->width = buffer->height = 0;
}

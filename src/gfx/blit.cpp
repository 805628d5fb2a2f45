// Conversion, copies, fills and reads of pixel buffers, pixel for pixel as
// SDL 2 does them for the formats the game meets.

#include "gfx/blit.h"

#include <bit>
#include <cstring>

#include "gfx/pixels.h"

namespace {

// A pixel value of 1 to 4 bytes at p, as the machine holds it.
std::uint32_t load_value(const std::uint8_t *p, int bytes) {
    switch (bytes) {
    case 1:
        return *p;
    case 2: {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case 3:
        if constexpr (std::endian::native == std::endian::big)
            return static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
        else
            return static_cast<std::uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
    default: {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Stores a pixel value of 1 to 4 bytes at p, as the machine holds it.
void store_value(std::uint8_t *p, int bytes, std::uint32_t value) {
    switch (bytes) {
    case 1:
        store_pixel<1>(p, value);
        break;
    case 2:
        store_pixel<2>(p, value);
        break;
    case 3:
        store_pixel<3>(p, value);
        break;
    default:
        store_pixel<4>(p, value);
        break;
    }
}

// Whether pixels of src mean the same in dst as they are: one layout and,
// for a palettised one, src's palette the start of dst's (SDL's own test
// for a plain copy).
bool copies_as_is(const PixelFormat &src, const PixelFormat &dst) {
    if (src.layout != dst.layout) return false;
    if (src.layout != PIXEL_INDEX8) return true;
    return src.colour_count <= dst.colour_count &&
           std::memcmp(src.palette, dst.palette,
                       sizeof(PaletteColour) * static_cast<unsigned>(src.colour_count)) == 0;
}

// Whether every entry of a palettised format is white: SDL takes that for a
// palette never set and refuses to convert to it.
bool palette_unset(const PixelFormat &format) {
    for (int i = 0; i < format.colour_count; i++) {
        const PaletteColour &c = format.palette[i];
        if (c.r != 255 || c.g != 255 || c.b != 255) return false;
    }
    return true;
}

// Converting from a palette goes through one value per entry; pixels past
// the palette's end become 0.
void palette_table(const PixelFormat &src, const PixelFormat &dst, std::uint32_t table[PALETTE_MAX]) {
    // A palette whose alphas are all 0 says nothing of alpha: SDL counts it
    // opaque when the destination has alpha.
    bool all_transparent = true;
    for (int i = 0; i < src.colour_count; i++)
        all_transparent = all_transparent && src.palette[i].a == 0;
    const bool force_opaque = dst.alpha_mask && all_transparent;
    for (int i = 0; i < PALETTE_MAX; i++) {
        table[i] = 0;
        if (i >= src.colour_count) continue;
        const PaletteColour &c = src.palette[i];
        const std::uint8_t a   = force_opaque ? 255 : c.a;
        table[i]               = dst.layout == PIXEL_INDEX8 ? nearest_palette_entry(dst, c.r, c.g, c.b, a)
                                                            : map_rgba(dst, c.r, c.g, c.b, a);
    }
}

// Converting to a palette goes through SDL's 3-3-2 colour cube: a pixel's
// top three bits of red and green and two of blue pick a cube colour, and
// that the nearest palette entry.
std::uint8_t cube_index(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return static_cast<std::uint8_t>((r >> 5) << 5 | (g >> 5) << 2 | b >> 6);
}

void cube_table(const PixelFormat &dst, std::uint8_t table[256]) {
    for (int i = 0; i < 256; i++) {
        int r = i & 0xE0, g = (i << 3) & 0xE0, b = i & 0x03;
        r |= r >> 3 | r >> 6;
        g |= g >> 3 | g >> 6;
        b |= b << 2;
        b |= b << 4;
        table[i] = nearest_palette_entry(dst, static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                                         static_cast<std::uint8_t>(b), 255);
    }
}

// SDL converts 5-6-5 pixels into the 32-bit layouts of 8-bit channels
// through two tables, one per byte, whose entries add up. Green's six bits
// are split between them and widened apart, so full green comes out 254,
// and the byte no colour uses is always 255. The layouts, by their red,
// green and blue masks:
// clang-format off
constexpr std::uint32_t layouts_with_565_tables[4][3] = {
    {0x00FF0000, 0x0000FF00, 0x000000FF}, // ARGB8888 and XRGB8888
    {0x000000FF, 0x0000FF00, 0x00FF0000}, // ABGR8888 and XBGR8888
    {0xFF000000, 0x00FF0000, 0x0000FF00}, // RGBA8888 and RGBX8888
    {0x0000FF00, 0x00FF0000, 0xFF000000}, // BGRA8888 and BGRX8888
};
// clang-format on

bool converts_by_565_tables(const PixelFormat &src, const PixelFormat &dst) {
    if (src.layout != PIXEL_RGB565 || dst.bytes_per_pixel != 4) return false;
    for (const auto &masks : layouts_with_565_tables)
        if (dst.red_mask == masks[0] && dst.green_mask == masks[1] && dst.blue_mask == masks[2]) return true;
    return false;
}

std::uint32_t convert_by_565_tables(const PixelFormat &dst, std::uint32_t pixel) {
    const std::uint32_t green = (pixel >> 5) & 0x3F;
    const std::uint32_t r     = widen_channel(3, pixel >> 11 & 0x1F);
    const std::uint32_t g     = widen_channel(2, green & 0x38) + widen_channel(2, green & 0x07);
    const std::uint32_t b     = widen_channel(3, pixel & 0x1F);
    const std::uint32_t rgb   = dst.red_mask | dst.green_mask | dst.blue_mask;
    return r << dst.red_shift | g << dst.green_shift | b << dst.blue_shift | ~rgb;
}

// One pixel between two packed formats: its channels widened to eight bits
// and packed again; alpha kept when both have it, full when only the
// destination has it.
std::uint32_t convert_packed(const PixelFormat &src, const PixelFormat &dst, std::uint32_t pixel) {
    std::uint8_t r, g, b, a;
    get_rgba(src, pixel, &r, &g, &b, &a);
    return map_rgba(dst, r, g, b, a);
}

} // namespace

int convert_pixels(const PixelBuffer &src, const PixelFormat &dst_format, PixelBuffer *out) {
    std::memset(out, 0, sizeof *out);
    if (!src.pixels) return -1;
    if (dst_format.layout == PIXEL_INDEX8 && palette_unset(dst_format)) return -1;
    if (!allocate_pixels(out, src.width, src.height, dst_format)) return -1;

    const PixelFormat &sf = src.format;
    const int in_bytes    = sf.bytes_per_pixel;
    const int out_bytes   = dst_format.bytes_per_pixel;
    const bool as_is      = copies_as_is(sf, dst_format);
    const bool from_index = sf.layout == PIXEL_INDEX8;
    const bool to_index   = dst_format.layout == PIXEL_INDEX8;
    const bool by_tables  = converts_by_565_tables(sf, dst_format);

    std::uint32_t index_values[PALETTE_MAX];
    std::uint8_t cube_entries[256];
    if (from_index) palette_table(sf, dst_format, index_values);
    if (!from_index && to_index) cube_table(dst_format, cube_entries);

    for (int y = 0; y < src.height; y++) {
        const std::uint8_t *in = src.pixels + static_cast<std::ptrdiff_t>(y) * src.pitch;
        std::uint8_t *to       = out->pixels + static_cast<std::ptrdiff_t>(y) * out->pitch;
        if (as_is) {
            std::memcpy(to, in, static_cast<std::size_t>(src.width) * static_cast<std::size_t>(in_bytes));
            continue;
        }
        for (int x = 0; x < src.width; x++, in += in_bytes, to += out_bytes) {
            const std::uint32_t pixel = load_value(in, in_bytes);
            std::uint32_t value;
            if (from_index) {
                value = index_values[pixel & 0xFF];
            } else if (to_index) {
                std::uint8_t r, g, b;
                get_rgb(sf, pixel, &r, &g, &b);
                value = cube_entries[cube_index(r, g, b)];
            } else if (by_tables) {
                value = convert_by_565_tables(dst_format, pixel);
            } else {
                value = convert_packed(sf, dst_format, pixel);
            }
            store_value(to, out_bytes, value);
        }
    }
    return 0;
}

int blit_pixels(const PixelBuffer &src, const PixelRect *src_rect, PixelBuffer *dst, PixelRect *dst_rect) {
    if (!dst || !src.pixels || !dst->pixels || !copies_as_is(src.format, dst->format)) return -1;

    // SDL's clipping, in 64 bits so that no rectangle can wrap around.
    std::int64_t to_x = dst_rect ? dst_rect->x : 0, to_y = dst_rect ? dst_rect->y : 0;
    std::int64_t from_x = 0, from_y = 0, w = src.width, h = src.height;
    if (src_rect) {
        from_x = src_rect->x, from_y = src_rect->y, w = src_rect->w, h = src_rect->h;
        if (from_x < 0) w += from_x, to_x -= from_x, from_x = 0;
        if (src.width - from_x < w) w = src.width - from_x;
        if (from_y < 0) h += from_y, to_y -= from_y, from_y = 0;
        if (src.height - from_y < h) h = src.height - from_y;
    }
    if (to_x < 0) w += to_x, from_x -= to_x, to_x = 0;
    if (to_x + w > dst->width) w = dst->width - to_x;
    if (to_y < 0) h += to_y, from_y -= to_y, to_y = 0;
    if (to_y + h > dst->height) h = dst->height - to_y;
    if (w <= 0 || h <= 0) w = h = 0;
    if (dst_rect) {
        dst_rect->x = static_cast<int>(to_x), dst_rect->y = static_cast<int>(to_y);
        dst_rect->w = static_cast<int>(w), dst_rect->h = static_cast<int>(h);
    }
    if (w == 0) return 0;

    const int bytes           = src.format.bytes_per_pixel;
    const auto row_bytes      = static_cast<std::size_t>(w) * static_cast<std::size_t>(bytes);
    const std::uint8_t *first = src.pixels + from_y * src.pitch + from_x * bytes;
    std::uint8_t *to          = dst->pixels + to_y * dst->pitch + to_x * bytes;
    // Within one buffer the rows are copied in the order that reads each
    // before it is overwritten.
    if (src.pixels == dst->pixels && to > first) {
        for (std::int64_t row = h - 1; row >= 0; row--)
            std::memmove(to + row * dst->pitch, first + row * src.pitch, row_bytes);
    } else {
        for (std::int64_t row = 0; row < h; row++)
            std::memmove(to + row * dst->pitch, first + row * src.pitch, row_bytes);
    }
    return 0;
}

int fill_pixels(PixelBuffer *dst, const PixelRect *rect, std::uint32_t value) {
    if (!dst || !dst->pixels) return -1;
    std::int64_t x0 = 0, y0 = 0, x1 = dst->width, y1 = dst->height;
    if (rect) {
        if (rect->w <= 0 || rect->h <= 0) return 0;
        x0 = rect->x > 0 ? rect->x : 0;
        y0 = rect->y > 0 ? rect->y : 0;
        if (static_cast<std::int64_t>(rect->x) + rect->w < x1)
            x1 = static_cast<std::int64_t>(rect->x) + rect->w;
        if (static_cast<std::int64_t>(rect->y) + rect->h < y1)
            y1 = static_cast<std::int64_t>(rect->y) + rect->h;
    }
    const int bytes = dst->format.bytes_per_pixel;
    for (std::int64_t y = y0; y < y1; y++) {
        std::uint8_t *p = dst->pixels + y * dst->pitch + x0 * bytes;
        for (std::int64_t x = x0; x < x1; x++, p += bytes)
            store_value(p, bytes, value);
    }
    return 0;
}

std::uint32_t read_pixel(const PixelBuffer &buffer, int x, int y) {
    const int bytes       = buffer.format.bytes_per_pixel;
    const std::uint8_t *p = buffer.pixels + static_cast<std::ptrdiff_t>(y) * buffer.pitch + x * bytes;
    std::uint32_t value   = 0;
    for (int i = 0; i < bytes; i++)
        value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return value;
}

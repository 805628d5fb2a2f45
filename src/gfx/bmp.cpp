// Decodes BMP files as SDL 2's reader does: every depth from 1 to 32 bits,
// RLE4 and RLE8, bit fields, the core, info and V2 to V5 headers, rows stored
// bottom up or top down. Where that reader would go on with a damaged file
// (headers cut short) or make up pixels (an unknown compression read as raw
// rows, runs of bytes written into a 16- to 32-bit picture), this one
// refuses the file.

#include "gfx/bmp.h"

#include <bit>
#include <cstring>
#include <utility>

#include "gfx/images.h"

namespace {

constexpr bool LITTLE_ENDIAN_HOST = std::endian::native == std::endian::little;

// The compressions of the info header's biCompression field.
constexpr std::uint32_t BI_RGB       = 0;
constexpr std::uint32_t BI_RLE8      = 1;
constexpr std::uint32_t BI_RLE4      = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;

// Header sizes: the file header, the old core header, the info header and
// the first two of its extensions (the ones that add masks), and the OS/2
// header of the same start whose extra fields mean other things.
constexpr std::size_t FILE_HEADER_SIZE = 14;
constexpr std::uint32_t CORE_HEADER    = 12;
constexpr std::uint32_t INFO_HEADER    = 40;
constexpr std::uint32_t V2_HEADER      = 52; // adds the red, green and blue masks
constexpr std::uint32_t V3_HEADER      = 56; // adds the alpha mask
constexpr std::uint32_t OS2_HEADER     = 64;

std::uint32_t le16(const std::uint8_t *p) {
    return static_cast<std::uint32_t>(p[0] | p[1] << 8);
}

std::uint32_t le32(const std::uint8_t *p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// What the headers say, as the decoding needs it.
struct BmpHeader {
    std::uint32_t pixels_at; // bfOffBits: where the pixel data starts
    std::uint32_t info_size; // biSize
    std::int64_t width;      // biWidth
    std::int64_t height;     // biHeight: rows stored top down when negative
    int bits;                // biBitCount
    std::uint32_t compression;
    std::uint32_t colours_used; // biClrUsed
    std::uint32_t masks[4];     // red, green, blue, alpha
};

// Reads the file and info headers, and the masks that follow them. The
// bytes read must all be in the file: SDL's reader takes missing ones for
// zeros and can go on to decode a picture out of the headers themselves.
int read_header(const std::uint8_t *data, std::size_t size, BmpHeader *h) {
    if (size < 2 || data[0] != 'B' || data[1] != 'M') return BMP_DECODE_NOT_BMP;
    if (size < FILE_HEADER_SIZE + 4) return BMP_DECODE_TRUNCATED;
    std::memset(h, 0, sizeof *h);
    h->pixels_at             = le32(data + 10);
    h->info_size             = le32(data + 14);
    const std::uint8_t *info = data + FILE_HEADER_SIZE;

    if (h->info_size == CORE_HEADER) {
        if (size < FILE_HEADER_SIZE + CORE_HEADER) return BMP_DECODE_TRUNCATED;
        h->width       = le16(info + 4);
        h->height      = le16(info + 6);
        h->bits        = static_cast<int>(le16(info + 10));
        h->compression = BI_RGB;
        return BMP_DECODE_OK;
    }
    if (h->info_size < INFO_HEADER) return BMP_DECODE_UNSUPPORTED;

    const std::size_t end = FILE_HEADER_SIZE + INFO_HEADER;
    if (size < end) return BMP_DECODE_TRUNCATED;
    h->width        = static_cast<std::int32_t>(le32(info + 4));
    h->height       = static_cast<std::int32_t>(le32(info + 8));
    h->bits         = static_cast<int>(le16(info + 14));
    h->compression  = le32(info + 16);
    h->colours_used = le32(info + 32);

    // The masks follow the 40 bytes, whether the header is a V2 or later one
    // that holds them or a plain info header followed by them. The OS/2
    // header has other fields there.
    if (h->info_size != OS2_HEADER) {
        const int stored = h->info_size >= V3_HEADER ? 4 : h->info_size >= V2_HEADER ? 3 : 0;
        const int read   = h->compression == BI_BITFIELDS ? (stored == 4 ? 4 : 3) : stored;
        if (size < end + 4 * static_cast<std::size_t>(read)) return BMP_DECODE_TRUNCATED;
        if (h->compression == BI_BITFIELDS)
            for (int i = 0; i < read; i++)
                h->masks[i] = le32(data + end + 4 * i);
    }
    return BMP_DECODE_OK;
}

// The pixel format of the picture: the masks the compression implies (the
// file's own for bit fields, the defaults for plain rows) made into the
// layout SDL names for them.
int choose_format(BmpHeader *h, PixelFormat *format) {
    switch (h->compression) {
    case BI_RGB:
        if (h->bits == 15 || h->bits == 16) {
            h->masks[0] = 0x7C00, h->masks[1] = 0x03E0, h->masks[2] = 0x001F;
        } else if (h->bits == 24) {
            h->masks[0] = LITTLE_ENDIAN_HOST ? 0x00FF0000 : 0x000000FF;
            h->masks[1] = 0x0000FF00;
            h->masks[2] = LITTLE_ENDIAN_HOST ? 0x000000FF : 0x00FF0000;
        } else if (h->bits == 32) {
            h->masks[0] = 0x00FF0000, h->masks[1] = 0x0000FF00, h->masks[2] = 0x000000FF;
            h->masks[3] = 0xFF000000;
        }
        break;
    case BI_BITFIELDS:
        break;
    case BI_RLE8:
    case BI_RLE4:
        // Runs are of palette indices; SDL would write them byte by byte
        // into a picture of any depth.
        if (h->bits > 8) return BMP_DECODE_UNSUPPORTED;
        break;
    default:
        // JPEG, PNG and the rest: SDL would read them as raw rows.
        return BMP_DECODE_UNSUPPORTED;
    }
    if (!pixel_format_from_masks(format, h->bits, h->masks[0], h->masks[1], h->masks[2], h->masks[3]))
        return BMP_DECODE_UNSUPPORTED;
    return BMP_DECODE_OK;
}

// Reads the palette from the end of the info header: colours_used entries
// (all 256 when it is 0 or too large), each blue, green, red and, except in
// the core header, a reserved byte. Like SDL, entries the file ends before
// stay white: a 1-, 2- or 4-bit file without a colour count holds fewer
// than the 256 entries read.
void read_palette(const std::uint8_t *data, std::size_t size, const BmpHeader &h, PixelFormat *format) {
    std::uint32_t count = h.colours_used;
    if (count == 0 || count > PALETTE_MAX) count = PALETTE_MAX;
    const std::uint64_t entry_size = h.info_size == CORE_HEADER ? 3 : 4;
    std::uint64_t at               = FILE_HEADER_SIZE + static_cast<std::uint64_t>(h.info_size);
    for (std::uint32_t i = 0; i < count; i++, at += entry_size) {
        PaletteColour &c                = format->palette[i];
        std::uint8_t *const channels[3] = {&c.b, &c.g, &c.r};
        for (std::uint64_t k = 0; k < 3; k++)
            if (at + k < size) *channels[k] = data[at + k];
        c.a = 255; // the fourth byte is reserved, not alpha
    }
    format->colour_count = static_cast<int>(count);
}

// Writes a run of count pixels of value v from byte offset first of the
// image on, keeping only what falls inside the image (SDL's reader drops
// the rest). A 4-bit run alternates the two nibbles of v, the high one first.
void write_run(PixelBuffer *image, std::int64_t first, std::int64_t count, std::uint8_t v, bool nibbles) {
    const std::int64_t end = static_cast<std::int64_t>(image->pitch) * image->height;
    std::int64_t from      = first < 0 ? 0 : first;
    std::int64_t to        = first + count > end ? end : first + count;
    for (std::int64_t spot = from; spot < to; spot++) {
        const bool odd      = ((spot - first) & 1) != 0;
        image->pixels[spot] = nibbles ? static_cast<std::uint8_t>(odd ? v & 0x0F : v >> 4) : v;
    }
}

// Decodes RLE8 or RLE4 data into an 8-bit image. As SDL does, it starts at
// the bottom row even for a top-down header, lets a run go on past the end
// of a row into the memory that follows, drops pixels outside the image,
// and needs the end-of-bitmap escape.
int decode_rle(const std::uint8_t *data, std::size_t size, std::size_t at, PixelBuffer *image, bool rle4) {
    const std::int64_t pitch = image->pitch;
    std::int64_t row         = pitch * (image->height - 1); // byte offset of the row being written
    std::int64_t column      = 0;
    const auto next          = [&](std::uint8_t *v) {
        if (at >= size) return false;
        *v = data[at++];
        return true;
    };
    for (;;) {
        std::uint8_t count, value;
        if (!next(&count) || !next(&value)) return BMP_DECODE_TRUNCATED;
        if (count) { // a run of one value, or of two alternating nibbles
            write_run(image, row + column, count, value, rle4);
            column += count;
            continue;
        }
        switch (value) {
        case 0: // end of line
            column = 0;
            row -= pitch;
            break;
        case 1: // end of bitmap
            return BMP_DECODE_OK;
        case 2: { // delta: move right and up
            std::uint8_t dx, dy;
            if (!next(&dx) || !next(&dy)) return BMP_DECODE_TRUNCATED;
            column += dx;
            row -= dy * pitch;
            break;
        }
        default: { // value pixels stored one by one, padded to an even byte count
            const int pixels = value;
            const int bytes  = rle4 ? (pixels + 1) / 2 : pixels;
            for (int i = 0; i < bytes; i++) {
                std::uint8_t b;
                if (!next(&b)) return BMP_DECODE_TRUNCATED;
                const int here = !rle4 || 2 * i + 1 == pixels ? 1 : 2; // pixels in this byte
                write_run(image, row + column, here, b, rle4);
                column += here;
            }
            std::uint8_t pad;
            if (bytes & 1 && !next(&pad)) return BMP_DECODE_TRUNCATED;
            break;
        }
        }
    }
}

// Reads uncompressed rows. Pictures of 1, 2 and 4 bits are read a byte at a
// time and widened to one byte per pixel, and the padding after their last
// row may be missing; the wider ones are read a whole padded row at a time.
// A palette index past the palette's end is refused.
int decode_rows(const std::uint8_t *data, std::size_t size, std::size_t at, const BmpHeader &h,
                int packed_bits, PixelBuffer *image) {
    const bool palettised = image->format.layout == PIXEL_INDEX8;
    // Without a palette the check uses the header's count as it stands.
    const std::uint32_t colours =
        palettised ? static_cast<std::uint32_t>(image->format.colour_count) : h.colours_used;
    const int bytes_per_pixel = image->format.bytes_per_pixel;
    for (int y = 0; y < image->height; y++) {
        const int row_index = h.height < 0 ? y : image->height - 1 - y;
        std::uint8_t *row   = image->pixels + static_cast<std::ptrdiff_t>(row_index) * image->pitch;
        if (packed_bits) {
            std::uint8_t byte = 0;
            for (int x = 0; x < image->width; x++) {
                if (x % (8 / packed_bits) == 0) {
                    if (at >= size) return BMP_DECODE_TRUNCATED;
                    byte = data[at++];
                }
                row[x] = static_cast<std::uint8_t>(byte >> (8 - packed_bits));
                byte   = static_cast<std::uint8_t>(byte << packed_bits);
                if (row[x] >= colours) return BMP_DECODE_BAD_PIXELS;
            }
            const std::size_t stored = (static_cast<std::size_t>(image->width) * packed_bits + 7) / 8;
            const std::size_t pad    = (4 - stored % 4) % 4;
            at                       = size - at < pad ? size : at + pad;
            continue;
        }
        const auto pitch = static_cast<std::size_t>(image->pitch);
        if (size - at < pitch) return BMP_DECODE_TRUNCATED;
        std::memcpy(row, data + at, pitch);
        at += pitch;
        if (palettised && colours < PALETTE_MAX)
            for (int x = 0; x < image->width; x++)
                if (row[x] >= colours) return BMP_DECODE_BAD_PIXELS;
        if constexpr (!LITTLE_ENDIAN_HOST) {
            // The file is little endian; 16- and 32-bit pixels are kept as the
            // machine's own values (24-bit layouts are named by bytes).
            for (int x = 0; x < image->width; x++) {
                std::uint8_t *p = row + x * bytes_per_pixel;
                if (bytes_per_pixel == 2) std::swap(p[0], p[1]);
                if (bytes_per_pixel == 4) std::swap(p[0], p[3]), std::swap(p[1], p[2]);
            }
        }
    }
    return BMP_DECODE_OK;
}

// 32-bit rows without bit fields may or may not carry alpha: when no pixel
// has any, they are all made opaque.
void make_opaque_unless_alpha(PixelBuffer *image) {
    const int alpha_byte  = LITTLE_ENDIAN_HOST ? 3 : 0;
    const std::size_t end = static_cast<std::size_t>(image->pitch) * image->height;
    for (std::size_t i = alpha_byte; i < end; i += 4)
        if (image->pixels[i]) return;
    for (std::size_t i = alpha_byte; i < end; i += 4)
        image->pixels[i] = 255;
}

} // namespace

int decode_bmp(const std::uint8_t *data, std::size_t size, PixelBuffer *image) {
    std::memset(image, 0, sizeof *image);
    if (!data) return BMP_DECODE_NOT_BMP;
    BmpHeader h;
    int result = read_header(data, size, &h);
    if (result != BMP_DECODE_OK) return result;

    if (h.width <= 0 || h.height == 0) return BMP_DECODE_BAD_SIZE;
    const std::int64_t rows = h.height < 0 ? -h.height : h.height;
    if (h.width > BITMAP_SIDE_MAX || rows > BITMAP_SIDE_MAX) return BMP_DECODE_TOO_LARGE;

    // 1, 2 and 4 bits per pixel are read into 8-bit palettised pictures.
    int packed_bits = 0;
    switch (h.bits) {
    case 1:
    case 2:
    case 4:
        packed_bits = h.bits;
        h.bits      = 8;
        break;
    case 0:
    case 3:
    case 5:
    case 6:
    case 7:
        return BMP_DECODE_UNSUPPORTED;
    default:
        break;
    }

    PixelFormat format;
    result = choose_format(&h, &format);
    if (result != BMP_DECODE_OK) return result;
    if (format.layout == PIXEL_INDEX8) read_palette(data, size, h, &format);

    if (!allocate_pixels(image, static_cast<int>(h.width), static_cast<int>(rows), format))
        return BMP_DECODE_NO_MEMORY;
    // A start past the end leaves nothing to read: the first read fails.
    const std::size_t at = h.pixels_at < size ? h.pixels_at : size;
    if (h.compression == BI_RLE8 || h.compression == BI_RLE4)
        result = decode_rle(data, size, at, image, h.compression == BI_RLE4);
    else
        result = decode_rows(data, size, at, h, packed_bits, image);
    if (result == BMP_DECODE_OK && h.compression == BI_RGB && h.bits == 32) make_opaque_unless_alpha(image);
    if (result != BMP_DECODE_OK) free_pixels(image);
    return result;
}

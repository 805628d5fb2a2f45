// The browser back end's SDL: the few surface and file calls the graphics
// make, as Emscripten's SDL header declares them (surfaces, colours, blits, fills, BMP decoding, files as
// SDL_RWops), done in software over plain memory in the wasm heap.
//
// Emscripten's own SDL keeps every surface in a canvas: each lock copies
// the whole canvas into the heap and back, which at 1920x1080 costs more than
// a frame, and its blits and BMP decoder give pixels the game does not draw.
// Here a surface is its pixels and nothing else; the back end presents the
// screen's changed rectangles to the page itself (web_video.cpp). Defining
// these calls in C keeps Emscripten's JavaScript versions out of the page.
//
// Every 32-bit surface is in the canvas's own byte order, red, green, blue,
// alpha, and always opaque: the page shows the screen's bytes as they are.

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The one 32-bit format: bytes R, G, B, A in memory (little-endian masks).
SDL_PixelFormat rgba_format = {
    0, nullptr, 32, 4, {0, 0},
        0x000000ffu, 0x0000ff00u, 0x00ff0000u, 0xff000000u, 0,
    0, 0,       0,  0, 8,      16,          24,          1,           nullptr,
};

constexpr Uint32 OPAQUE = 0xff000000u;

// A new surface of w by h pixels of 1 or 4 bytes, its pixels zeroed; an
// 8-bit one gets a palette of 256 black entries. nullptr when memory ran out.
SDL_Surface *new_surface(int w, int h, int bytes) {
    if (w < 0 || h < 0 || w > 16384 || h > 16384) return nullptr;
    auto *s = static_cast<SDL_Surface *>(std::calloc(1, sizeof(SDL_Surface)));
    if (!s) return nullptr;
    s->w      = w;
    s->h      = h;
    s->pitch  = (w * bytes + 3) & ~3;
    s->pixels = std::calloc(static_cast<std::size_t>(s->pitch) * (h > 0 ? h : 1), 1);
    if (bytes == 4) {
        s->format = &rgba_format;
    } else {
        auto *format  = static_cast<SDL_PixelFormat *>(std::calloc(1, sizeof(SDL_PixelFormat)));
        auto *palette = static_cast<SDL_Palette *>(std::calloc(1, sizeof(SDL_Palette)));
        auto *colours = static_cast<SDL_Color *>(std::calloc(256, sizeof(SDL_Color)));
        if (format) format->palette = palette;
        if (palette) palette->colors = colours;
        if (format && palette && colours) {
            palette->ncolors      = 256;
            format->BitsPerPixel  = 8;
            format->BytesPerPixel = 1;
            s->format             = format;
        } else {
            std::free(format);
            std::free(palette);
            std::free(colours);
        }
    }
    if (!s->pixels || !s->format) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    s->clip_rect = SDL_Rect{0, 0, w, h};
    s->refcount  = 1;
    return s;
}

Uint32 read_le(const Uint8 *p, int n) {
    Uint32 v = 0;
    for (int i = 0; i < n; i++)
        v |= static_cast<Uint32>(p[i]) << (8 * i);
    return v;
}

// The pixel at (x, y) of an 8- or 32-bit surface as opaque RGBA.
Uint32 rgba_at(const SDL_Surface *s, int x, int y) {
    const Uint8 *row = static_cast<const Uint8 *>(s->pixels) + y * s->pitch;
    if (s->format->BytesPerPixel == 4) return read_le(row + x * 4, 4) | OPAQUE;
    const SDL_Color &c = s->format->palette->colors[row[x]];
    return c.r | c.g << 8 | static_cast<Uint32>(c.b) << 16 | OPAQUE;
}

// Clips a run of len at pos to 0..limit along one axis, moving a paired
// position (the other surface's) by what was cut off the front.
void clip_axis(int &pos, int &len, int limit, int &paired) {
    if (pos < 0) len += pos, paired -= pos, pos = 0;
    if (pos + len > limit) len = limit - pos;
}

// ---- Files as SDL_RWops -----------------------------------------------------

long file_seek(SDL_RWops *ops, long offset, int whence) {
    FILE *f = static_cast<FILE *>(ops->hidden.unknown.data1);
    if (std::fseek(f, offset, whence == RW_SEEK_SET ? SEEK_SET : whence == RW_SEEK_CUR ? SEEK_CUR : SEEK_END))
        return -1;
    return std::ftell(f);
}

size_t file_read(SDL_RWops *ops, void *ptr, size_t size, size_t n) {
    return std::fread(ptr, size, n, static_cast<FILE *>(ops->hidden.unknown.data1));
}

size_t file_write(SDL_RWops *, const void *, size_t, size_t) {
    return 0;
}

int file_close(SDL_RWops *ops) {
    std::fclose(static_cast<FILE *>(ops->hidden.unknown.data1));
    std::free(ops);
    return 0;
}

// ---- BMP decoding -----------------------------------------------------------

// Decodes an uncompressed BMP of 1, 4, 8, 24 or 32 bits held in bytes: a
// palettised image as an 8-bit surface with its palette, the others as
// 32-bit ones.
SDL_Surface *decode_bmp(const Uint8 *b, long size) {
    if (size < 26 || b[0] != 'B' || b[1] != 'M') return nullptr;
    const Uint32 pixel_at  = read_le(b + 10, 4);
    const Uint32 info_size = read_le(b + 14, 4);
    int width, height, bits;
    Uint32 compression = 0, colours_used = 0;
    if (info_size == 12) {
        width  = static_cast<int>(read_le(b + 18, 2));
        height = static_cast<int>(read_le(b + 20, 2));
        bits   = static_cast<int>(read_le(b + 24, 2));
    } else {
        if (info_size < 40 || size < 14 + 40) return nullptr;
        width        = static_cast<int>(read_le(b + 18, 4));
        height       = static_cast<int>(read_le(b + 22, 4));
        bits         = static_cast<int>(read_le(b + 28, 2));
        compression  = read_le(b + 30, 4);
        colours_used = read_le(b + 46, 4);
    }
    const bool top_down = height < 0;
    if (top_down) height = -height;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || compression != 0) return nullptr;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;

    const long row_bytes = ((static_cast<long>(width) * bits + 31) / 32) * 4;
    if (pixel_at > static_cast<Uint32>(size) || row_bytes * height > size - static_cast<long>(pixel_at))
        return nullptr;

    const bool indexed = bits <= 8;
    SDL_Surface *s     = new_surface(width, height, indexed ? 1 : 4);
    if (!s) return nullptr;
    if (indexed) {
        const int entry     = info_size == 12 ? 3 : 4;
        const long table_at = 14 + static_cast<long>(info_size);
        long count          = colours_used != 0 ? colours_used : 1L << bits;
        if (count > 256) count = 256;
        if (table_at + count * entry > static_cast<long>(pixel_at)) count = (pixel_at - table_at) / entry;
        for (long i = 0; i < count && i >= 0; i++) {
            const Uint8 *e                = b + table_at + i * entry;
            s->format->palette->colors[i] = SDL_Color{e[2], e[1], e[0], SDL_ALPHA_OPAQUE};
        }
    }
    for (int y = 0; y < height; y++) {
        const Uint8 *in = b + pixel_at + row_bytes * (top_down ? y : height - 1 - y);
        Uint8 *out      = static_cast<Uint8 *>(s->pixels) + y * s->pitch;
        for (int x = 0; x < width; x++) {
            switch (bits) {
            case 1:
                out[x] = (in[x / 8] >> (7 - x % 8)) & 1;
                break;
            case 4:
                out[x] = (in[x / 2] >> (x % 2 ? 0 : 4)) & 15;
                break;
            case 8:
                out[x] = in[x];
                break;
            default: {
                const Uint8 *p = in + x * (bits / 8);
                const Uint32 v = p[2] | p[1] << 8 | static_cast<Uint32>(p[0]) << 16 | OPAQUE;
                std::memcpy(out + x * 4, &v, 4);
            }
            }
        }
    }
    return s;
}

} // namespace

extern "C" {

SDL_Surface *SDL_CreateRGBSurface(Uint32, int width, int height, int depth, Uint32, Uint32, Uint32, Uint32) {
    return new_surface(width, height, depth == 8 ? 1 : 4);
}

void SDL_FreeSurface(SDL_Surface *s) {
    if (!s) return;
    if (s->format && s->format != &rgba_format) {
        if (s->format->palette) std::free(s->format->palette->colors);
        std::free(s->format->palette);
        std::free(s->format);
    }
    std::free(s->pixels);
    std::free(s);
}

// The pixels are plain memory: there is nothing to lock.
int SDL_LockSurface(SDL_Surface *) {
    return 0;
}

void SDL_UnlockSurface(SDL_Surface *) {}

Uint32 SDL_MapRGB(const SDL_PixelFormat *format, Uint8 r, Uint8 g, Uint8 b) {
    if (format->BytesPerPixel == 4) return r | g << 8 | static_cast<Uint32>(b) << 16 | OPAQUE;
    // A palette: the first entry of that colour, else entry 0.
    const SDL_Palette *p = format->palette;
    for (int i = 0; p && i < p->ncolors; i++)
        if (p->colors[i].r == r && p->colors[i].g == g && p->colors[i].b == b) return static_cast<Uint32>(i);
    return 0;
}

void SDL_GetRGB(Uint32 pixel, const SDL_PixelFormat *format, Uint8 *r, Uint8 *g, Uint8 *b) {
    if (format->BytesPerPixel == 4) {
        *r = static_cast<Uint8>(pixel);
        *g = static_cast<Uint8>(pixel >> 8);
        *b = static_cast<Uint8>(pixel >> 16);
        return;
    }
    const SDL_Palette *p = format->palette;
    const Uint32 i       = pixel & 0xff;
    if (p && static_cast<int>(i) < p->ncolors) {
        *r = p->colors[i].r, *g = p->colors[i].g, *b = p->colors[i].b;
    } else {
        *r = *g = *b = 0;
    }
}

// 0 when every entry was set, -1 when some fell outside the palette.
int SDL_SetPaletteColors(SDL_Palette *p, const SDL_Color *colours, int first, int count) {
    if (!p) return -1;
    int status = 0;
    for (int i = 0; i < count; i++) {
        if (first + i >= 0 && first + i < p->ncolors)
            p->colors[first + i] = colours[i];
        else
            status = -1;
    }
    return status;
}

// Fills with an opaque pixel whatever value it is given: nothing on the page
// may be see-through (the game fills with 0 to black a surface out).
int SDL_FillRect(SDL_Surface *dst, const SDL_Rect *rect, Uint32 colour) {
    if (!dst) return -1;
    int x = 0, y = 0, w = dst->w, h = dst->h, unused = 0;
    if (rect) x = rect->x, y = rect->y, w = rect->w, h = rect->h;
    clip_axis(x, w, dst->w, unused);
    clip_axis(y, h, dst->h, unused);
    if (w <= 0 || h <= 0) return 0;
    for (int row = y; row < y + h; row++) {
        Uint8 *p = static_cast<Uint8 *>(dst->pixels) + row * dst->pitch;
        if (dst->format->BytesPerPixel == 1) {
            std::memset(p + x, static_cast<int>(colour & 0xff), static_cast<std::size_t>(w));
            continue;
        }
        const Uint32 v = colour | OPAQUE;
        for (int col = x; col < x + w; col++)
            std::memcpy(p + col * 4, &v, 4);
    }
    return 0;
}

// Copies onto a 32-bit surface from an 8- or 32-bit one, clipped to both;
// dstrect gets the area drawn.
int SDL_UpperBlit(SDL_Surface *src, const SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect) {
    if (!src || !dst || dst->format->BytesPerPixel != 4) return -1;
    int sx = 0, sy = 0, w = src->w, h = src->h;
    if (srcrect) sx = srcrect->x, sy = srcrect->y, w = srcrect->w, h = srcrect->h;
    int dx = dstrect ? dstrect->x : 0, dy = dstrect ? dstrect->y : 0;
    clip_axis(sx, w, src->w, dx);
    clip_axis(sy, h, src->h, dy);
    clip_axis(dx, w, dst->w, sx);
    clip_axis(dy, h, dst->h, sy);
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    for (int j = 0; j < h; j++) {
        Uint8 *out = static_cast<Uint8 *>(dst->pixels) + (dy + j) * dst->pitch + dx * 4;
        for (int i = 0; i < w; i++) {
            const Uint32 v = rgba_at(src, sx + i, sy + j);
            std::memcpy(out + i * 4, &v, 4);
        }
    }
    if (dstrect) *dstrect = SDL_Rect{dx, dy, w, h};
    return 0;
}

// Converts to the one 32-bit format, the screen's: the only format asked for.
SDL_Surface *SDL_ConvertSurface(SDL_Surface *src, SDL_PixelFormat *format, Uint32) {
    if (!src || !format || format->BytesPerPixel != 4) return nullptr;
    SDL_Surface *out = new_surface(src->w, src->h, 4);
    if (!out) return nullptr;
    for (int y = 0; y < src->h; y++)
        for (int x = 0; x < src->w; x++) {
            const Uint32 v = rgba_at(src, x, y);
            std::memcpy(static_cast<Uint8 *>(out->pixels) + y * out->pitch + x * 4, &v, 4);
        }
    return out;
}

// Reads the whole file (the loaders' files are small), then decodes it.
SDL_Surface *SDL_LoadBMP_RW(SDL_RWops *source, int close_source) {
    if (!source) return nullptr;
    SDL_Surface *s   = nullptr;
    const long start = SDL_RWseek(source, 0, RW_SEEK_CUR);
    const long end   = SDL_RWseek(source, 0, RW_SEEK_END);
    if (start >= 0 && end > start && end - start <= (1L << 26)) {
        auto *bytes = static_cast<Uint8 *>(std::malloc(static_cast<std::size_t>(end - start)));
        if (bytes && SDL_RWseek(source, start, RW_SEEK_SET) == start &&
            SDL_RWread(source, bytes, static_cast<std::size_t>(end - start), 1) == 1)
            s = decode_bmp(bytes, end - start);
        std::free(bytes);
    }
    if (close_source) SDL_RWclose(source);
    return s;
}

// Emscripten's header declares the file as void * (it has no stdio there).
SDL_RWops *SDL_RWFromFP(void *file, SDL_bool autoclose) {
    if (!file || !autoclose) return nullptr; // the data search always hands the file over
    auto *ops = static_cast<SDL_RWops *>(std::calloc(1, sizeof(SDL_RWops)));
    if (!ops) return nullptr;
    ops->seek                 = file_seek;
    ops->read                 = file_read;
    ops->write                = file_write;
    ops->close                = file_close;
    ops->hidden.unknown.data1 = file;
    return ops;
}

} // extern "C"

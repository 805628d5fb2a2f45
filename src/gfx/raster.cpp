// Plotting and the raster runs: lines, runs and circles stored straight into
// the screen's pixels, one set per pixel size, chosen once per video mode.

#include "gfx/raster.h"

#include <cstddef>
#include <cstdlib>

#include "gfx/draw.h"
#include "gfx/layout.h"
#include "gfx/pixels.h"
#include "gfx/screen.h"

Pen pen = {
    COLOUR_BLACK, 0, 0, DirtyBox{-1, -1, 0, 0}
};

void plot(int x, int y) {
    if (x >= layout.view_width || x < 0 || y >= layout.view_height || y < 0) return;
    x += layout.field_left;
    y += layout.field_top;
    if (x > pen.box.right) pen.box.right = x;
    if (y > pen.box.bottom) pen.box.bottom = y;
    if (pen.box.left < 0 || x < pen.box.left) pen.box.left = x;
    if (pen.box.top < 0 || y < pen.box.top) pen.box.top = y;
    put_pixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), mapped_colours[pen.colour]);
}

namespace {

// A run of plots with the pixel store inlined: what plot() reads for every
// pixel (the playfield's clip and offset, the colour, the screen's rows) is
// read once per line, run or circle, and the bounding box is kept in
// locals. The result is exactly that of plot() pixel by pixel.
struct PixelRun {
    std::uint8_t *pixels;
    int pitch;
    std::uint32_t value;
    unsigned width, height; // the playfield side; 0 when the playfield is empty
    int left, top;
    int min_x, min_y, max_x, max_y;
};

constexpr int NOTHING_PLOTTED = 0x7fffffff;

PixelRun begin_run() {
    PixelRun r;
    r.pixels         = screen.pixels;
    r.pitch          = screen.pitch;
    r.value          = mapped_colours[pen.colour];
    const bool empty = layout.view_width <= 0 || layout.view_height <= 0;
    r.width          = empty ? 0u : static_cast<unsigned>(layout.view_width);
    r.height         = empty ? 0u : static_cast<unsigned>(layout.view_height);
    r.left           = layout.field_left;
    r.top            = layout.field_top;
    // The box's left and top are -1 until something is plotted; every
    // window coordinate is positive, so they are plain minimums after that.
    r.min_x = pen.box.left < 0 ? NOTHING_PLOTTED : pen.box.left;
    r.min_y = pen.box.top < 0 ? NOTHING_PLOTTED : pen.box.top;
    r.max_x = pen.box.right;
    r.max_y = pen.box.bottom;
    return r;
}

// Hands the run's bounds back to the drawing step. A run through plot()
// (BYTES 0) has grown pen.box itself, and its own bounds never moved.
template <int BYTES> void end_run(const PixelRun &r) {
    if constexpr (BYTES != 0) {
        if (r.min_x != NOTHING_PLOTTED) pen.box = DirtyBox{r.min_x, r.min_y, r.max_x, r.max_y};
    }
}

// plot() for one pixel of a run. BYTES 0 stands for a writer other than the
// four of the screen's formats: then plot() itself is called.
template <int BYTES> inline void run_plot(PixelRun &r, int x, int y) {
    if constexpr (BYTES == 0) {
        (void)r;
        plot(x, y);
    } else {
        if (static_cast<unsigned>(x) >= r.width || static_cast<unsigned>(y) >= r.height) return;
        x += r.left;
        y += r.top;
        r.min_x = x < r.min_x ? x : r.min_x;
        r.min_y = y < r.min_y ? y : r.min_y;
        r.max_x = x > r.max_x ? x : r.max_x;
        r.max_y = y > r.max_y ? y : r.max_y;
        store_pixel<BYTES>(r.pixels + y * r.pitch + x * BYTES, r.value);
    }
}

inline bool inside(const PixelRun &r, int x, int y) {
    return static_cast<unsigned>(x) < r.width && static_cast<unsigned>(y) < r.height;
}

// Adds the window-coordinate box of playfield pixels (x0, y0) .. (x1, y1),
// all of them plotted, to the run's bounds.
inline void run_box(PixelRun &r, int x0, int y0, int x1, int y1) {
    const int left = (x0 < x1 ? x0 : x1) + r.left, right = (x0 < x1 ? x1 : x0) + r.left;
    const int top = (y0 < y1 ? y0 : y1) + r.top, bottom = (y0 < y1 ? y1 : y0) + r.top;
    r.min_x = left < r.min_x ? left : r.min_x;
    r.min_y = top < r.min_y ? top : r.min_y;
    r.max_x = right > r.max_x ? right : r.max_x;
    r.max_y = bottom > r.max_y ? bottom : r.max_y;
}

inline std::uint8_t *run_address(const PixelRun &r, int x, int y, int bytes) {
    return r.pixels + (y + r.top) * r.pitch + (x + r.left) * bytes;
}

// x0 <= x1. Clipped to the playfield as a whole, then stored in one sweep.
template <int BYTES> inline void run_hline(PixelRun &r, int x0, int x1, int y) {
    if constexpr (BYTES == 0) {
        for (int x = x0; x <= x1; x++)
            run_plot<BYTES>(r, x, y);
    } else {
        if (x0 < 0) x0 = 0;
        if (x1 >= static_cast<int>(r.width)) x1 = static_cast<int>(r.width) - 1;
        if (static_cast<unsigned>(y) < r.height && x0 <= x1) {
            std::uint8_t *p = run_address(r, x0, y, BYTES);
            for (int x = x0; x <= x1; x++, p += BYTES)
                store_pixel<BYTES>(p, r.value);
            run_box(r, x0, y, x1, y);
        }
    }
}

template <int BYTES> void hline_run(int x0, int x1, int y) {
    PixelRun r = begin_run();
    run_hline<BYTES>(r, x0, x1, y);
    end_run<BYTES>(r);
}

// y0 <= y1.
template <int BYTES> inline void run_vline(PixelRun &r, int x, int y0, int y1) {
    if constexpr (BYTES == 0) {
        for (int y = y0; y <= y1; y++)
            run_plot<BYTES>(r, x, y);
    } else {
        if (y0 < 0) y0 = 0;
        if (y1 >= static_cast<int>(r.height)) y1 = static_cast<int>(r.height) - 1;
        if (static_cast<unsigned>(x) < r.width && y0 <= y1) {
            std::uint8_t *p = run_address(r, x, y0, BYTES);
            for (int y = y0; y <= y1; y++, p += r.pitch)
                store_pixel<BYTES>(p, r.value);
            run_box(r, x, y0, x, y1);
        }
    }
}

template <int BYTES> void vline_run(int x, int y0, int y1) {
    PixelRun r = begin_run();
    run_vline<BYTES>(r, x, y0, y1);
    end_run<BYTES>(r);
}

// `major` steps from the pixel at p, each `along` the major axis and, where
// the error term has reached 0, `across` it too, storing the pixel after
// each step; returns the last pixel's address. The pixel at p itself is not
// stored. major >= minor >= 0, the line's extents along the two axes; with
// minor 0 (a vertical or horizontal line) the walk never steps across.
// The walk is a machine of two states, the straight step and the diagonal
// one, each moving the error term for the next step and going on to the
// state its sign names, so that every step tests the term right after the
// addition that moved it.
template <int BYTES>
inline std::uint8_t *walk(std::uint8_t *p, int major, int minor, std::ptrdiff_t along, std::ptrdiff_t across,
                          std::uint32_t value) {
    if (major == 0) return p;
    const std::ptrdiff_t diagonal = along + across;
    const int straight_d          = 2 * minor;
    const int diagonal_d          = 2 * minor - 2 * major;
    int d                         = 2 * minor - major;
    int n                         = major;
    if (d >= 0) goto diagonal_step;
straight_step:
    p += along;
    store_pixel<BYTES>(p, value);
    if (--n == 0) return p;
    d += straight_d;
    if (d < 0) goto straight_step;
diagonal_step:
    p += diagonal;
    store_pixel<BYTES>(p, value);
    if (--n == 0) return p;
    d += diagonal_d;
    if (d >= 0) goto diagonal_step;
    goto straight_step;
}

// The Bresenham walk of a line whose two ends lie inside the playfield, so
// that every pixel between does too and nothing is clipped: from the pixel
// at p, its first end, already stored, over dx columns and dy rows to its
// last end, whose address it returns. Its box is that of its two ends.
template <int BYTES>
inline std::uint8_t *inside_line(std::uint8_t *p, int dx, int dy, int pitch, std::uint32_t value) {
    const int columns           = dx < 0 ? -dx : dx;
    const int rows              = dy < 0 ? -dy : dy;
    const std::ptrdiff_t step_x = dx < 0 ? -BYTES : BYTES;
    const std::ptrdiff_t step_y = dy < 0 ? -pitch : pitch;
    // The tie |dx| = |dy| steps along y, as the walk of run_line does.
    if (columns > rows) return walk<BYTES>(p, columns, rows, step_x, step_y, value);
    return walk<BYTES>(p, rows, columns, step_y, step_x, value);
}

// The Bresenham walk of a line with an end outside the playfield. The walk
// never turns back along either axis and the playfield is a rectangle, so
// the pixels it has inside are one unbroken stretch: it walks to the first
// of them, stores until the last, and stops there. The stretch's box is that
// of its two ends. MAJOR_X tells which axis steps every pixel; ax and ay are
// twice the line's extents along the axes, x1 or y1 its last pixel along
// the major axis.
template <int BYTES, bool MAJOR_X>
void clipped_walk(PixelRun &r, int x, int y, int last, int ax, int ay, int sx, int sy) {
    const int major      = MAJOR_X ? ax : ay;
    const int minor      = MAJOR_X ? ay : ax;
    int &along           = MAJOR_X ? x : y; // steps every pixel
    int &across          = MAJOR_X ? y : x; // steps where the error term says
    const int along_sign = MAJOR_X ? sx : sy, across_sign = MAJOR_X ? sy : sx;
    const unsigned along_end = MAJOR_X ? r.width : r.height, across_end = MAJOR_X ? r.height : r.width;
    int d = minor - major / 2;
    while (!inside(r, x, y)) {
        if (along == last) return;
        if (d >= 0) {
            across += across_sign;
            d -= major;
        }
        along += along_sign;
        d += minor;
    }
    const std::ptrdiff_t along_step = MAJOR_X ? sx * BYTES : sy * r.pitch;
    const std::ptrdiff_t diagonal   = along_step + (MAJOR_X ? sy * r.pitch : sx * BYTES);
    std::uint8_t *p                 = run_address(r, x, y, BYTES);
    const int first_x = x, first_y = y;
    for (;;) {
        store_pixel<BYTES>(p, r.value);
        if (along == last || static_cast<unsigned>(along + along_sign) >= along_end) break;
        if (d >= 0) {
            if (static_cast<unsigned>(across + across_sign) >= across_end) break;
            across += across_sign;
            p += diagonal;
            d -= major;
        } else {
            p += along_step;
        }
        along += along_sign;
        d += minor;
    }
    run_box(r, first_x, first_y, x, y);
}

// Integer Bresenham from (x0, y0) with neither end known to be inside; the
// test is d >= 0, not d > 0. A line whose box misses the playfield has no
// pixel in it.
template <int BYTES> inline void run_line(PixelRun &r, int x0, int y0, int x1, int y1) {
    const int ax = 2 * std::abs(x1 - x0);
    const int ay = 2 * std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : -1;
    const int sy = y1 > y0 ? 1 : -1;
    if constexpr (BYTES != 0) {
        const int width = static_cast<int>(r.width), height = static_cast<int>(r.height);
        if ((x0 < 0 && x1 < 0) || (x0 >= width && x1 >= width) || (y0 < 0 && y1 < 0) ||
            (y0 >= height && y1 >= height))
            return;
        if (ax > ay)
            clipped_walk<BYTES, true>(r, x0, y0, x1, ax, ay, sx, sy);
        else
            clipped_walk<BYTES, false>(r, x0, y0, y1, ax, ay, sx, sy);
        return;
    }
    int x = x0;
    int y = y0;
    if (ax > ay) {
        int d = ay - ax / 2;
        for (;;) {
            run_plot<BYTES>(r, x, y);
            if (x == x1) break;
            if (d >= 0) {
                y += sy;
                d -= ax;
            }
            x += sx;
            d += ay;
        }
    } else {
        int d = ax - ay / 2;
        for (;;) {
            run_plot<BYTES>(r, x, y);
            if (y == y1) break;
            if (d >= 0) {
                x += sx;
                d -= ay;
            }
            y += sy;
            d += ax;
        }
    }
}

// A line as line_to draws it, clipped pixel by pixel: a line whose ends share
// a column is a vertical run, one whose ends share a row a horizontal run
// (their ends taken as 16-bit values), any other a Bresenham line.
template <int BYTES> inline void clipped_chain_line(PixelRun &r, int x0, int y0, int x1, int y1) {
    if (x1 - x0 == 0) {
        const std::int16_t x = static_cast<std::int16_t>(x0), from = static_cast<std::int16_t>(y0);
        run_vline<BYTES>(r, x, from < y1 ? from : y1, from < y1 ? y1 : from);
    } else if (y1 - y0 == 0) {
        const std::int16_t a = static_cast<std::int16_t>(x0), b = static_cast<std::int16_t>(x1);
        run_hline<BYTES>(r, a < b ? a : b, a < b ? b : a, y0);
    } else {
        run_line<BYTES>(r, x0, y0, x1, y1);
    }
}

// A line as line_to draws it: with both ends inside the playfield walked
// unclipped, otherwise clipped pixel by pixel.
template <int BYTES> inline void chain_line(PixelRun &r, int x0, int y0, int x1, int y1) {
    if (BYTES != 0 && inside(r, x0, y0) && inside(r, x1, y1)) {
        std::uint8_t *const p = run_address(r, x0, y0, BYTES);
        store_pixel<BYTES>(p, r.value);
        inside_line<BYTES>(p, x1 - x0, y1 - y0, r.pitch, r.value);
        run_box(r, x0, y0, x1, y1);
    } else {
        clipped_chain_line<BYTES>(r, x0, y0, x1, y1);
    }
}

// A line with neither end on the other's row or column, as draw_line hands
// it over.
template <int BYTES> void line_run(int x0, int y0, int x1, int y1) {
    PixelRun r = begin_run();
    chain_line<BYTES>(r, x0, y0, x1, y1);
    end_run<BYTES>(r);
}

// The pixel of a world point, from the tables or, beyond them, from the
// formula they were built with.
inline PenPosition pixel_of(const Point &w) {
    PenPosition pixel;
    if (w.x < MAP_MIN || w.x > MAP_MAX) [[unlikely]]
        pixel.x = world_column(w.x);
    else
        pixel.x = map_x[w.x];
    if (w.y < MAP_MIN || w.y > MAP_MAX) [[unlikely]]
        pixel.y = world_row(w.y);
    else
        pixel.y = map_y[w.y];
    return pixel;
}

// A chain of lines through the pixels of world points, as line_to from the
// first point on, in one run: the screen, the colour and the box are read
// and written back once.
template <int BYTES> PenPosition chain_run(const Point *points, int count) {
    PixelRun r       = begin_run();
    PenPosition from = pixel_of(points[0]);
    for (int i = 1; i < count; i++) {
        const PenPosition to = pixel_of(points[i]);
        chain_line<BYTES>(r, from.x, from.y, to.x, to.y);
        from = to;
    }
    end_run<BYTES>(r);
    return from;
}

constexpr int OUTLINE_MAX = 16; // points of the chains drawn by the outline walk

// An outline: a chain of at most OUTLINE_MAX points, as every object's is,
// and nearly always wholly inside the playfield. Its points are taken to pixels
// with their box first; when that box lies inside the playfield, every line
// does too, and the lines are walked one after the other from the address
// where the line before ended, each storing the pixels after its first end:
// every point ends one line (or starts the chain), so it has been stored
// already, in the same colour. The box of the points is then the box of what
// was drawn. Any other chain is drawn line by line.
template <int BYTES> PenPosition polyline_run(const Point *points, int count) {
    if constexpr (BYTES != 0) {
        if (count <= OUTLINE_MAX) {
            int xs[OUTLINE_MAX], ys[OUTLINE_MAX];
            const PenPosition first = pixel_of(points[0]);
            int low_x = first.x, high_x = first.x, low_y = first.y, high_y = first.y;
            xs[0] = first.x;
            ys[0] = first.y;
            for (int i = 1; i < count; i++) {
                const PenPosition pixel = pixel_of(points[i]);
                xs[i]                   = pixel.x;
                ys[i]                   = pixel.y;
                low_x                   = pixel.x < low_x ? pixel.x : low_x;
                high_x                  = pixel.x > high_x ? pixel.x : high_x;
                low_y                   = pixel.y < low_y ? pixel.y : low_y;
                high_y                  = pixel.y > high_y ? pixel.y : high_y;
            }
            if (low_x >= 0 && low_y >= 0 && high_x < layout.view_width && high_y < layout.view_height) {
                const int pitch           = screen.pitch;
                const std::uint32_t value = mapped_colours[pen.colour];
                std::uint8_t *p           = screen.pixels + (first.y + layout.field_top) * pitch +
                                  (first.x + layout.field_left) * BYTES;
                store_pixel<BYTES>(p, value);
                for (int i = 1; i < count; i++)
                    p = inside_line<BYTES>(p, xs[i] - xs[i - 1], ys[i] - ys[i - 1], pitch, value);
                // Grown as plot() grows it, pixel by pixel.
                const int left = low_x + layout.field_left, right = high_x + layout.field_left;
                const int top = low_y + layout.field_top, bottom = high_y + layout.field_top;
                if (pen.box.left < 0 || left < pen.box.left) pen.box.left = left;
                if (pen.box.top < 0 || top < pen.box.top) pen.box.top = top;
                if (right > pen.box.right) pen.box.right = right;
                if (bottom > pen.box.bottom) pen.box.bottom = bottom;
                return PenPosition{xs[count - 1], ys[count - 1]};
            }
        }
    }
    return chain_run<BYTES>(points, count);
}

// Midpoint circle with second-order differences; the eight symmetric points
// are plotted even where they coincide.
template <int BYTES> void circle_run(int cx, int cy, int radius) {
    PixelRun r = begin_run();
    int x      = 0;
    int y      = radius;
    int d      = 1 - radius;
    int dE     = 3;
    int dSE    = 5 - 2 * radius;
    do {
        run_plot<BYTES>(r, cx + x, cy + y);
        run_plot<BYTES>(r, cx - x, cy + y);
        run_plot<BYTES>(r, cx + x, cy - y);
        run_plot<BYTES>(r, cx - x, cy - y);
        run_plot<BYTES>(r, cx + y, cy + x);
        run_plot<BYTES>(r, cx + y, cy - x);
        run_plot<BYTES>(r, cx - y, cy + x);
        run_plot<BYTES>(r, cx - y, cy - x);
        if (d < 0) {
            d += dE;
            dE += 2;
            dSE += 2;
        } else {
            d += dSE;
            dE += 2;
            dSE += 4;
            y -= 1;
        }
        x += 1;
    } while (x <= y);
    end_run<BYTES>(r);
}

} // namespace

template <int BYTES> constexpr RasterRuns runs_of() {
    return RasterRuns{line_run<BYTES>, hline_run<BYTES>, vline_run<BYTES>, circle_run<BYTES>,
                      polyline_run<BYTES>};
}

RasterRuns raster = runs_of<0>();

RasterRuns raster_runs_for(int bytes_per_pixel) {
    switch (bytes_per_pixel) {
    case 1:
        return runs_of<1>();
    case 2:
        return runs_of<2>();
    case 3:
        return runs_of<3>();
    case 4:
        return runs_of<4>();
    default:
        return runs_of<0>();
    }
}

int choose_pixel_format(int bytes_per_pixel) {
    const PixelWriter writer = pixel_writer_for(bytes_per_pixel);
    if (!writer) return 0;
    put_pixel = writer;
#ifdef MIROVAST_PLOT_EVERY_PIXEL
    raster = runs_of<0>(); // a reference build for the benchmark: every pixel through plot()
#else
    raster = raster_runs_for(bytes_per_pixel);
#endif
    return 1;
}

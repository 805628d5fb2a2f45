// Plotting and the raster runs: lines, runs and circles stored straight into
// the screen's pixels, one set per pixel size, chosen once per video mode.

#include "gfx/raster.h"

#include <cstddef>
#include <cstdlib>

#include "gfx/draw.h"
#include "gfx/layout.h"
#include "gfx/pixels.h"
#include "gfx/screen.h"

int current_colour = COLOUR_BLACK;
DirtyBox dirty_box = {-1, -1, 0, 0};

void plot(int x, int y) {
    if (x >= layout.view_width || x < 0 || y >= layout.view_height || y < 0) return;
    x += layout.field_left;
    y += layout.field_top;
    if (x > dirty_box.right) dirty_box.right = x;
    if (y > dirty_box.bottom) dirty_box.bottom = y;
    if (dirty_box.left < 0 || x < dirty_box.left) dirty_box.left = x;
    if (dirty_box.top < 0 || y < dirty_box.top) dirty_box.top = y;
    put_pixel(static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y), mapped_colours[current_colour]);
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
    r.value          = mapped_colours[current_colour];
    const bool empty = layout.view_width <= 0 || layout.view_height <= 0;
    r.width          = empty ? 0u : static_cast<unsigned>(layout.view_width);
    r.height         = empty ? 0u : static_cast<unsigned>(layout.view_height);
    r.left           = layout.field_left;
    r.top            = layout.field_top;
    // The box's left and top are -1 until something is plotted; every
    // window coordinate is positive, so they are plain minimums after that.
    r.min_x = dirty_box.left < 0 ? NOTHING_PLOTTED : dirty_box.left;
    r.min_y = dirty_box.top < 0 ? NOTHING_PLOTTED : dirty_box.top;
    r.max_x = dirty_box.right;
    r.max_y = dirty_box.bottom;
    return r;
}

// Hands the run's bounds back to the drawing step. A run through plot()
// (BYTES 0) has grown dirty_box itself, and its own bounds never moved.
template <int BYTES> void end_run(const PixelRun &r) {
    if constexpr (BYTES != 0) {
        if (r.min_x != NOTHING_PLOTTED) dirty_box = DirtyBox{r.min_x, r.min_y, r.max_x, r.max_y};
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

// The Bresenham walk of a line with both ends inside the playfield: every
// pixel of it is then inside too, so nothing is clipped, and the box it adds
// is that of its two ends, which the caller adds. MAJOR_X tells which axis
// steps every pixel; ax and ay are twice the distances along the axes.
template <int BYTES, bool MAJOR_X>
void inside_walk(const PixelRun &r, int x0, int y0, int ax, int ay, int sx, int sy) {
    std::uint8_t *p               = run_address(r, x0, y0, BYTES);
    const std::uint32_t value     = r.value;
    const int step_x              = sx * BYTES;
    const int step_y              = sy * r.pitch;
    const int major               = MAJOR_X ? ax : ay;
    const int minor               = MAJOR_X ? ay : ax;
    const std::ptrdiff_t along    = MAJOR_X ? step_x : step_y;
    const std::ptrdiff_t diagonal = along + (MAJOR_X ? step_y : step_x);
    int d                         = minor - major / 2;
    for (int n = major / 2;; n--) {
        store_pixel<BYTES>(p, value);
        if (n == 0) break;
        if (d >= 0) {
            p += diagonal;
            d += minor - major;
        } else {
            p += along;
            d += minor;
        }
    }
}

// Integer Bresenham from (x0, y0); the test is d >= 0, not d > 0. With
// `ends_inside` (both ends inside the playfield) the run's box is left to
// the caller: it grows by the box of the two ends.
template <int BYTES> inline void run_line(PixelRun &r, int x0, int y0, int x1, int y1, bool ends_inside) {
    const int ax = 2 * std::abs(x1 - x0);
    const int ay = 2 * std::abs(y1 - y0);
    const int sx = x1 > x0 ? 1 : -1;
    const int sy = y1 > y0 ? 1 : -1;
    if constexpr (BYTES != 0) {
        if (ends_inside) {
            if (ax > ay)
                inside_walk<BYTES, true>(r, x0, y0, ax, ay, sx, sy);
            else
                inside_walk<BYTES, false>(r, x0, y0, ax, ay, sx, sy);
            return;
        }
    } else {
        (void)ends_inside;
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

template <int BYTES> void line_run(int x0, int y0, int x1, int y1) {
    PixelRun r             = begin_run();
    const bool ends_inside = inside(r, x0, y0) && inside(r, x1, y1);
    run_line<BYTES>(r, x0, y0, x1, y1, ends_inside);
    if (BYTES != 0 && ends_inside) run_box(r, x0, y0, x1, y1);
    end_run<BYTES>(r);
}

// A chain of lines through the pixels of world points, as line_to from the
// first point on: a line whose ends share a column is a vertical run, one
// whose ends share a row a horizontal run (their ends taken as 16-bit
// values), any other a Bresenham line. One run spans the whole chain, so
// the screen, the colour and the box are read and written back once. Every
// point of the chain ends one of its lines, so each point inside the
// playfield is plotted: the box of those points, taken once per point, is
// what the lines with both ends inside add to the run's box.
template <int BYTES> PenPosition polyline_run(const Point *points, int count) {
    PixelRun r                    = begin_run();
    const std::int16_t *const col = map_x;
    const std::int16_t *const row = map_y;
    const auto column_of = [col](int w) { return w < MAP_MIN || w > MAP_MAX ? world_column(w) : col[w]; };
    const auto row_of    = [row](int w) { return w < MAP_MIN || w > MAP_MAX ? world_row(w) : row[w]; };
    int x0               = column_of(points[0].x);
    int y0               = row_of(points[0].y);
    bool in0             = inside(r, x0, y0);
    int low_x = NOTHING_PLOTTED, low_y = NOTHING_PLOTTED, high_x = -1, high_y = -1; // playfield pixels
    const auto box_point = [&](int x, int y) {
        low_x  = x < low_x ? x : low_x;
        low_y  = y < low_y ? y : low_y;
        high_x = x > high_x ? x : high_x;
        high_y = y > high_y ? y : high_y;
    };
    if (in0) box_point(x0, y0);
    for (int i = 1; i < count; i++) {
        const int x1   = column_of(points[i].x);
        const int y1   = row_of(points[i].y);
        const bool in1 = inside(r, x1, y1);
        if (in1) box_point(x1, y1);
        if (x1 - x0 == 0) {
            const std::int16_t x = static_cast<std::int16_t>(x0), from = static_cast<std::int16_t>(y0);
            run_vline<BYTES>(r, x, from < y1 ? from : y1, from < y1 ? y1 : from);
        } else if (y1 - y0 == 0) {
            const std::int16_t a = static_cast<std::int16_t>(x0), b = static_cast<std::int16_t>(x1);
            run_hline<BYTES>(r, a < b ? a : b, a < b ? b : a, y0);
        } else {
            run_line<BYTES>(r, x0, y0, x1, y1, in0 && in1);
        }
        x0  = x1;
        y0  = y1;
        in0 = in1;
    }
    if (BYTES != 0 && low_x != NOTHING_PLOTTED) run_box(r, low_x, low_y, high_x, high_y);
    end_run<BYTES>(r);
    return PenPosition{x0, y0};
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

// Pixel-level drawing into the locked screen: plot(), the colour it plots
// in, the bounding box of what it changed, and the raster runs (lines,
// horizontal and vertical runs, circles) with the pixel store inlined for
// one pixel size, chosen once per video mode.
#pragma once

// Window-coordinate bounds of every pixel plotted since draw_begin.
struct DirtyBox {
    int left; // -1 while nothing has been plotted
    int top;  // -1 while nothing has been plotted
    int right;
    int bottom;
};

// The drawing state of the primitives, for as long as the program runs: the
// colour plot() draws in, where a chain of lines has got to, and the box of
// what the current drawing step plotted.
struct Pen {
    int colour;   // index into mapped_colours used by plot()
    int x, y;     // the pen's position in playfield pixels (move_to, line_to)
    DirtyBox box; // window-coordinate bounds of every pixel plotted since draw_begin
};

extern Pen pen;

// Sets one playfield pixel in the current colour, dropping it outside the
// playfield, and grows dirty_box around it.
void plot(int x, int y);

struct Point;

// Where a chain of lines ended, in playfield pixels.
struct PenPosition {
    int x, y;
};

// The runs, in playfield pixels, each with exactly the result of plot()
// pixel by pixel.
struct RasterRuns {
    void (*line)(int x0, int y0, int x1, int y1); // Bresenham from (x0, y0), both ends included
    void (*hline)(int x0, int x1, int y);         // x0 <= x1
    void (*vline)(int x, int y0, int y1);         // y0 <= y1
    void (*circle)(int cx, int cy, int r);        // midpoint circle, all eight octants
    // The lines from each of `count` >= 2 world points to the next, exactly
    // as draw_line draws them between their pixels; returns the last pixel.
    PenPosition (*polyline)(const Point *points, int count);
};

// The runs the primitives draw with: those of the screen's pixel size.
extern RasterRuns raster;

// The runs for a pixel size of 1 to 4 bytes; for any other size, runs that
// plot every pixel through plot().
RasterRuns raster_runs_for(int bytes_per_pixel);

// Called whenever `screen` gets a new pixel format (the video mode opened,
// a test surface made): chooses the pixel writer and the raster runs for
// its pixel size. Returns 0, choosing nothing, for a size of no writer.
int choose_pixel_format(int bytes_per_pixel);

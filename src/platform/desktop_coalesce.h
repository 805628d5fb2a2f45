// The desktop's presenting of a frame's changed rectangles, gathered into
// fewer and larger ones first. The X server copies each rectangle it is sent
// in a request of its own, row by row, and a request and a row each cost it
// far more than a pixel does: a few nearby rectangles cost less sent as the
// one box around them. Every pixel of every rectangle handed in is covered by
// a rectangle handed out; the extra pixels a box takes in are the surface's
// own current pixels, so showing them changes nothing on the screen.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// What one copied rectangle costs the X server, in units of one pixel's
// copy: the request, and each of its rows, on top of its pixels.
constexpr std::int64_t COPY_REQUEST_COST = 3100;
constexpr std::int64_t COPY_ROW_COST     = 112;

// Rectangles a merge stays open for, at most: the work per rectangle handed
// in is bounded by it, however many there are.
constexpr int COALESCE_OPEN_MAX = 16;

// One rectangle of the surface, its right and bottom edges exclusive.
struct CopyBox {
    int left, top, right, bottom;
};

// The cost of copying one box, as the X server's copy counts it.
std::int64_t copy_cost(const CopyBox &box);

// Gathers count (at most PRESENT_RECTS_MAX) rectangles of a surface of width
// by height pixels into at most as many boxes, written to out; returns how
// many. Each rectangle is clipped to the surface (one wholly outside it is
// dropped) and widened to whole steps of column_step columns (a power of two:
// the X server copies a row fastest in whole aligned blocks), then merged
// into a box near it whenever the one box costs less than the two.
int coalesce_rects(const ScreenRect *rects, int count, int width, int height, int column_step, CopyBox *out);

// Gathering a frame's changed rectangles into fewer boxes before they are
// sent to the X server: a sweep down the surface that keeps a few boxes open
// and merges each rectangle it reaches into an open box near it whenever that
// costs the server less than copying the two apart.

#include "platform/desktop_coalesce.h"

#include <bit>

namespace {

// The rectangles are taken down the surface in this many bands of rows, by
// their top row: near enough in order for the sweep, and sorted in one pass.
constexpr int BANDS = 64;

// An open box is let go once the sweep has reached this many rows below it:
// a box that far above shares no rows with what follows, and joining it
// would copy that many rows more, as much as the request it saves.
constexpr int OPEN_ROWS_BELOW = static_cast<int>(COPY_REQUEST_COST / COPY_ROW_COST);

struct OpenBox {
    CopyBox box;
    std::int64_t cost;
};

CopyBox united(const CopyBox &a, const CopyBox &b) {
    return CopyBox{a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                   a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom};
}

// A rectangle clipped to the surface and widened to whole column steps;
// false when nothing of it lies on the surface.
bool surface_box(const ScreenRect &r, int width, int height, int column_step, CopyBox *box) {
    const int left = r.x > 0 ? r.x : 0, top = r.y > 0 ? r.y : 0;
    const int right = r.x + r.w < width ? r.x + r.w : width, bottom = r.y + r.h < height ? r.y + r.h : height;
    if (left >= right || top >= bottom) return false;
    const int stepped_right = (right + column_step - 1) & -column_step;
    *box = CopyBox{left & -column_step, top, stepped_right < width ? stepped_right : width, bottom};
    return true;
}

// The rectangles of one present, taken onto the surface, and a list of them
// per band (by index, -1 ending a list) for the bands whose bit is set.
struct Sweep {
    CopyBox boxes[PRESENT_RECTS_MAX];
    std::int16_t next[PRESENT_RECTS_MAX];
    std::int16_t first[BANDS];
    std::uint64_t filled;
    OpenBox open[COALESCE_OPEN_MAX];
};

static_assert(BANDS == 64, "a bit of Sweep::filled for each band");

Sweep sweep;

} // namespace

std::int64_t copy_cost(const CopyBox &box) {
    const std::int64_t columns = box.right - box.left, rows = box.bottom - box.top;
    return COPY_REQUEST_COST + rows * (COPY_ROW_COST + columns);
}

// Each rectangle meets only the open boxes, at most COALESCE_OPEN_MAX; one
// grown by a merge meets them all again, since it may now be worth joining
// one it passed before.
int coalesce_rects(const ScreenRect *rects, int count, int width, int height, int column_step, CopyBox *out) {
    if (width <= 0 || height <= 0) return 0;
    if (count > PRESENT_RECTS_MAX) count = PRESENT_RECTS_MAX;
    sweep.filled = 0;
    for (int i = 0; i < count; i++) {
        if (!surface_box(rects[i], width, height, column_step, &sweep.boxes[i])) continue;
        const int band          = sweep.boxes[i].top * BANDS / height;
        const std::uint64_t bit = std::uint64_t{1} << band;
        sweep.next[i]           = (sweep.filled & bit) != 0 ? sweep.first[band] : std::int16_t{-1};
        sweep.first[band]       = static_cast<std::int16_t>(i);
        sweep.filled |= bit;
    }

    int done = 0, open = 0;
    for (std::uint64_t bands = sweep.filled; bands != 0; bands &= bands - 1) {
        for (int i = sweep.first[std::countr_zero(bands)]; i >= 0; i = sweep.next[i]) {
            CopyBox box       = sweep.boxes[i];
            std::int64_t cost = copy_cost(box);
            for (int k = 0; k < open;) {
                OpenBox &o = sweep.open[k];
                if (o.box.bottom + OPEN_ROWS_BELOW < box.top) {
                    out[done++] = o.box;
                    o           = sweep.open[--open];
                    continue;
                }
                const CopyBox both      = united(o.box, box);
                const std::int64_t paid = copy_cost(both);
                if (paid < o.cost + cost) {
                    box  = both;
                    cost = paid;
                    o    = sweep.open[--open];
                    k    = 0;
                    continue;
                }
                k++;
            }
            if (open == COALESCE_OPEN_MAX) {
                out[done++]   = sweep.open[0].box;
                sweep.open[0] = sweep.open[--open];
            }
            sweep.open[open++] = OpenBox{box, cost};
        }
    }
    for (int k = 0; k < open; k++)
        out[done++] = sweep.open[k].box;
    return done;
}

// The rectangles of the window changed since the last present.

#include "gfx/dirty.h"

ScreenRect dirty_rects[DIRTY_MAX];
int dirty_count    = 0;
int dirty_overflow = 0;

void dirty_clear() {
    dirty_count    = 0;
    dirty_overflow = 0;
}

// Appends one rectangle; a full list is never written past: the frame is
// then presented whole instead.
void dirty_add(int x, int y, int w, int h) {
    if (dirty_count >= DIRTY_MAX) {
        dirty_overflow = 1;
        return;
    }
    ScreenRect &r = dirty_rects[dirty_count++];
    r.x           = static_cast<std::int16_t>(x);
    r.y           = static_cast<std::int16_t>(y);
    r.w           = static_cast<std::uint16_t>(w);
    r.h           = static_cast<std::uint16_t>(h);
}

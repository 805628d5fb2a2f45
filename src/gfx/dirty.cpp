// The rectangles of the window changed since the last present.

#include "gfx/dirty.h"

DirtyList dirty = {};

void dirty_clear() {
    dirty.count        = 0;
    dirty.whole_window = 0;
}

void dirty_whole_window() {
    dirty.whole_window = 1;
}

// A full list is never written past: the frame is then presented whole.
void dirty_add(int x, int y, int w, int h) {
    if (dirty.count >= DIRTY_MAX) {
        dirty.whole_window = 1;
        return;
    }
    ScreenRect &r = dirty.rects[dirty.count++];
    r.x           = static_cast<std::int16_t>(x);
    r.y           = static_cast<std::int16_t>(y);
    r.w           = static_cast<std::uint16_t>(w);
    r.h           = static_cast<std::uint16_t>(h);
}

void present_frame() {
    if (dirty.whole_window)
        platform_present_all();
    else if (dirty.count != 0)
        platform_present_rects(dirty.rects, dirty.count);
    dirty_clear();
}

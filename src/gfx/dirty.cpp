// The rectangles of the window changed since the last present.

#include "gfx/dirty.h"

SDL_Rect dirty_rects[DIRTY_MAX];
int dirty_count    = 0;
int dirty_overflow = 0;

// Appends one rectangle; a full list is never written past: the frame is
// then presented whole instead.
void dirty_add(int x, int y, int w, int h) {
    if (dirty_count >= DIRTY_MAX) {
        dirty_overflow = 1;
        return;
    }
    SDL_Rect &r = dirty_rects[dirty_count++];
    r.x         = x;
    r.y         = y;
    r.w         = w;
    r.h         = h;
}

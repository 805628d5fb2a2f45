// The list of window rectangles changed since the last present.
#pragma once

#include <SDL.h>

constexpr int DIRTY_MAX = 402; // twice the object records, plus two

extern SDL_Rect dirty_rects[DIRTY_MAX];
extern int dirty_count;
// Set when a rectangle found the list full: the next present then updates
// the whole window instead of the list.
extern int dirty_overflow;

void dirty_add(int x, int y, int w, int h);

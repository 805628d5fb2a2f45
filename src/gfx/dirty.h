// The list of window rectangles changed since the last present.
#pragma once

#include "platform/platform.h"

constexpr int DIRTY_MAX = 402; // twice the object records, plus two

static_assert(DIRTY_MAX <= PRESENT_RECTS_MAX, "a frame presents its whole list at once");

extern ScreenRect dirty_rects[DIRTY_MAX];
extern int dirty_count;
// Set when a rectangle found the list full: the next present then updates
// the whole window instead of the list.
extern int dirty_overflow;

void dirty_add(int x, int y, int w, int h);
// Empties the list: after a present, and before a test draws.
void dirty_clear();

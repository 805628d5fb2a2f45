// The one list of what changed on the screen since the last present: the
// rectangles the drawing and the status panel add, or the whole window when
// a layout drew it anew, it was uncovered, or the list ran full. The frame
// presents it once per handling of the events and empties it.
#pragma once

#include "platform/platform.h"

constexpr int DIRTY_OBJECTS_MAX = 402; // twice the object records, plus two
constexpr int DIRTY_PANEL_ROOM  = 40;  // one for each position of the status panel
constexpr int DIRTY_MAX         = DIRTY_OBJECTS_MAX + DIRTY_PANEL_ROOM;

static_assert(DIRTY_MAX <= PRESENT_RECTS_MAX, "a frame presents its whole list at once");

struct DirtyList {
    ScreenRect rects[DIRTY_MAX];
    int count;
    int whole_window; // show the whole window instead of the rectangles
};

extern DirtyList dirty;

// Appends one rectangle of window pixels; when the list is full the whole
// window is shown instead.
void dirty_add(int x, int y, int w, int h);
// The whole window changed: a layout, or an uncovered window.
void dirty_whole_window();
// Empties the list: after a present, and before a test draws.
void dirty_clear();
// The game's one presenter, called by the frame loop after each handling of
// the events and by start-up after the first layout: sends what changed
// since the last present to the display (the whole window when the list
// asks for it) and empties the list.
void present_frame();

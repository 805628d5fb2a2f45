// Laying the playfield out in the window.
#pragma once

struct WindowPixels;

// Called at start-up and after every resize, with the window size in the
// layout's window_width and window_height: draws the playfield's border,
// fills the layout and the world-to-screen tables (the playfield side in
// view_width and view_height), and has the whole window shown at the next
// present.
void layout_playfield();

// Called when the window was given a new size: makes its pixels the screen,
// lays the playfield out for their size, and has the status panel drawn
// whole at its next refresh.
void screen_resized(const WindowPixels &window);

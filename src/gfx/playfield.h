// Laying the playfield out in the window.
#pragma once

// Called at start-up and after every resize, with the window size in
// view_width and view_height: draws the playfield's border, fills the
// layout and the world-to-screen tables (leaving the playfield side in
// view_width and view_height), and shows the whole window.
void layout_playfield();

// The game's side of the events: what the player's window keys and the
// window's own events do to the game, once a frame, and the frame's
// presentation.
#pragma once

// Pauses or resumes the game, the audio device with it, and tells the
// platform so.
void set_paused(int flag);
// Called once a frame by the frame loop (twice in a frame that starts a new
// game): handles every pending event, then presents what the frame changed.
void process_events();
// Shows the frame's dirty rectangles and empties the list.
void present_frame();

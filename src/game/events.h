// The game's side of the events: the frame's pump of the system's events,
// which feeds the binding table before the update, and their handling after
// it (what the player's window keys and the window's own events do to the
// game).
#pragma once

// The most events one pump takes; the rest wait in the system's queue for
// the next pump.
constexpr int PUMP_EVENTS_MAX = 1024;

// Pauses or resumes the game, the audio device with it, and tells the
// platform so.
void set_paused(int flag);
// Called by the frame loop right after the pacing (and again in a frame that
// starts a new game, before its second process_events): takes the events
// pending now, feeds their keys, buttons and stick to the binding table and
// builds the frame's controls from it. The events wait for process_events.
void pump_events();
// Called once a frame by the frame loop after the update (twice in a frame
// that starts a new game), before the frame is presented: handles the events
// the latest pump took, in the order they came. A resize among them lays the
// window out anew; a close request ends the program.
void process_events();

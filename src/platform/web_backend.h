// The web back end's parts, for each other: the gamepad (web_pads.cpp) and
// the events with the page's pause (web_events.cpp), started by the back
// end's start-up (web_video.cpp).
#pragma once

#include "platform/platform.h"

// Called by start-up: the pad to read is the index-th connected one. What
// it holds already counts as reported: a button held as the game starts
// (the one that started it) is no press of the game's.
void web_pads_start(int index);

// Called by every pump: reads the pad, when it is connected; a pad that is
// gone reads idle.
void web_pads_read();

// The next change of the pad since the latest report, as an event; false
// when nothing changed.
bool web_pads_next_event(PlatformEvent *event);

// Called by start-up: the page shown, nothing paused.
void web_events_start();

// Joysticks for in-process tests without hardware: SDL's own virtual
// joystick driver. The game lists the joysticks when it starts, so attach
// them first.
#pragma once

#include <cstdint>

// Starts SDL's joystick side and attaches one virtual joystick per entry,
// each with two axes and that many buttons; joystick events are let through
// without a focused window. Call before SDL_Init / start_media.
bool attach_virtual_joysticks(const int *button_counts, int count);

// Moves a button or an axis of virtual joystick index; the game sees it as
// an SDL event at its next process_events.
bool set_virtual_button(int index, int button, bool down);
bool set_virtual_axis(int index, int axis, std::int16_t value);

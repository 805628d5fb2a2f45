// Joysticks for in-process tests without hardware: SDL's own virtual
// joystick driver. The game lists the joysticks when it starts, so attach
// those it is to find first; pads plugged in later reach it as hot-plugs.
#pragma once

#include <cstdint>

// Starts SDL's joystick side and attaches one virtual joystick per entry,
// each with two axes and that many buttons, as pads SDL knows the layout
// of (its automatic layout for virtual game controllers: the buttons in the
// order of SDL's controller buttons, A, B, X, Y, ..., the d-pad from the
// twelfth, and the two axes as the left stick); joystick events are let
// through without a focused window. Call before SDL_Init / start_media.
// The joysticks take the slots 0 to count - 1.
bool attach_virtual_joysticks(const int *button_counts, int count);

// The two kinds of virtual pad: one SDL maps as above (named "Virtual
// Controller"), and one it knows no layout for ("Virtual Joystick").
enum VirtualPadKind {
    VIRTUAL_MAPPED   = 0,
    VIRTUAL_UNMAPPED = 1,
};

// A mapped pad with every button up to the d-pad: A .. DPAD_RIGHT.
constexpr int VIRTUAL_PAD_BUTTONS = 15;

// Plugs one more virtual pad in, with two axes and that many buttons; the
// game sees it at its next pump. Returns its slot (the first free one), or
// -1.
int plug_in_virtual_pad(VirtualPadKind kind, int buttons);
// Unplugs the virtual pad in slot, which becomes free; the game sees it go
// at its next pump.
bool unplug_virtual_pad(int slot);
// The SDL instance id of the pad in slot, or -1.
int virtual_pad_instance(int slot);

// Moves a button or an axis of the virtual pad in slot index; the game sees
// it as an SDL event at its next pump.
bool set_virtual_button(int index, int button, bool down);
bool set_virtual_axis(int index, int axis, std::int16_t value);

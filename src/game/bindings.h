// The controls, built once: the one binding table from the raw inputs the
// platform reports (keys, pad buttons, the stick) to the game's controls and
// to the window keys' actions, the held state of every input and the tap
// latch. The frame's pump feeds it; the controls record play code reads is
// built from it.
#pragma once

#include <cstdint>

#include "platform/platform.h"
#include "world/controls.h"

// What a key event asks of the game beyond the controls, handled with the
// window's events after the frame's update.
enum KeyAction {
    ACTION_NONE       = 0,
    ACTION_FULLSCREEN = 1, // Alt+Return or Backspace: full screen and back
    ACTION_GRAB       = 2, // Ctrl+g: grab or release the input
    ACTION_ICONIFY    = 3, // Ctrl+z: pause and minimise
    ACTION_PAUSE      = 4, // Pause: pause or resume
    ACTION_THRUST_ON  = 5, // Up or Down pressed: the thrust sound loops
    ACTION_THRUST_OFF = 6, // Up or Down released: it stops
};

// The state the table keeps of the raw inputs, for the whole run.
struct InputState {
    std::uint8_t held[INPUT_COUNT];   // 1 while the input is down
    std::uint8_t tapped[INPUT_COUNT]; // 1 when it went down in the latest pump
    float axis_x;                     // the stick across, scaled to about -1..1; 0 inside the dead zone
    float axis_y;                     // the stick along; negative is up (forward)
};

constexpr int AXIS_DEAD_ZONE = 5000;

extern InputState inputs;

// Every input up, the stick centred.
void reset_inputs();

// The start of a pump: taps of the previous one no longer count.
void begin_input_pump();
// One event of the pump: a key, pad button or axis event changes the held
// state (a press is also a tap); the pad's going lets go of every pad button,
// also one tapped in this pump, and centres the stick; other events change
// nothing.
void take_input(const PlatformEvent &event);
// Holds or releases an input without an event: scripted play (tests, the
// frame-exact replay).
void hold_input(int input, bool held);
// The stick at a reading of each axis, as an axis event would leave it.
void set_stick_axis(int axis, int value);

// The level of every control from the inputs as the latest pump left them:
// an input counts while it is held or when it was tapped in that pump.
void build_controls(Controls *controls);

// What a key event does besides the controls: the first action of the
// table whose key and modifiers it matches.
int key_action(const PlatformEvent &event);

// The control an input counts for, or -1. A pad button counts for the
// control whose button option (-0, -1, -2) names it, by its PadButton id on a
// mapped pad and by its number on an unmapped joystick; a mapped pad's d-pad
// counts for the turns and thrusts.
int bound_control(int input);

// The controls the game polls, and the event handling that feeds them.
// A service header: it includes nothing of the game.
#pragma once

enum ControlId {
    CTRL_NEW_GAME = 0,
    CTRL_SHIELDS  = 1,
    CTRL_BOMB     = 2,
    CTRL_LEFT     = 3,
    CTRL_RIGHT    = 4,
    CTRL_REVERSE  = 5,
    CTRL_THRUST   = 6,
    CTRL_FIRE     = 7,
    CTRL_QUIT     = 8,
};

constexpr int AXIS_DEAD_ZONE = 5000;
// How long a minimise asked for with Ctrl+z may take before it counts as
// not carried out.
constexpr unsigned MINIMISE_WAIT_MS = 500;

extern float axis_x; // joystick axis 0, scaled to about -1..1; 0 inside the dead zone
extern float axis_y; // joystick axis 1; negative is up (forward)

float control_level(int id);
void set_paused(int flag);
void process_events();
void present_frame();
// Finds the scancodes of the bound keys on the keyboard layout in use; done
// before the first control read and again when the layout changes.
void find_key_scancodes();

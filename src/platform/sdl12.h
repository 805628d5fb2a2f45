// The SDL 1.2 back end's own state, for its tests: the joystick and the
// stick's last position, the mode flags the window was opened with, and the
// loaded samples.
#pragma once

#include <SDL.h>

#include "platform/platform.h"
#include "platform/sound.h"

struct Mix_Chunk;

extern SDL_Joystick *joystick;
extern int joystick_button_count;
extern int *joystick_buttons; // 1 while a button is held
extern float axis_x;          // joystick axis 0, scaled to about -1..1; 0 inside the dead zone
extern float axis_y;          // joystick axis 1; negative is up (forward)
// The mode flags chosen at start-up; a resize re-opens the window with these.
extern Uint32 video_flags;
// The settings platform_start was given; the controls read the buttons here.
extern PlatformSettings platform_settings;

extern Mix_Chunk *samples[SOUND_COUNT];

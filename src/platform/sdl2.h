// The SDL2 back end's own state, for its tests: the window, the pad,
// the window flags chosen at start-up, the mixer's audio device and the
// loaded samples.
#pragma once

#include <SDL.h>
#include <cstdint>

#include "platform/platform.h"
#include "platform/sound.h"

struct Mix_Chunk;

extern SDL_Window *window; // nullptr until platform_open_window
// The open pad: its joystick, and the same pad as a game controller when SDL
// knows its layout (else nullptr); nullptr while none is open.
extern SDL_Joystick *joystick;
extern SDL_GameController *controller;
// The range of the open pad's button ids: SDL's controller buttons for a
// mapped pad, the joystick's own buttons for an unmapped one; 0 with none.
extern int joystick_button_count;
// The window flags chosen at start-up.
extern Uint32 video_flags;
// The settings platform_start was given.
extern PlatformSettings platform_settings;

// Presents made so far (calls that reached the window), for the tests.
extern int present_calls;

extern std::uint32_t sound_device; // the mixer's audio device; 0 while sound is off
extern Mix_Chunk *samples[SOUND_COUNT];

// How long a minimise asked for with Ctrl+Z may take before it counts as not
// carried out.
constexpr std::uint32_t MINIMISE_WAIT_MS = 500;

// The input grab asked for, whether or not the window has the focus.
int input_grabbed();
// 1 while the window is full screen.
int window_is_fullscreen();

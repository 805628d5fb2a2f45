// Start-up and shutdown of SDL, the joystick and the video mode.
#pragma once

#include <SDL.h>

extern SDL_Joystick *joystick;
extern int joystick_button_count;
extern int *joystick_buttons;
// The mode flags chosen at start-up; a resize re-opens the window with these.
extern Uint32 video_flags;

void start_media(const int table[16][3]);
void stop_media();
void quit_hook();
// SDL_SetVideoMode, or nullptr (SDL's error set) when no mode was set or
// the surface's pitch cannot hold one of its rows (a 16-bit pitch wraps
// for rows of 64 KiB and more).
SDL_Surface *set_video_mode(int width, int height, int bpp, Uint32 flags);
// Blacks out the whole of a freshly opened screen surface.
void clear_screen();

// Start-up and shutdown of SDL, the joystick and the window, and the few
// window operations the rest of the program asks for: the window surface
// taken anew, rectangles presented, full screen, grab and minimise.
#pragma once

#include <SDL.h>

extern SDL_Window *window;
extern SDL_Joystick *joystick;
extern int joystick_button_count;
extern int *joystick_buttons;
// The window flags chosen at start-up.
extern Uint32 video_flags;

void start_media(const int table[16][3]);
void stop_media();
void quit_hook();
// Blacks out the whole of a freshly taken screen surface.
void clear_screen();

// Opens the window at w by h (or gives the open one that size), then takes
// its surface as `screen`. Ends the program when either fails.
void open_window(int w, int h);
// Takes the window's surface anew after its size changed: `screen` then
// has the window's current size and is blank.
void take_window_surface();

// Shows rectangles of `screen` in the window; the whole window with
// present_whole_window. Nothing happens while no window is open (a test's
// own surface).
void present_rects(const SDL_Rect *rects, int count);
void present_whole_window();

// Window-manager requests made from the keys.
int window_is_fullscreen();
int input_grabbed(); // the input grab asked for, whether or not the window has the focus
void toggle_fullscreen();
void toggle_grab();
void minimise_window();

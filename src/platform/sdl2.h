// The SDL2 back end's own records, shared by its files and read by its
// tests. Each record belongs to the one file named beside it, which alone
// writes it; the others read it. Nothing above the platform includes this.
#pragma once

#include <SDL.h>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "platform/sound.h"

struct Mix_Chunk;

namespace sdl2 {

// sdl2_system.cpp: the settings platform_start was given.
extern PlatformSettings settings;

// SDL's error text, or the reason given when SDL failed without one (its
// Wayland driver gives no window surface and says nothing). Callers clear
// SDL's error before the call whose failure they report.
const char *error_or(const char *reason);

// sdl2_window.cpp: the window, the surface the game draws into, and the
// presents that reached it.
struct WindowState {
    SDL_Window *window   = nullptr; // nullptr until platform_open_window
    SDL_Surface *surface = nullptr;
    // The size of the window's latest surface: a resize to a size whose
    // surface cannot be made goes back to it.
    int surface_width  = 0;
    int surface_height = 0;
    int present_calls  = 0;
};
extern WindowState video;

// The window flags of the mode start-up chose.
Uint32 window_flags();
// The input grab asked for, whether or not the window has the focus.
int input_grabbed();
// 1 while the window is full screen.
int window_is_fullscreen();

// sdl2_events.cpp: where each of the game's keys went down, and a minimise
// asked for that the window manager has not carried out yet.
struct EventState {
    // The key that pressed each of the game's keys, so that its release is
    // known by the same key even when the layout changed while it was held.
    SDL_Scancode pressed_at[INPUT_KEY_COUNT] = {};
    bool minimised                           = false; // minimised, and not come back yet
    bool minimise_pending                    = false;
    std::uint32_t minimise_by                = 0; // the tick by which a minimise asked for must have come
};
extern EventState events;

// How long a minimise asked for with Ctrl+Z may take before it counts as not
// carried out.
constexpr std::uint32_t MINIMISE_WAIT_MS = 500;

// sdl2_pads.cpp: the open pad: its joystick, and the same pad as a game
// controller when SDL knows its layout (else nullptr); nullptr while none
// is open.
struct PadState {
    SDL_Joystick *joystick         = nullptr;
    SDL_GameController *controller = nullptr;
    // The range of the open pad's button ids: SDL's controller buttons for
    // a mapped pad, the joystick's own buttons for an unmapped one; 0 with
    // none.
    int button_count        = 0;
    SDL_JoystickID instance = -1; // only the open pad's events count
};
extern PadState pad;

// The player's pad layouts for this platform, kept from start-up to
// shutdown for the pads plugged in later: the mapping file's lines that name
// a pad and this platform, one a line, or nullptr without such a file.
struct PadMappings {
    char *lines      = nullptr;
    std::size_t size = 0;
};
extern PadMappings mappings;

// Reads the player's pad layouts as the data files are, and hands SDL those
// of the pads attached (start-up); releases them (shutdown).
void load_pad_mappings();
void release_pad_mappings();
// The open pad's events, and a pad plugged in or out, as the game's: false
// for an event that is none of them or that the game does not take.
bool pad_event(const SDL_Event &e, PlatformEvent *event);
void close_pad();

// sdl2_x11.cpp: under X, a lost or broken display ends the game with status
// 1 at once; the icon title, which SDL has no call for.
void handle_display_loss();
// Set once the display is gone or broken: SDL's shutdown would wait on it
// for ever, or call into Xlib from inside its error handler, which aborts.
bool display_lost();
void set_icon_title(SDL_Window *window, const char *title);
// Called before SDL reads the display's events: a storm of key taps queued
// while the game was stopped is thinned out first (sdl2_x11.cpp says why).
void calm_event_storm();

// sdl2_sound.cpp: the mixer's audio device (0 while sound is off) and the
// loaded samples.
struct AudioState {
    std::uint32_t device            = 0;
    Mix_Chunk *samples[SOUND_COUNT] = {};
};
extern AudioState audio;

} // namespace sdl2

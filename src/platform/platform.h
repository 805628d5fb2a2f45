// The platform: the window and its surface, presenting changed rectangles,
// events, the controls, the clock. Everything the game needs from the system
// it asks for here, and only the back end behind this header (one file per
// target) talks to the system. It includes nothing of the game.
//
// The surface handed out is an SDL_Surface because the pixel writers and the
// status panel draw into one; no other SDL type appears here.
#pragma once

#include <cstdint>

struct SDL_Surface;

// ---- Start-up and shutdown ------------------------------------------------

// What start-up hands the platform, taken from the command line.
struct PlatformSettings {
    std::int32_t fullscreen;     // open full screen instead of in a window
    std::int32_t list_joysticks; // list the joysticks, then end the program with status 0
    std::int32_t joystick_index; // the joystick to open
    std::int32_t fire_button;    // joystick buttons of the three button controls
    std::int32_t shields_button;
    std::int32_t bomb_button;
};

// Called by main before anything else: puts /dev/null on whichever of the
// standard descriptors is closed, so that nothing opened later takes its
// number.
void platform_hold_standard_streams();

// Called once by start-up, first of all. Starts the system's video, audio and
// joystick support, lists the joysticks and opens the chosen one. Prints the
// program's one line and ends the process with status 1 when that fails or a
// chosen button is out of the joystick's range. Returns 1 when the settings
// asked only for the list: start-up then ends the program.
int platform_start(const PlatformSettings *settings);

// Called once at shutdown: closes the joystick. The system itself is shut
// down by the exit hook platform_start installed.
void platform_stop();

// Shuts the system down; called at every exit once platform_start ran.
void platform_quit();

// ---- The window and its surface -------------------------------------------

// Called once by start-up: opens the window of w by h pixels (or the full
// screen, at the screen's own size) and returns its surface, in the window's
// own pixel format, blacked out. The surface's size is the size to lay out.
// Prints the program's one line and ends the process with status 1 on
// failure.
SDL_Surface *platform_open_window(int w, int h);

// Called by the game's event handling after the events that held one or
// more EVENT_RESIZE, even when the window came back to the size it had: the
// previous surface went with the first of them. Returns the window's surface
// taken anew at the size the window has now (the newest event's w by h),
// blacked out; its own size is the size to lay out. Fails as
// platform_open_window does.
SDL_Surface *platform_resize_window(int w, int h);

// Called once by start-up: the window's caption, icon title and icon.
void platform_set_caption(const char *caption, const char *icon_title, SDL_Surface *icon);

// Window-manager requests of the player's keys (see PlatformEventKind).
// Full screen and back come back as EVENT_RESIZE.
void platform_toggle_fullscreen();
void platform_toggle_grab();
// Asks for the window to be minimised; returns 0 when that cannot be asked.
// The window manager's answer comes later: EVENT_ACTIVE 0 when it minimised
// the window, or EVENT_ACTIVE 1 after a short wait when it did not.
int platform_iconify();

// ---- Presenting -----------------------------------------------------------

// One window rectangle; the list a frame presents is an array of these.
struct ScreenRect {
    std::int16_t x, y;
    std::uint16_t w, h;
};

constexpr int PRESENT_RECTS_MAX = 512;

// Called once a frame by the game's event handling: shows the count
// (at most PRESENT_RECTS_MAX) changed rectangles of the window's surface.
void platform_present_rects(const ScreenRect *rects, int count);
// Shows one area, clipped to the window: the status panel's glyphs.
void platform_present_area(int x, int y, int w, int h);
// Shows the whole window: after a new layout, or a frame of too many changes.
void platform_present_all();

// ---- Events ---------------------------------------------------------------

// The events the game acts on. Joystick motion and buttons are not among
// them: the back end keeps them for the controls.
enum PlatformEventKind {
    EVENT_ACTIVE            = 0, // the window was minimised or came back; value: 1 shown, 0 hidden
    EVENT_TOGGLE_FULLSCREEN = 1, // Alt+Return or Backspace
    EVENT_TOGGLE_GRAB       = 2, // Ctrl+G
    EVENT_ICONIFY           = 3, // Ctrl+Z
    EVENT_PAUSE_KEY         = 4, // Pause
    EVENT_THRUST_KEY        = 5, // cursor up or down; value: 1 pressed, 0 released
    EVENT_RESIZE            = 6, // the window was given width by height
    EVENT_CLOSE             = 7, // the window was closed
};

struct PlatformEvent {
    int kind;
    int value;
    int width, height;
};

// Called by the game's event handling, once a frame, until it returns 0:
// takes the next pending event into *event and returns 1. The calls up to
// that 0 are one pump: a key that went down during it counts as held in the
// controls until the next pump begins.
int platform_next_event(PlatformEvent *event);

// ---- Controls -------------------------------------------------------------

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

constexpr int CTRL_COUNT     = 9;
constexpr int AXIS_DEAD_ZONE = 5000;

// The level of every control, 0.0 when idle: keys and buttons give 1.0, the
// stick gives its deflection.
struct Controls {
    float level[CTRL_COUNT];
};

// Called by the frame loop at the points where a frame looks at the controls:
// fills *controls from the keys and the joystick as they stand now.
void platform_read_controls(Controls *controls);

// ---- Clock and audio ------------------------------------------------------

// Milliseconds since platform_start; wraps after 49 days.
std::uint32_t platform_ticks();
// Microseconds on a steady clock, the one the frame pacing keeps its
// deadlines in; it wraps after 71 minutes, so only the difference of two
// readings means anything.
std::uint32_t platform_clock_us();
// Called by the frame pacing: sleeps until platform_clock_us() reaches
// `deadline`, which lies less than 35 minutes ahead; returns at once when it
// has passed.
void platform_sleep_until(std::uint32_t deadline);
// Called when the game pauses or resumes: the audio device pauses with it.
void platform_pause_audio(int paused);

// The platform: the window and the memory of its pixels, presenting changed
// rectangles, the events with the raw inputs (keys, pad buttons and axes),
// the clock. Everything the game needs from the system it asks for here, and
// only the back end behind this header (one file per target) talks to the
// system. It includes nothing of the game, and no type of the system's
// appears here: the window's pixels are plain memory with their layout.
#pragma once

#include <cstdint>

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

// ---- The window and its pixels --------------------------------------------

// One palette entry of a palettised window or picture.
struct PlatformColour {
    std::uint8_t r, g, b, a;
};

// Pixels in memory and how they are laid out: the window's, which the game
// draws into directly, or a picture handed to the platform (the icon). Row y
// starts pitch * y bytes after pixels. Packed pixels are bytes_per_pixel
// bytes, the lowest address the least significant, with the channels in
// their masks; a palettised one (bytes_per_pixel 1, no masks) is an index
// into palette.
struct WindowPixels {
    std::uint8_t *pixels;
    int pitch;
    int width, height;
    int bits_per_pixel;
    int bytes_per_pixel;
    std::uint32_t red_mask, green_mask, blue_mask, alpha_mask;
    int colour_count; // palette entries; 0 for packed pixels
    PlatformColour palette[256];
};

// Called once by start-up: opens the window of w by h pixels (or the full
// screen, at the screen's own size) and hands out its pixels, in the window's
// own format, blacked out. Their size is the size to lay out. Prints the
// program's one line and ends the process with status 1 on failure.
WindowPixels platform_open_window(int w, int h);

// Called by the game's event handling after the events that held one or
// more EVENT_RESIZE, even when the window came back to the size it had: the
// previous pixels went with the first of them. Hands out the window's pixels
// taken anew at the size the window has now (the newest event's w by h),
// blacked out; their own size is the size to lay out. Fails as
// platform_open_window does.
WindowPixels platform_resize_window(int w, int h);

// Called when the game sets the colours of a palettised window: entries
// first to first + count - 1 of its palette.
void platform_set_palette(const PlatformColour *colours, int first, int count);

// Bracket the game's direct writes to the window's pixels, where the system
// needs that (a window in video memory); elsewhere they do nothing.
void platform_lock_window();
void platform_unlock_window();

// Called once by start-up: the window's caption, icon title and icon.
void platform_set_caption(const char *caption, const char *icon_title, const WindowPixels &icon);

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

// The game's one presenter calls one of these once per handling of the
// events (and start-up once after the first layout): shows the count (at
// most PRESENT_RECTS_MAX) changed rectangles of the window's surface, or the
// whole window (after a layout, an uncovered window, or too many changes).
void platform_present_rects(const ScreenRect *rects, int count);
void platform_present_all();

// ---- Events ---------------------------------------------------------------

// The raw inputs the back ends report: the keys the game knows, by a code of
// the game's own, and the pad's buttons by number. What each one does is the
// game's business (its binding table); a back end only says which went down
// or up.
enum InputId {
    INPUT_KEY_LEFT      = 0,
    INPUT_KEY_RIGHT     = 1,
    INPUT_KEY_UP        = 2,
    INPUT_KEY_DOWN      = 3,
    INPUT_KEY_SPACE     = 4,
    INPUT_KEY_TAB       = 5,
    INPUT_KEY_S         = 6,
    INPUT_KEY_ESCAPE    = 7,
    INPUT_KEY_Q         = 8,
    INPUT_KEY_PAUSE     = 9,
    INPUT_KEY_F1        = 10,
    INPUT_KEY_RETURN    = 11,
    INPUT_KEY_BACKSPACE = 12,
    INPUT_KEY_Z         = 13,
    INPUT_KEY_G         = 14,
    INPUT_KEY_COUNT     = 15,
};

// Pad buttons are inputs INPUT_PAD_BUTTON + n, for button n of the pad.
constexpr int PAD_BUTTONS_MAX  = 256;
constexpr int INPUT_PAD_BUTTON = 32;
constexpr int INPUT_COUNT      = INPUT_PAD_BUTTON + PAD_BUTTONS_MAX;

// Modifier bits of a key event.
enum KeyModifier {
    KEY_MOD_ALT  = 1, // either Alt or Meta (the Super keys)
    KEY_MOD_CTRL = 2, // either Ctrl
};

enum PlatformEventKind {
    EVENT_ACTIVE     = 0, // the window was minimised or came back; value: 1 shown, 0 hidden
    EVENT_KEY        = 1, // code: the key (InputId); value: 1 pressed, 0 released; mods: KeyModifier bits
    EVENT_PAD_BUTTON = 2, // code: the button number; value: 1 pressed, 0 released
    EVENT_PAD_AXIS   = 3, // code: the axis number; value: its reading, -32768 .. 32767
    EVENT_RESIZE     = 4, // the window was given width by height
    EVENT_CLOSE      = 5, // the window was closed
    EVENT_EXPOSED    = 6, // the window was uncovered: what the display showed of it is lost
};

struct PlatformEvent {
    int kind;
    int code;
    int value;
    int mods;
    int width, height;
};

// Called by the game at the top of every frame (right after the pacing), and
// again in a frame that starts a new game, until it returns 0: takes the next
// pending event into *event and returns 1. The calls up to that 0 are one
// pump: the system's queue is read once, at the first of them, so events
// that come later wait for the next pump. A key's repeats are not reported.
int platform_next_event(PlatformEvent *event);

// ---- Clock and audio ------------------------------------------------------

// Milliseconds since platform_start; wraps after 49 days.
std::uint32_t platform_ticks();
// Called by the frame pacing: sleeps for ms milliseconds.
void platform_delay(std::uint32_t ms);
// Called when the game pauses or resumes: the audio device pauses with it.
void platform_pause_audio(int paused);

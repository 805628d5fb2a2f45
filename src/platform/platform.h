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
    std::int32_t fullscreen           = 0; // open full screen instead of in a window
    std::int32_t joystick_index       = 0; // the pad to use
    std::int32_t joystick_index_given = 0; // 1 when the player chose joystick_index: only that pad is used
};

// Called by main before anything else: puts /dev/null on whichever of the
// standard descriptors is closed, so that nothing opened later takes its
// number.
void platform_hold_standard_streams();

// Called once by start-up, first of all. Starts the system's video and pad
// support (the audio starts with the sound). Prints the program's one line
// and ends the process with status 1 when that fails.
//
// One pad is used at a time: the one start-up opens (platform_open_pad),
// and when none is open, the next one plugged in (with
// joystick_index_given, only one that comes at that index), opened by the
// events silently; the open one unplugged is closed and reported as
// EVENT_PAD_GONE.
void platform_start(const PlatformSettings *settings);

// Called once at shutdown: closes the open pad. The system itself is shut
// down by the exit hook platform_start installed.
void platform_stop();

// Shuts the system down; called at every exit once platform_start ran.
void platform_quit();

// ---- Pads at start-up -------------------------------------------------------

// Called by start-up after platform_start, which lists the pads and opens
// the chosen one: how many pads are attached, the name of one (nullptr when
// the system has none for it), and opening the one to use, which returns 1
// when it opened. The pad opened is the open pad of the events until it
// goes.
int platform_pad_count();
const char *platform_pad_name(int index);
int platform_open_pad(int index);
// The range of the open pad's button ids: every PadButton for a pad of a
// layout the system knows, its own buttons for another; 0 when none is open.
int platform_pad_button_range();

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
// blacked out; their own size is the size to lay out. A size whose surface
// cannot be made sends the window back to the size of the previous one.
// Fails as platform_open_window does when there is no surface even so.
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
// Stands for two full-screen toggles in a row, carried out without switching
// the screen: a window gets what coming back from full screen gives it (the
// cursor shown, the input let go); full screen stays as it is.
void platform_toggle_fullscreen_twice();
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
// the game's own, the pad's buttons (by PadButton id or by number) and its
// stick. What each one does is the game's business (its binding table); a
// back end only says which went down or up.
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
    // The page's touch controls, reported as keys of their own.
    INPUT_TOUCH_LEFT       = 15,
    INPUT_TOUCH_RIGHT      = 16,
    INPUT_TOUCH_THRUST     = 17,
    INPUT_TOUCH_REVERSE    = 18,
    INPUT_TOUCH_FIRE       = 19,
    INPUT_TOUCH_SHIELDS    = 20,
    INPUT_TOUCH_BOMB       = 21,
    INPUT_TOUCH_PAUSE      = 22,
    INPUT_TOUCH_FULLSCREEN = 23,
    INPUT_TOUCH_NEW_GAME   = 24,
    INPUT_TOUCH_END        = 25, // the keys and touch controls are the inputs below this
};

// The buttons of a mapped pad, one whose layout the system knows, by their
// place on the standard layout (the ids of SDL's game controller buttons, which
// the page reports too). They are inputs INPUT_PAD_BUTTON + id.
enum PadButton {
    PAD_BUTTON_A              = 0,
    PAD_BUTTON_B              = 1,
    PAD_BUTTON_X              = 2,
    PAD_BUTTON_Y              = 3,
    PAD_BUTTON_BACK           = 4,
    PAD_BUTTON_GUIDE          = 5,
    PAD_BUTTON_START          = 6,
    PAD_BUTTON_LEFT_STICK     = 7,
    PAD_BUTTON_RIGHT_STICK    = 8,
    PAD_BUTTON_LEFT_SHOULDER  = 9,
    PAD_BUTTON_RIGHT_SHOULDER = 10,
    PAD_DPAD_UP               = 11,
    PAD_DPAD_DOWN             = 12,
    PAD_DPAD_LEFT             = 13,
    PAD_DPAD_RIGHT            = 14,
    PAD_BUTTON_MISC           = 15,
    PAD_BUTTON_PADDLE1        = 16,
    PAD_BUTTON_PADDLE2        = 17,
    PAD_BUTTON_PADDLE3        = 18,
    PAD_BUTTON_PADDLE4        = 19,
    PAD_BUTTON_TOUCHPAD       = 20,
    PAD_BUTTON_COUNT          = 21,
};

// The axes of the pad's stick: a mapped pad's left stick, an unmapped
// joystick's axes 0 and 1. Negative across is left, negative along is up.
enum PadStickAxis {
    PAD_STICK_X = 0,
    PAD_STICK_Y = 1,
};

// A mapped pad's buttons are inputs INPUT_PAD_BUTTON + id (PadButton); the
// buttons of a joystick the system knows no layout for are inputs
// INPUT_JOY_BUTTON + n, for its button n.
constexpr int JOY_BUTTONS_MAX  = 256;
constexpr int INPUT_PAD_BUTTON = 32;
constexpr int INPUT_JOY_BUTTON = INPUT_PAD_BUTTON + PAD_BUTTON_COUNT;
constexpr int INPUT_COUNT      = INPUT_JOY_BUTTON + JOY_BUTTONS_MAX;

// Modifier bits of a key event.
enum KeyModifier {
    KEY_MOD_ALT    = 1, // either Alt or Meta (the Super keys)
    KEY_MOD_CTRL   = 2, // either Ctrl
    KEY_MOD_LIFTED = 4, // a touch control let go by lifting the finger from it, not by sliding off
};

// The pad events come from the one open pad only, and a mapped pad reports
// its buttons only as EVENT_PAD_BUTTON, never also by their raw numbers.
enum PlatformEventKind {
    EVENT_ACTIVE = 0, // the window was minimised or came back; value: 1 shown, 0 hidden
    EVENT_KEY =
        1, // code: the key or touch control (InputId); value: 1 pressed, 0 released; mods: KeyModifier bits
    EVENT_PAD_BUTTON = 2, // a mapped pad's button; code: its PadButton id; value: 1 pressed, 0 released
    EVENT_PAD_AXIS   = 3, // code: the stick's axis (PadStickAxis); value: its reading, -32768 .. 32767
    EVENT_RESIZE     = 4, // the window was given width by height
    EVENT_CLOSE      = 5, // the window was closed
    EVENT_EXPOSED    = 6, // the window was uncovered: what the display showed of it is lost
    EVENT_JOY_BUTTON = 7, // an unmapped joystick's button; code: its number; value: 1 pressed, 0 released
    EVENT_PAD_GONE   = 8, // the open pad was unplugged: none of its buttons or stick is held any more
};

struct PlatformEvent {
    int kind;
    int code;
    int value;
    int mods;
    int width, height;
};

// Called by the game at the start of every pump (right after the frame's
// turn, and again in a frame that starts a new game): reads the system's
// queue and the pads once. The events pending then come from
// platform_next_event; events that come later wait for the next pump.
void platform_pump_events();
// Called after platform_pump_events until it returns 0: takes the next
// pending event into *event and returns 1. A key's repeats are not reported.
// A frame that stops taking events before the 0 leaves the rest to the next
// pump, before what that one reads.
int platform_next_event(PlatformEvent *event);

// ---- Replays ----------------------------------------------------------------

// The page records every game, to watch it again, share it and keep the best
// scores; a desktop keeps none. These tell the game what its host does with
// recordings. 1 when the host keeps them: the game records.
int platform_keeps_replays();
// Called by start-up: copies the replay the host asks to be played (the
// page's "Watch again", a shared link) into buffer and returns its size; 0
// when there is none; more than size when it does not fit (nothing copied).
int platform_replay_to_play(std::uint8_t *buffer, int size);
// Called when a recorded game ends, with the recording of the run up to
// there (head, then tail) and the game's score and level: the host may keep
// it.
void platform_keep_replay(const std::uint8_t *head, int head_size, const std::uint8_t *tail, int tail_size,
                          std::int32_t score, std::int32_t level);
// Called at shutdown after a replay was played back: 1 when it played out
// with the world as recorded, 0 when the world came out otherwise, -1 when
// the player left it before its end.
void platform_replay_done(int outcome);
// Called by start-up when the replay it was handed is to be played: the
// frame its own game begins at (the frames before it are the earlier games
// of the run, which the host may pass through quickly) and the frames it
// holds.
void platform_replay_playing(std::uint32_t game_from, std::uint32_t frames);
// For the host's tests: 1 when the host wants the world's checksum after
// every frame, asked once by start-up; platform_frame_checked then hands it
// over at the end of each frame, once the frame's picture is presented.
int platform_checks_frames();
void platform_frame_checked(std::uint64_t world);

// ---- Clock and audio ------------------------------------------------------

// Milliseconds since platform_start; wraps after 49 days.
std::uint32_t platform_ticks();
// Microseconds on a steady clock, the one the frame pacing keeps its
// deadlines in. It counts on while the process is stopped, and in 64 bits it
// never wraps.
std::uint64_t platform_clock_us();
// Called by the frame pacing: sleeps until platform_clock_us() reaches
// `deadline`, which lies at most one frame period ahead; returns at once when
// it has passed.
void platform_sleep_until(std::uint64_t deadline);
// Called when the game pauses or resumes: the audio device pauses with it.
void platform_pause_audio(int paused);
// Called when the game pauses or resumes, after the audio: a page says so
// beside its canvas; a desktop window has nothing to show.
void platform_game_paused(int paused);

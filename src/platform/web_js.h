// The browser's side of the web back end: small JavaScript functions (in
// web_*.js, linked with --js-library) that the platform calls from C. The
// page's canvas, keyboard, touch controls, visibility, size, full screen,
// gamepads and Web Audio are reached only through these. Every function is
// called from the frame loop's thread; none calls back into C but the frame
// runner, whose timer calls the one frame function it was given. Listeners
// queue what they see and the platform takes it once a frame.
//
// The page (web/shell.html) lays itself out: it tells how many canvas pixels
// a CSS pixel holds and where the game's stage is, and the back end asks it.
// Its listeners go with the game: a game that ended leaves none behind, so
// that the page can start another in a fresh module.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// One of the page's inputs by the browser's name for it, and the game's
// input (InputId) it is: a key by its KeyboardEvent.key (letters in lower
// case), a touch control by the data-touch name of its element. A touch
// control is an input of its own, held and tapped as a key is: a finger on
// Fire and the Space key are two inputs of one control. The pad's zones are
// inputs too; a finger on a diagonal holds two of them.
struct WebInput {
    const char *name;
    int32_t input;
    int32_t touch; // 1 for a touch control, 0 for a key
};

// Modifier bits of a key event.
enum WebModifier {
    WEB_MOD_ALT  = 1, // Alt or Meta
    WEB_MOD_CTRL = 2,
};

enum WebEventType {
    WEB_EVENT_NONE       = 0,
    WEB_EVENT_KEY_DOWN   = 1, // key (the game's input, InputId), mods
    WEB_EVENT_KEY_UP     = 2, // key, mods; a touch control's a: 1 lifted from it, 0 slid off or cancelled
    WEB_EVENT_VISIBILITY = 3, // a: 1 shown, 0 hidden
    WEB_EVENT_RESIZE     = 4, // a, b: the stage's new width and height in canvas pixels
    WEB_EVENT_PLAYER     = 5, // the player acted elsewhere: a key the game does not know, a tap or click
};

// One queued page event; the fields a type does not use are 0.
struct WebEvent {
    int32_t type;
    int32_t key;
    int32_t mods;
    int32_t a;
    int32_t b;
};

// A rectangle of the canvas, in pixels.
struct WebRect {
    int32_t x;
    int32_t y;
    int32_t w;
    int32_t h;
};

// Installs the page's listeners (keys, touch controls, visibility, the
// stage's size) for the count inputs given (the browser's names of the
// game's inputs; input_count bounds their ids). Called once at start-up,
// before the first frame. Events before it are not seen. The game's exit
// removes them again and closes the audio.
void web_init(const struct WebInput *inputs, int32_t count, int32_t input_count);

// Takes the oldest queued event into *event; returns 0 (and leaves *event
// alone) when the queue is empty. Key repeats are not queued: a key's down
// and up alternate. Of the size changes queued back to back only the newest
// is kept.
int web_next_event(struct WebEvent *event);

// The screen's size in canvas pixels: the page's size in full screen.
void web_screen_size(int32_t *width, int32_t *height);

// Gives the canvas a size in pixels, shown at the page's pixel ratio (one
// canvas pixel to one device pixel where the page is not capped), and clears
// it to black.
void web_set_canvas_size(int32_t width, int32_t height);

// Presents rectangles of the screen image to the canvas, one putImageData
// per rectangle, clipped to the canvas. The image lies in the wasm heap at
// pixels: rows of pitch bytes (a multiple of 4), height rows, 4 bytes a pixel
// in the canvas's order red, green, blue, alpha, with alpha 255.
void web_present(const uint8_t *pixels, int32_t pitch, int32_t height, const struct WebRect *rects,
                 int32_t count);
// The same for the whole canvas, after a new layout.
void web_present_all(const uint8_t *pixels, int32_t pitch, int32_t height);

// Asks the browser to enter full screen, or to leave it when the page is in
// full screen. The browser grants it only shortly after a key press or click,
// so call it in the frame that took the key. Returns 1 if asked, 0 if the
// page cannot go full screen; the size change arrives as a resize event, and
// so does a refusal (at the page's size, which did not change).
int web_toggle_fullscreen(void);
// 1 while the page is in full screen.
int web_is_fullscreen(void);

// Shows the page's "Paused" line while paused is 1, and hides it at 0.
void web_show_paused(int paused);
// Shows the page's line asking the player to resume while waiting is 1
// (the page came back to a game its hiding paused), and hides it at 0.
void web_show_resume(int waiting);

// Milliseconds since the page started, wrapping at 2^32.
uint32_t web_ticks(void);
// The page's clock in milliseconds, to a fraction of one (performance.now).
double web_clock_ms(void);

// The frame runner. web_run_frames has the page's timer call frame once,
// soon; each frame then asks for the next with web_next_frame, waiting
// wait_ms on the page's clock, or with a negative wait_ms as soon as the
// page allows after its own work. While it runs the runtime stays alive;
// web_stop_frames, from the last frame, lets it end with the program.
void web_run_frames(void (*frame)(void));
void web_next_frame(double wait_ms);
void web_stop_frames(void);
// Stamps the start of a frame with the page's clock; the page keeps the
// latest stamps for its tests.
void web_frame_stamp(void);

// Gamepads: only connected pads count; index 0 is the first connected one.
int web_gamepad_count(void);
// The pad's name into name (size bytes, terminated); 0 when no such pad.
int web_gamepad_name(int index, char *name, int size);
// Reads the pad's first axis_count axes as -32768 .. 32767 (missing axes
// read 0) and its first button_count buttons as 1 held or 0. Returns the
// pad's number of buttons, or -1 when no such pad is connected.
int web_gamepad_read(int index, int32_t *axes, int axis_count, uint8_t *buttons, int button_count);
// 1 when the browser knows the pad's layout as the standard one (its buttons
// and axes in the standard places), 0 otherwise or when no such pad.
int web_gamepad_standard(int index);

// Web Audio on numbered channels. The browser starts the sound only after
// the page's first key press or click; until then it stays silent.
// Returns 1 with an audio context, 0 when the browser has none.
int web_audio_init(int channel_count);
// Decodes a PCM WAV file (8 or 16 bits, mono or stereo) held in the heap
// into sample slot id. Returns 1, or 0 when the bytes are no such file.
int web_sound_load(int id, const uint8_t *wav, int32_t length);
// Plays sample id on a channel, once or looping without end, cutting off
// what the channel played.
void web_sound_play(int channel, int id, int loop);
// Plays sample id once on two channels, both from one time of the audio
// clock, cutting off what they played.
void web_sound_play_pair(int first_channel, int second_channel, int id);
void web_sound_stop(int channel);
// A channel's volume, 0 .. 128.
void web_sound_volume(int channel, int volume);
// Holds or resumes every channel at once; held sounds go on where they
// stopped, and sounds started while held begin on resume.
void web_sound_pause_all(int paused);

// Replays (web_replay.js). 1 when the page keeps its games' recordings (it
// does but for a benchmark of the recording's own cost).
int web_keeps_replays(void);
// The replay the page asks to be played, copied into buffer when it fits:
// its size, 0 for none.
int32_t web_replay_to_play(uint8_t *buffer, int32_t size);
// Hands the page a game's recording (head, then tail) with its score and
// level.
void web_keep_replay(const uint8_t *head, int32_t head_size, const uint8_t *tail, int32_t tail_size,
                     int32_t score, int32_t level);
// Tells the page how a replay played back ended: 1 as recorded, 0 otherwise,
// -1 left before its end.
void web_replay_done(int32_t outcome);
// Tells the page that the replay it handed over plays: the frame its own
// game begins at and the frames it holds.
void web_replay_playing(double game_from, double frames);
// While a tick of the frame runner runs frames: 1 to run one more now (the
// index-th of this tick, elapsed_ms after the tick began), 0 when the tick
// is done, -1 when the player left the replay being watched. One frame a
// tick in play; while a replay is watched, as many as the page's speed asks
// (none while it holds the replay), and as many as fit in a part of the
// tick while passing through the run's earlier games.
int web_frame_wanted(int index, double elapsed_ms);
// 1 when the page's tests want the world's checksum after every frame;
// web_frame_checked hands it over (high and low 32 bits).
int web_checks_frames(void);
void web_frame_checked(uint32_t high, uint32_t low);

#ifdef __cplusplus
}
#endif

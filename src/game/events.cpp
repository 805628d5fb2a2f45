// Events: pause and the audio with it, the window keys, the thrust sound,
// resizes and the close request, handled once a frame in the order they
// came; then the frame's presentation.

#include "game/events.h"

#include "game/options.h"
#include "gfx/dirty.h"
#include "gfx/panel.h"
#include "gfx/playfield.h"
#include "gfx/screen.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "world/state.h"

void set_paused(int flag) {
    play.paused = flag != 0 ? 1 : 0;
    platform_pause_audio(play.paused);
}

// The events of one handling, taken first so that the full-screen toggles
// among them can be counted before any is carried out. Events beyond these
// wait in the platform's queue for the next frame.
constexpr int FRAME_EVENTS_MAX = 1024;
static PlatformEvent frame_events[FRAME_EVENTS_MAX];

// Of several resizes queued in one frame only one is carried out, once the
// events are taken: the window already has the newest size, and the older
// ones are gone. It is carried out even when the window came back to the
// size the screen has, since the window's surface went with every change;
// the layout takes the size of the surface handed back.
//
// The full-screen toggles of one frame collapse into one switch at most (a
// switch takes a window manager's while; a storm of presses would freeze the
// game), carried out where the last of them came: an odd number switches
// once, an even number leaves the screen as it is, with what coming back to
// a window gives.
void process_events() {
    int count = 0, toggles = 0, last_toggle = -1;
    while (count < FRAME_EVENTS_MAX && platform_next_event(&frame_events[count])) {
        if (frame_events[count].kind == EVENT_TOGGLE_FULLSCREEN) {
            toggles++;
            last_toggle = count;
        }
        count++;
    }

    bool resized     = false;
    int resize_width = 0, resize_height = 0;
    for (int i = 0; i < count; i++) {
        const PlatformEvent &event = frame_events[i];
        switch (event.kind) {
        case EVENT_ACTIVE:
            set_paused(event.value == 0);
            break;
        case EVENT_TOGGLE_FULLSCREEN:
            if (i != last_toggle) break;
            if (toggles % 2 != 0)
                platform_toggle_fullscreen();
            else
                platform_toggle_fullscreen_twice();
            break;
        case EVENT_TOGGLE_GRAB:
            platform_toggle_grab();
            break;
        case EVENT_ICONIFY:
            set_paused(1);
            if (!platform_iconify()) set_paused(0);
            break;
        case EVENT_PAUSE_KEY:
            set_paused(play.paused == 0);
            break;
        case EVENT_THRUST_KEY:
            loop_sound(1, event.value ? SOUND_THRUST : -1);
            break;
        case EVENT_CLOSE:
            // Output that could not be written ends with status 1 here too;
            // the exit hook then shuts the platform down.
            exit_after_output(0);
        case EVENT_RESIZE:
            resized       = true;
            resize_width  = event.width;
            resize_height = event.height;
            break;
        default:
            break;
        }
    }
    if (resized) {
        screen = platform_resize_window(resize_width, resize_height);
        screen_resized(screen, screen_width(), screen_height());
    }
    present_frame();
}

// Sends the frame's dirty rectangles to the display, or the whole window
// when there were more than the list holds. Nothing is presented while the
// panel waits for its full redraw after a resize.
void present_frame() {
    if (!panel_full_redraw && dirty_count != 0) {
        if (dirty_overflow)
            platform_present_all();
        else
            platform_present_rects(dirty_rects, dirty_count);
    }
    dirty_clear();
}

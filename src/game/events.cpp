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

// Of several resizes queued in one frame only one is carried out, once the
// events are taken: the window already has the newest size, and the older
// ones are gone. It is carried out even when the window came back to the
// size the screen has, since the window's surface went with every change;
// the layout takes the size of the surface handed back.
void process_events() {
    PlatformEvent event;
    bool resized     = false;
    int resize_width = 0, resize_height = 0;
    while (platform_next_event(&event)) {
        switch (event.kind) {
        case EVENT_ACTIVE:
            set_paused(event.value == 0);
            break;
        case EVENT_TOGGLE_FULLSCREEN:
            platform_toggle_fullscreen();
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

// Events: the frame's pump, which feeds the binding table; then pause and the
// audio with it, the window keys, the thrust sound, resizes and the close
// request, handled in the order they came after the update.

#include "game/events.h"

#include "game/bindings.h"
#include "game/options.h"
#include "game/replay.h"
#include "gfx/dirty.h"
#include "gfx/playfield.h"
#include "gfx/screen.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "world/state.h"

void set_paused(int flag) {
    play.paused = flag != 0 ? 1 : 0;
    platform_pause_audio(play.paused);
    platform_game_paused(play.paused);
}

// The events of the latest pump, kept for process_events.
static PlatformEvent pumped[PUMP_EVENTS_MAX];
static int pumped_count = 0;

void pump_events() {
    begin_input_pump();
    platform_pump_events();
    pumped_count = 0;
    while (pumped_count < PUMP_EVENTS_MAX && platform_next_event(&pumped[pumped_count]))
        pumped_count++;
    // The replay records what the pump took, or plays its own in its place.
    pumped_count = replay_pump(pumped, pumped_count, PUMP_EVENTS_MAX);
    for (int i = 0; i < pumped_count; i++)
        take_input(pumped[i]);
    build_controls(&controls);
}

// What a key does besides the controls. The full-screen toggles among the
// events have been counted: only the last acts, for all of them.
static void act_on_key(const PlatformEvent &event, bool last_toggle, int toggles) {
    switch (key_action(event)) {
    case ACTION_FULLSCREEN:
        if (!last_toggle) break;
        if (toggles % 2 != 0)
            platform_toggle_fullscreen();
        else
            platform_toggle_fullscreen_twice();
        break;
    case ACTION_GRAB:
        platform_toggle_grab();
        break;
    case ACTION_ICONIFY:
        set_paused(1);
        if (!platform_iconify()) set_paused(0);
        break;
    case ACTION_PAUSE:
        set_paused(play.paused == 0);
        break;
    case ACTION_THRUST_ON:
        loop_sound(CHANNEL_THRUST, SOUND_THRUST);
        break;
    case ACTION_THRUST_OFF:
        loop_sound(CHANNEL_THRUST, -1);
        break;
    default:
        break;
    }
}

// Of several resizes queued in one frame only one is carried out, once the
// events are handled: the window already has the newest size, and the older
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
    int toggles = 0, last_toggle = -1;
    for (int i = 0; i < pumped_count; i++) {
        if (key_action(pumped[i]) == ACTION_FULLSCREEN) {
            toggles++;
            last_toggle = i;
        }
    }

    bool resized     = false;
    int resize_width = 0, resize_height = 0;
    for (int i = 0; i < pumped_count; i++) {
        const PlatformEvent &event = pumped[i];
        switch (event.kind) {
        case EVENT_ACTIVE:
            set_paused(event.value == 0);
            break;
        case EVENT_KEY:
            act_on_key(event, i == last_toggle, toggles);
            break;
        case EVENT_CLOSE:
            // Output that could not be written ends with status 1 here too;
            // the exit hook then shuts the platform down.
            exit_after_output(0);
        case EVENT_EXPOSED:
            dirty_whole_window();
            break;
        case EVENT_RESIZE:
            resized       = true;
            resize_width  = event.width;
            resize_height = event.height;
            break;
        default:
            break;
        }
    }
    pumped_count = 0;
    if (resized) screen_resized(platform_resize_window(resize_width, resize_height));
}

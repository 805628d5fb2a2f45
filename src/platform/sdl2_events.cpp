// The SDL2 back end's events: SDL's queue read once a pump, the window's
// events, the game's keys by symbol on the player's layout, the pad's events
// (sdl2_pads.cpp), and the minimise the player asks for, whose answer comes
// as the window's events.

#include <SDL.h>
#include <cstdint>

#include "platform/platform.h"
#include "platform/sdl2.h"

namespace sdl2 {
EventState events;
} // namespace sdl2

using namespace sdl2;

namespace {

// The keys the game knows, by symbol on the player's keyboard layout, and
// the game's code for each: the one mapping of SDL's key symbols.
struct KnownKey {
    SDL_Keycode symbol;
    int input;
};

// clang-format off
constexpr KnownKey key_codes[] = {
    {SDLK_LEFT,   INPUT_KEY_LEFT  }, {SDLK_RIGHT,     INPUT_KEY_RIGHT    }, {SDLK_UP,     INPUT_KEY_UP    },
    {SDLK_DOWN,   INPUT_KEY_DOWN  }, {SDLK_SPACE,     INPUT_KEY_SPACE    }, {SDLK_TAB,    INPUT_KEY_TAB   },
    {SDLK_s,      INPUT_KEY_S     }, {SDLK_ESCAPE,    INPUT_KEY_ESCAPE   }, {SDLK_q,      INPUT_KEY_Q     },
    {SDLK_PAUSE,  INPUT_KEY_PAUSE }, {SDLK_F1,        INPUT_KEY_F1       }, {SDLK_RETURN, INPUT_KEY_RETURN},
    {SDLK_BACKSPACE, INPUT_KEY_BACKSPACE}, {SDLK_z,   INPUT_KEY_Z        }, {SDLK_g,      INPUT_KEY_G     },
};
// clang-format on

// The game's code of a key, or -1 for a key it does not know.
int key_input(SDL_Keycode symbol) {
    for (const KnownKey &k : key_codes)
        if (k.symbol == symbol) return k.input;
    return -1;
}

// A key of the game's pressed or released; other keys, and a key's repeats,
// are none. Alt stands for either Alt or either Super key.
bool key_event(const SDL_KeyboardEvent &key, PlatformEvent *event) {
    if (key.repeat) return false;
    const bool down = key.type == SDL_KEYDOWN;
    int input       = key_input(key.keysym.sym);
    if (!down) {
        // Released by the key that pressed it, whatever the layout says now.
        for (int i = 0; i < INPUT_KEY_COUNT; i++)
            if (events.pressed_at[i] == key.keysym.scancode && events.pressed_at[i] != SDL_SCANCODE_UNKNOWN)
                input = i;
    }
    if (input < 0) return false;
    events.pressed_at[input] = down ? key.keysym.scancode : SDL_SCANCODE_UNKNOWN;
    event->kind              = EVENT_KEY;
    event->code              = input;
    event->value             = down ? 1 : 0;
    event->mods = ((key.keysym.mod & (KMOD_LALT | KMOD_RALT | KMOD_LGUI | KMOD_RGUI)) ? KEY_MOD_ALT : 0) |
                  ((key.keysym.mod & (KMOD_LCTRL | KMOD_RCTRL)) ? KEY_MOD_CTRL : 0);
    return true;
}

// Whether the window's minimising shows only as its loss of the focus: a
// Wayland compositor tells no program that its window was minimised or came
// back, and SDL's Wayland driver reports neither. It takes the focus from a
// window it minimises and gives it back when the window comes back.
bool minimise_shown_by_focus() {
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, "wayland") == 0;
}

// The window minimised (hidden), or come back from it (shown).
bool minimised(bool hidden, PlatformEvent *event) {
    events.minimised = hidden;
    if (hidden) events.minimise_pending = false;
    event->kind  = EVENT_ACTIVE;
    event->value = hidden ? 0 : 1;
    return true;
}

// Minimising hides the window; coming back from it shows it again. A restore
// that did not follow a minimise, and focus alone, are no events; where a
// minimise shows only as the loss of the focus, the focus lost while the
// player's minimise is awaited is the minimise, and the focus given back
// after it the window's return.
bool window_event(const SDL_WindowEvent &e, PlatformEvent *event) {
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        event->kind   = EVENT_RESIZE;
        event->width  = e.data1;
        event->height = e.data2;
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
        event->kind = EVENT_EXPOSED;
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        return minimised(true, event);
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        return events.minimised && minimised(false, event);
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return events.minimise_pending && minimise_shown_by_focus() && minimised(true, event);
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        return events.minimised && minimise_shown_by_focus() && minimised(false, event);
    default:
        return false;
    }
}

// The end of the pending events: a minimise that did not come in time
// counts as the window shown again.
bool end_of_events(PlatformEvent *event) {
    if (!events.minimise_pending || static_cast<std::int32_t>(SDL_GetTicks() - events.minimise_by) < 0)
        return false;
    events.minimise_pending = false;
    if (events.minimised) return false;
    *event       = PlatformEvent{};
    event->kind  = EVENT_ACTIVE;
    event->value = 1;
    return true;
}

} // namespace

// Asks the window manager to minimise the window. It reports the result
// later, as a window event; without one within MINIMISE_WAIT_MS the window
// counts as shown again.
int platform_iconify() {
    if (!video.window) return 0;
    events.minimise_pending = true;
    events.minimise_by      = SDL_GetTicks() + MINIMISE_WAIT_MS;
    SDL_MinimizeWindow(video.window);
    return 1;
}

void platform_pump_events() {
    calm_event_storm();
    SDL_PumpEvents();
}

// Takes SDL's events in order: the window's, the game's keys and the pad's.
int platform_next_event(PlatformEvent *event) {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        *event = PlatformEvent{};
        switch (e.type) {
        case SDL_WINDOWEVENT:
            if (window_event(e.window, event)) return 1;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (key_event(e.key, event)) return 1;
            break;
        case SDL_QUIT:
            event->kind = EVENT_CLOSE;
            return 1;
        default:
            if (pad_event(e, event)) return 1;
            break;
        }
    }
    return end_of_events(event) ? 1 : 0;
}

// Events and input: the window and program events handled once a frame,
// and the control levels the game polls.

#include "host/input.h"

#include <SDL.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "gfx/dirty.h"
#include "gfx/layout.h"
#include "gfx/panel.h"
#include "gfx/screen.h"
#include "host/media.h"
#include "host/options.h"
#include "host/sound.h"
#include "world/game.h"

float axis_x = 0.0f;
float axis_y = 0.0f;

constexpr double AXIS_SCALE = 3.051850947599719e-05; // 1 / 32767

// Pauses or resumes the game, and the audio device with it.
void set_paused(int flag) {
    paused = flag != 0 ? 1 : 0;
    pause_sound(paused);
}

// The window was minimised (and so paused) and has not come back yet.
static bool minimised = false;
// A minimise asked for with Ctrl+z that the window manager has not carried
// out yet, and the tick by which it must have: one that never happens (no
// window manager to do it) undoes the pause it set.
static bool minimise_pending     = false;
static std::uint32_t minimise_by = 0;

// The first matching key binding acts. Key repeats are not bindings' presses.
static void key_down(const SDL_KeyboardEvent &key) {
    if (key.repeat) return;
    const SDL_Keycode sym = key.keysym.sym;
    const bool alt        = (key.keysym.mod & (KMOD_LALT | KMOD_RALT | KMOD_LGUI | KMOD_RGUI)) != 0;
    const bool ctrl       = (key.keysym.mod & (KMOD_LCTRL | KMOD_RCTRL)) != 0;
    if ((sym == SDLK_RETURN && alt) || sym == SDLK_BACKSPACE) {
        toggle_fullscreen();
    } else if (sym == SDLK_g && ctrl) {
        toggle_grab();
    } else if (sym == SDLK_z && ctrl) {
        set_paused(1);
        minimise_pending = true;
        minimise_by      = SDL_GetTicks() + MINIMISE_WAIT_MS;
        minimise_window();
    } else if (sym == SDLK_PAUSE) {
        set_paused(paused == 0);
    } else if (sym == SDLK_UP || sym == SDLK_DOWN) {
        loop_sound(1, SOUND_THRUST);
    }
}

// Minimising pauses; coming back from it resumes. Focus alone changes
// nothing. A window uncovered again has lost what the display showed of it
// and is shown whole.
static void window_event(const SDL_WindowEvent &event, bool &resized, bool &exposed) {
    switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        resized = true;
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        exposed = true;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised        = true;
        minimise_pending = false;
        set_paused(1);
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (minimised) {
            minimised = false;
            set_paused(0);
        }
        break;
    default:
        break;
    }
}

// A new window size: the window's surface taken anew at the size the window
// has now, and a new layout.
static void resize() {
    take_window_surface();
    view_width  = screen->w;
    view_height = screen->h;
    layout_playfield();
    panel_full_redraw = 1;
}

// Handles every pending event, then presents what the frame changed. Of
// several resizes queued in one frame only one is carried out, at the size
// the window has by then: the older sizes are already gone.
void process_events() {
    SDL_Event event;
    bool resized = false, exposed = false;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_WINDOWEVENT:
            window_event(event.window, resized, exposed);
            break;
        case SDL_KEYDOWN:
            key_down(event.key);
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_UP || event.key.keysym.sym == SDLK_DOWN) loop_sound(1, -1);
            break;
        case SDL_KEYMAPCHANGED:
            find_key_scancodes();
            break;
        case SDL_JOYAXISMOTION: {
            const int value   = event.jaxis.value;
            const float level = value > AXIS_DEAD_ZONE || value < -AXIS_DEAD_ZONE
                                    ? static_cast<float>(value * AXIS_SCALE)
                                    : 0.0f;
            if (event.jaxis.axis == 0)
                axis_x = level;
            else if (event.jaxis.axis == 1)
                axis_y = level;
            break;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (joystick && event.jbutton.button < joystick_button_count)
                joystick_buttons[event.jbutton.button] = event.type == SDL_JOYBUTTONDOWN;
            break;
        case SDL_QUIT:
            SDL_Quit();
            std::exit(0);
        default:
            break;
        }
    }
    if (minimise_pending && static_cast<std::int32_t>(SDL_GetTicks() - minimise_by) >= 0) {
        minimise_pending = false;
        if (!minimised) set_paused(0);
    }
    if (resized)
        resize();
    else if (exposed)
        present_whole_window();
    present_frame();
}

// Sends the frame's dirty rectangles to the display, or the whole window
// when there were more than the list holds. Nothing is presented while the
// panel waits for its full redraw after a resize.
void present_frame() {
    if (!panel_full_redraw && dirty_count != 0) {
        if (dirty_overflow)
            present_whole_window();
        else
            present_rects(dirty_rects, dirty_count);
    }
    dirty_count    = 0;
    dirty_overflow = 0;
}

// The scancode of each key the controls read, found by its symbol on the
// player's keyboard layout.
enum KeySlot {
    KEY_F1,
    KEY_TAB,
    KEY_S,
    KEY_LEFT,
    KEY_RIGHT,
    KEY_DOWN,
    KEY_UP,
    KEY_SPACE,
    KEY_ESCAPE,
    KEY_Q,
    KEY_SLOTS
};

// clang-format off
constexpr SDL_Keycode key_symbols[KEY_SLOTS] = {
    SDLK_F1, SDLK_TAB, SDLK_s, SDLK_LEFT, SDLK_RIGHT, SDLK_DOWN, SDLK_UP, SDLK_SPACE, SDLK_ESCAPE, SDLK_q,
};
// clang-format on

static SDL_Scancode key_scancodes[KEY_SLOTS];
static bool key_scancodes_found = false;

void find_key_scancodes() {
    for (int i = 0; i < KEY_SLOTS; i++)
        key_scancodes[i] = SDL_GetScancodeFromKey(key_symbols[i]);
    key_scancodes_found = true;
}

// A key or button held: 1.0.
static float button_level(bool key_held, int button) {
    if (key_held) return 1.0f;
    if (button >= 0 && button < joystick_button_count && joystick_buttons[button] == 1) return 1.0f;
    return 0.0f;
}

// The level of one control, 0.0 when idle: keys and buttons give 1.0, the
// stick gives its deflection. q quits as Escape does.
float control_level(int id) {
    if (!key_scancodes_found) find_key_scancodes();
    const Uint8 *state = SDL_GetKeyboardState(nullptr);
    auto keys          = [state](KeySlot slot) { return state[key_scancodes[slot]] != 0; };
    switch (id) {
    case CTRL_NEW_GAME:
        return keys(KEY_F1) ? 1.0f : 0.0f;
    case CTRL_SHIELDS:
        return button_level(keys(KEY_TAB), shields_button);
    case CTRL_BOMB:
        return button_level(keys(KEY_S), bomb_button);
    case CTRL_FIRE:
        return button_level(keys(KEY_SPACE), fire_button);
    case CTRL_LEFT:
        return keys(KEY_LEFT) ? 1.0f : (axis_x < 0.0f ? -axis_x : 0.0f);
    case CTRL_RIGHT:
        return keys(KEY_RIGHT) ? 1.0f : (axis_x > 0.0f ? axis_x : 0.0f);
    case CTRL_REVERSE:
        return keys(KEY_DOWN) ? 1.0f : (axis_y > 0.0f ? axis_y : 0.0f);
    case CTRL_THRUST:
        return keys(KEY_UP) ? 1.0f : (axis_y < 0.0f ? -axis_y : 0.0f);
    case CTRL_QUIT:
        return keys(KEY_ESCAPE) || keys(KEY_Q) ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

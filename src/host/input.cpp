// Events and input: the window and program events handled once a frame,
// and the control levels the game polls.

#include "host/input.h"

#include <SDL.h>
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

// The controls whose key went down in the events of the latest pump. The
// game reads the keys once a frame, so a key pressed and released between
// two reads would never be seen: it counts as held for the reads up to the
// next pump, which starts the next read afresh. Filled from key-down events
// alone, so that it does not depend on how the library keeps its key state.
static bool tapped[CTRL_QUIT + 1];

// The control a key is bound to, or -1.
static int key_control(SDLKey key) {
    switch (key) {
    case SDLK_F1:
        return CTRL_NEW_GAME;
    case SDLK_TAB:
        return CTRL_SHIELDS;
    case SDLK_s:
        return CTRL_BOMB;
    case SDLK_LEFT:
        return CTRL_LEFT;
    case SDLK_RIGHT:
        return CTRL_RIGHT;
    case SDLK_DOWN:
        return CTRL_REVERSE;
    case SDLK_UP:
        return CTRL_THRUST;
    case SDLK_SPACE:
        return CTRL_FIRE;
    case SDLK_ESCAPE:
    case SDLK_q:
        return CTRL_QUIT;
    default:
        return -1;
    }
}

// Pauses or resumes the game, and the audio device with it.
void set_paused(int flag) {
    paused = flag != 0 ? 1 : 0;
    SDL_PauseAudio(paused);
}

// Between a window and full screen; full screen hides the cursor and grabs
// the input, coming back to a window undoes both.
static void toggle_fullscreen() {
    if (!(screen->flags & SDL_FULLSCREEN)) {
        SDL_ShowCursor(SDL_DISABLE);
        SDL_WM_GrabInput(SDL_GRAB_ON);
    }
    if (SDL_WM_ToggleFullScreen(screen) && !(screen->flags & SDL_FULLSCREEN)) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_WM_GrabInput(SDL_GRAB_OFF);
    }
}

// In a window, grabs or releases the input; the cursor hides while grabbed.
static void toggle_grab() {
    if (screen->flags & SDL_FULLSCREEN) return;
    if (SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_OFF) {
        if (SDL_WM_GrabInput(SDL_GRAB_ON) == SDL_GRAB_ON) SDL_ShowCursor(SDL_DISABLE);
    } else {
        if (SDL_WM_GrabInput(SDL_GRAB_OFF) == SDL_GRAB_OFF) SDL_ShowCursor(SDL_ENABLE);
    }
}

// The first matching key binding acts.
static void key_down(const SDL_keysym &key) {
    const bool alt  = (key.mod & (KMOD_LALT | KMOD_RALT | KMOD_LMETA | KMOD_RMETA)) != 0;
    const bool ctrl = (key.mod & (KMOD_LCTRL | KMOD_RCTRL)) != 0;
    if ((key.sym == SDLK_RETURN && alt) || key.sym == SDLK_BACKSPACE) {
        toggle_fullscreen();
    } else if (key.sym == SDLK_g && ctrl) {
        toggle_grab();
    } else if (key.sym == SDLK_z && ctrl) {
        set_paused(1);
        if (SDL_WM_IconifyWindow() == 0) set_paused(0);
    } else if (key.sym == SDLK_PAUSE) {
        set_paused(paused == 0);
    } else if (key.sym == SDLK_UP || key.sym == SDLK_DOWN) {
        loop_sound(1, SOUND_THRUST);
    }
}

// A new window size: a new surface and a new layout. The surface is opened
// with the mode flags chosen at start-up (the display surface does not
// report SDL_RESIZABLE) and its current full-screen state.
static void resize(int width, int height) {
    const Uint32 flags = (video_flags & ~SDL_FULLSCREEN) | (screen->flags & SDL_FULLSCREEN);
    const int bpp      = screen->format->BitsPerPixel;
    screen             = set_video_mode(width, height, bpp, flags);
    if (!screen) {
        std::fprintf(stderr, "Couldn't set %dx%d video mode: %s\n", width, height, SDL_GetError());
        std::exit(1);
    }
    clear_screen();
    view_width  = width;
    view_height = height;
    layout_playfield();
    panel_full_redraw = 1;
}

// Handles every pending event, then presents what the frame changed. Of
// several resizes queued in one frame only the newest is carried out: the
// window already has that size, while re-opening it at an older one would
// send it back to a size the player has left (and that resize would come
// back as one more event). A resize to the size the screen already has
// changes nothing.
void process_events() {
    SDL_Event event;
    bool resized     = false;
    int resize_width = 0, resize_height = 0;
    for (bool &t : tapped)
        t = false;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_ACTIVEEVENT:
            if (event.active.state == SDL_APPACTIVE) set_paused(event.active.gain == 0);
            break;
        case SDL_KEYDOWN:
            if (const int control = key_control(event.key.keysym.sym); control >= 0) tapped[control] = true;
            key_down(event.key.keysym);
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_UP || event.key.keysym.sym == SDLK_DOWN) loop_sound(1, -1);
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
        case SDL_VIDEORESIZE:
            resized       = true;
            resize_width  = event.resize.w;
            resize_height = event.resize.h;
            break;
        default:
            break;
        }
    }
    if (resized && (resize_width != screen->w || resize_height != screen->h))
        resize(resize_width, resize_height);
    present_frame();
}

// Sends the frame's dirty rectangles to the display, or the whole window
// when there were more than the list holds. Nothing is presented while the
// panel waits for its full redraw after a resize.
void present_frame() {
    if (!panel_full_redraw && dirty_count != 0) {
        if (dirty_overflow)
            SDL_UpdateRect(screen, 0, 0, 0, 0);
        else
            SDL_UpdateRects(screen, dirty_count, dirty_rects);
    }
    dirty_count    = 0;
    dirty_overflow = 0;
}

// A key or button held: 1.0.
static float button_level(bool key_held, int button) {
    if (key_held) return 1.0f;
    if (button >= 0 && button < joystick_button_count && joystick_buttons[button] == 1) return 1.0f;
    return 0.0f;
}

// The level of one control, 0.0 when idle: keys and buttons give 1.0, the
// stick gives its deflection. A key counts while it is held or when it went
// down since the latest pump began. q quits as Escape does.
float control_level(int id) {
    if (id < 0 || id > CTRL_QUIT) return 0.0f;
    const Uint8 *keys = SDL_GetKeyState(nullptr);
    const bool tap    = tapped[id];
    switch (id) {
    case CTRL_NEW_GAME:
        return keys[SDLK_F1] || tap ? 1.0f : 0.0f;
    case CTRL_SHIELDS:
        return button_level(keys[SDLK_TAB] || tap, shields_button);
    case CTRL_BOMB:
        return button_level(keys[SDLK_s] || tap, bomb_button);
    case CTRL_FIRE:
        return button_level(keys[SDLK_SPACE] || tap, fire_button);
    case CTRL_LEFT:
        return keys[SDLK_LEFT] || tap ? 1.0f : (axis_x < 0.0f ? -axis_x : 0.0f);
    case CTRL_RIGHT:
        return keys[SDLK_RIGHT] || tap ? 1.0f : (axis_x > 0.0f ? axis_x : 0.0f);
    case CTRL_REVERSE:
        return keys[SDLK_DOWN] || tap ? 1.0f : (axis_y > 0.0f ? axis_y : 0.0f);
    case CTRL_THRUST:
        return keys[SDLK_UP] || tap ? 1.0f : (axis_y < 0.0f ? -axis_y : 0.0f);
    default: // CTRL_QUIT
        return keys[SDLK_ESCAPE] || keys[SDLK_q] || tap ? 1.0f : 0.0f;
    }
}

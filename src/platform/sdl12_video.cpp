// The SDL 1.2 back end of the platform: SDL and the joystick, the window and
// its surface, presenting, the events the game acts on, the control levels
// and the clock.

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/sdl12.h"

SDL_Joystick *joystick    = nullptr;
int joystick_button_count = 0;
int *joystick_buttons     = nullptr;
float axis_x              = 0.0f;
float axis_y              = 0.0f;
Uint32 video_flags        = 0;

static SDL_Surface *window_surface = nullptr;
PlatformSettings platform_settings = {0, 0, 0, 0, 1, 2};

constexpr double AXIS_SCALE = 3.051850947599719e-05; // 1 / 32767

// The controls whose key went down in the events of the latest pump. The
// game reads the keys once a frame, so a key pressed and released between
// two reads would never be seen: it counts as held for the reads up to the
// next pump, which starts the next read afresh. Filled from key-down events
// alone, so that it does not depend on how the library keeps its key state.
static bool tapped[CTRL_COUNT];
// Set while a pump is under way: between the first platform_next_event of a
// frame's event handling and the one that finds no more events.
static bool pumping = false;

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

void platform_quit() {
    SDL_Quit();
}

// Lists the joysticks and opens the chosen one; with -l, ends the program
// after the list.
static void open_joystick() {
    const int count = SDL_NumJoysticks();
    if (count > 0 || platform_settings.list_joysticks)
        std::printf("There are %d joysticks attached\n", count);
    for (int i = 0; i < count; i++) {
        const char *name = SDL_JoystickName(i);
        std::printf("Joystick %d = %s", i, name ? name : "Unknown Joystick");
        if (!platform_settings.list_joysticks && i == platform_settings.joystick_index) {
            joystick = SDL_JoystickOpen(i);
            std::printf(joystick ? " (opened)\n" : " (failed to open)\n");
        } else {
            std::printf("\n");
        }
    }

    if (joystick) {
        joystick_button_count = SDL_JoystickNumButtons(joystick);
        if (joystick_button_count > 0) {
            joystick_buttons = static_cast<int *>(std::calloc(joystick_button_count, sizeof(int)));
            if (!joystick_buttons) {
                std::fprintf(stderr, "Couldn't allocate the joystick's button states\n");
                std::exit(1);
            }
        }
        const int buttons[3] = {platform_settings.fire_button, platform_settings.shields_button,
                                platform_settings.bomb_button};
        for (int b : buttons) {
            if (b < 0 || b >= joystick_button_count) {
                std::fprintf(stderr, "Selected joystick button out of range (0-%d)\n",
                             joystick_button_count - 1);
                std::exit(1);
            }
        }
    }
}

// The game draws every pixel itself and shows the window one to one, so the
// window is presented by SDL's software renderer: a GPU renderer adds nothing
// but its driver's threads, and without a GPU (a virtual or remote display)
// a software rasteriser then redraws the whole window for every frame, which
// costs ten times the game's own work. A renderer the player chose through
// SDL's own settings is kept.
static void prefer_software_presentation() {
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
}

int platform_start(const PlatformSettings *chosen) {
    platform_settings = *chosen;
    video_flags       = platform_settings.fullscreen
                            ? SDL_FULLSCREEN | SDL_HWSURFACE | SDL_RESIZABLE | SDL_ASYNCBLIT
                            : SDL_SWSURFACE | SDL_RESIZABLE | SDL_ASYNCBLIT;

    prefer_software_presentation();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(platform_quit);
    if (platform_settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);

    open_joystick();
    return platform_settings.list_joysticks != 0;
}

void platform_stop() {
    if (joystick) {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        std::free(joystick_buttons);
        joystick_buttons      = nullptr;
        joystick_button_count = 0;
    }
}

// SDL_SetVideoMode, or nullptr (SDL's error set) when no mode was set or
// the surface's pitch cannot hold one of its rows (a 16-bit pitch wraps
// for rows of 64 KiB and more).
static SDL_Surface *set_video_mode(int width, int height, int bpp, Uint32 flags) {
    SDL_Surface *surface = SDL_SetVideoMode(width, height, bpp, flags);
    if (surface && surface->pitch < surface->w * surface->format->BytesPerPixel) {
        SDL_SetError("a row of %d pixels does not fit the surface's pitch", surface->w);
        return nullptr;
    }
    return surface;
}

// Opens the video mode and blacks it out: the layout draws onto it as onto a
// blank one, and under X the window's pixel memory comes from the heap as it
// was left.
static SDL_Surface *set_mode(int w, int h, int bpp, Uint32 flags) {
    window_surface = set_video_mode(w, h, bpp, flags);
    if (!window_surface) {
        std::fprintf(stderr, "Couldn't set %dx%d video mode: %s\n", w, h, SDL_GetError());
        std::exit(1);
    }
    SDL_FillRect(window_surface, nullptr, SDL_MapRGB(window_surface->format, 0, 0, 0));
    return window_surface;
}

SDL_Surface *platform_open_window(int w, int h) {
    return set_mode(w, h, SDL_GetVideoInfo()->vfmt->BitsPerPixel, video_flags);
}

// The surface is opened with the mode flags chosen at start-up (the display
// surface does not report SDL_RESIZABLE) and its current full-screen state.
SDL_Surface *platform_resize_window(int w, int h) {
    const Uint32 flags = (video_flags & ~SDL_FULLSCREEN) | (window_surface->flags & SDL_FULLSCREEN);
    return set_mode(w, h, window_surface->format->BitsPerPixel, flags);
}

void platform_set_caption(const char *caption, const char *icon_title, SDL_Surface *icon) {
    SDL_WM_SetCaption(caption, icon_title);
    SDL_WM_SetIcon(icon, nullptr);
}

// Between a window and full screen; full screen hides the cursor and grabs
// the input, coming back to a window undoes both.
void platform_toggle_fullscreen() {
    if (!(window_surface->flags & SDL_FULLSCREEN)) {
        SDL_ShowCursor(SDL_DISABLE);
        SDL_WM_GrabInput(SDL_GRAB_ON);
    }
    if (SDL_WM_ToggleFullScreen(window_surface) && !(window_surface->flags & SDL_FULLSCREEN)) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_WM_GrabInput(SDL_GRAB_OFF);
    }
}

// In a window, grabs or releases the input; the cursor hides while grabbed.
void platform_toggle_grab() {
    if (window_surface->flags & SDL_FULLSCREEN) return;
    if (SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_OFF) {
        if (SDL_WM_GrabInput(SDL_GRAB_ON) == SDL_GRAB_ON) SDL_ShowCursor(SDL_DISABLE);
    } else {
        if (SDL_WM_GrabInput(SDL_GRAB_OFF) == SDL_GRAB_OFF) SDL_ShowCursor(SDL_ENABLE);
    }
}

int platform_iconify() {
    return SDL_WM_IconifyWindow() != 0;
}

// Presenting needs the window; before it opens there is nothing to show.
void platform_present_rects(const ScreenRect *rects, int count) {
    static SDL_Rect sdl_rects[PRESENT_RECTS_MAX];
    if (!window_surface) return;
    if (count > PRESENT_RECTS_MAX) count = PRESENT_RECTS_MAX;
    for (int i = 0; i < count; i++)
        sdl_rects[i] = SDL_Rect{rects[i].x, rects[i].y, rects[i].w, rects[i].h};
    SDL_UpdateRects(window_surface, count, sdl_rects);
}

void platform_present_area(int x, int y, int w, int h) {
    if (window_surface) SDL_UpdateRect(window_surface, x, y, w, h);
}

void platform_present_all() {
    if (window_surface) SDL_UpdateRect(window_surface, 0, 0, 0, 0);
}

// The first matching key binding is the event; other keys are none.
static bool key_event(const SDL_keysym &key, PlatformEvent *event) {
    const bool alt  = (key.mod & (KMOD_LALT | KMOD_RALT | KMOD_LMETA | KMOD_RMETA)) != 0;
    const bool ctrl = (key.mod & (KMOD_LCTRL | KMOD_RCTRL)) != 0;
    if ((key.sym == SDLK_RETURN && alt) || key.sym == SDLK_BACKSPACE)
        event->kind = EVENT_TOGGLE_FULLSCREEN;
    else if (key.sym == SDLK_g && ctrl)
        event->kind = EVENT_TOGGLE_GRAB;
    else if (key.sym == SDLK_z && ctrl)
        event->kind = EVENT_ICONIFY;
    else if (key.sym == SDLK_PAUSE)
        event->kind = EVENT_PAUSE_KEY;
    else if (key.sym == SDLK_UP || key.sym == SDLK_DOWN)
        event->kind = EVENT_THRUST_KEY, event->value = 1;
    else
        return false;
    return true;
}

// Takes SDL's events in order; the stick and the buttons only update the
// state the controls are read from.
int platform_next_event(PlatformEvent *event) {
    if (!pumping) {
        for (bool &t : tapped)
            t = false;
        pumping = true;
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        *event = PlatformEvent{0, 0, 0, 0};
        switch (e.type) {
        case SDL_ACTIVEEVENT:
            if (e.active.state != SDL_APPACTIVE) break;
            event->kind  = EVENT_ACTIVE;
            event->value = e.active.gain != 0;
            return 1;
        case SDL_KEYDOWN:
            if (const int control = key_control(e.key.keysym.sym); control >= 0) tapped[control] = true;
            if (key_event(e.key.keysym, event)) return 1;
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym != SDLK_UP && e.key.keysym.sym != SDLK_DOWN) break;
            event->kind  = EVENT_THRUST_KEY;
            event->value = 0;
            return 1;
        case SDL_JOYAXISMOTION: {
            const int value   = e.jaxis.value;
            const float level = value > AXIS_DEAD_ZONE || value < -AXIS_DEAD_ZONE
                                    ? static_cast<float>(value * AXIS_SCALE)
                                    : 0.0f;
            if (e.jaxis.axis == 0)
                axis_x = level;
            else if (e.jaxis.axis == 1)
                axis_y = level;
            break;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            if (joystick && e.jbutton.button < joystick_button_count)
                joystick_buttons[e.jbutton.button] = e.type == SDL_JOYBUTTONDOWN;
            break;
        case SDL_QUIT:
            event->kind = EVENT_CLOSE;
            return 1;
        case SDL_VIDEORESIZE:
            event->kind   = EVENT_RESIZE;
            event->width  = e.resize.w;
            event->height = e.resize.h;
            return 1;
        default:
            break;
        }
    }
    pumping = false;
    return 0;
}

// A key or button held: 1.0.
static float button_level(bool key_held, int button) {
    if (key_held) return 1.0f;
    if (button >= 0 && button < joystick_button_count && joystick_buttons[button] == 1) return 1.0f;
    return 0.0f;
}

// A key counts while it is held or when it went down since the latest pump
// began. q quits as Escape does.
void platform_read_controls(Controls *controls) {
    const Uint8 *keys    = SDL_GetKeyState(nullptr);
    const bool *tap      = tapped;
    float *level         = controls->level;
    level[CTRL_NEW_GAME] = keys[SDLK_F1] || tap[CTRL_NEW_GAME] ? 1.0f : 0.0f;
    level[CTRL_SHIELDS] = button_level(keys[SDLK_TAB] || tap[CTRL_SHIELDS], platform_settings.shields_button);
    level[CTRL_BOMB]    = button_level(keys[SDLK_s] || tap[CTRL_BOMB], platform_settings.bomb_button);
    level[CTRL_FIRE]    = button_level(keys[SDLK_SPACE] || tap[CTRL_FIRE], platform_settings.fire_button);
    level[CTRL_LEFT]    = keys[SDLK_LEFT] || tap[CTRL_LEFT] ? 1.0f : (axis_x < 0.0f ? -axis_x : 0.0f);
    level[CTRL_RIGHT]   = keys[SDLK_RIGHT] || tap[CTRL_RIGHT] ? 1.0f : (axis_x > 0.0f ? axis_x : 0.0f);
    level[CTRL_REVERSE] = keys[SDLK_DOWN] || tap[CTRL_REVERSE] ? 1.0f : (axis_y > 0.0f ? axis_y : 0.0f);
    level[CTRL_THRUST]  = keys[SDLK_UP] || tap[CTRL_THRUST] ? 1.0f : (axis_y < 0.0f ? -axis_y : 0.0f);
    level[CTRL_QUIT]    = keys[SDLK_ESCAPE] || keys[SDLK_q] || tap[CTRL_QUIT] ? 1.0f : 0.0f;
}

std::uint32_t platform_ticks() {
    return SDL_GetTicks();
}

void platform_delay(std::uint32_t ms) {
    SDL_Delay(ms);
}

void platform_pause_audio(int paused) {
    SDL_PauseAudio(paused);
}

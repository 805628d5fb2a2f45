// Start-up and shutdown of the media side: SDL, the joystick, the window and
// its surface, colours, bitmaps, layout, caption, icon and icon title; and
// the window operations that go straight to SDL.

#include "host/media.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/images.h"
#include "gfx/layout.h"
#include "gfx/screen.h"
#include "host/options.h"
#include "world/game.h"

SDL_Window *window        = nullptr;
SDL_Joystick *joystick    = nullptr;
int joystick_button_count = 0;
int *joystick_buttons     = nullptr;
Uint32 video_flags        = 0;

// Shuts SDL down at every exit once it has started.
void quit_hook() {
    SDL_Quit();
}

// Lists the joysticks and opens the chosen one; with -l, ends the program
// after the list.
static void open_joystick() {
    const int count = SDL_NumJoysticks();
    if (count > 0 || list_joysticks) std::printf("There are %d joysticks attached\n", count);
    for (int i = 0; i < count; i++) {
        const char *name = SDL_JoystickNameForIndex(i);
        std::printf("Joystick %d = %s", i, name ? name : "Unknown Joystick");
        if (!list_joysticks && i == joystick_index) {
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
        const int buttons[3] = {fire_button, shields_button, bomb_button};
        for (int b : buttons) {
            if (b < 0 || b >= joystick_button_count) {
                std::fprintf(stderr, "Selected joystick button out of range (0-%d)\n",
                             joystick_button_count - 1);
                std::exit(1);
            }
        }
    }

    if (list_joysticks) std::exit(0);
}

// Blacks out a surface just taken from the window: the layout draws onto it
// as onto a blank one, and under X the window's pixel memory comes from
// shared memory as it was left.
void clear_screen() {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
}

// The game draws every pixel itself and presents rectangles of the window's
// own surface, so SDL is asked to keep that surface in the display's own
// memory (X shared memory) instead of behind a GPU renderer, which without a
// GPU would redraw the whole window for every frame. A choice the player
// made through SDL's own settings is kept.
static void prefer_plain_framebuffer() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// SDL starts on an invisible driver (offscreen, dummy) when no display can
// be reached. Unless the player chose that driver, there is no one to see
// the game: that is a failure, not a run.
static void require_display() {
    if (std::getenv("SDL_VIDEODRIVER")) return;
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr, "Couldn't initialize SDL: no display available\n");
        std::exit(1);
    }
}

// The icon title, which SDL has no call for, set on the X window as both
// the old and the newer window managers read it.
static void set_icon_title(const char *title) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display *display = info.info.x11.display;
    const Window xw  = info.info.x11.window;
    char *names[]    = {const_cast<char *>(title)};
    XTextProperty text;
    if (XStringListToTextProperty(names, 1, &text)) {
        XSetWMIconName(display, xw, &text);
        XFree(text.value);
    }
    const Atom net_icon_name = XInternAtom(display, "_NET_WM_ICON_NAME", False);
    const Atom utf8          = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, xw, net_icon_name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title), static_cast<int>(std::strlen(title)));
    XFlush(display);
}

[[noreturn]] static void window_failed(int w, int h) {
    std::fprintf(stderr, "Couldn't set %dx%d video mode: %s\n", w, h, SDL_GetError());
    std::exit(1);
}

void take_window_surface() {
    screen = SDL_GetWindowSurface(window);
    if (!screen) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        window_failed(w, h);
    }
    clear_screen();
}

void open_window(int w, int h) {
    if (!window) {
        window = SDL_CreateWindow("Mirovast 1.3.4", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                  video_flags);
        if (!window) window_failed(w, h);
    } else {
        SDL_SetWindowSize(window, w, h);
    }
    screen = SDL_GetWindowSurface(window);
    if (!screen) window_failed(w, h);
    clear_screen();
}

void start_media(const int table[16][3]) {
    video_flags = fullscreen ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_RESIZABLE;

    prefer_plain_framebuffer();
    // The audio side starts with the sound (init_sound): with sound off, SDL's
    // watcher thread for audio devices would cost more than a frame's drawing.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(quit_hook);
    require_display();
    if (fullscreen) SDL_ShowCursor(SDL_DISABLE);

    open_joystick();

    if (geometry_width != 0) {
        view_width  = geometry_width;
        view_height = geometry_height;
    }
    open_window(view_width, view_height);
    put_pixel = pixel_writer_for(screen->format->BytesPerPixel);
    if (!put_pixel) {
        std::fprintf(stderr, "Unknown video bytes-per-pixel!\n");
        std::exit(1);
    }

    setup_colours(table);
    load_bitmaps();
    // Full screen lays out the screen's own size, not the size asked for.
    view_width  = screen->w;
    view_height = screen->h;
    layout_playfield();
    SDL_SetWindowIcon(window, bitmaps[BMP_ICON]);
    set_icon_title(GAME_NAME);
}

void stop_media() {
    free_bitmaps();
    release_colours();
    if (joystick) {
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        std::free(joystick_buttons);
        joystick_buttons      = nullptr;
        joystick_button_count = 0;
    }
}

void present_rects(const SDL_Rect *rects, int count) {
    if (window && count > 0) SDL_UpdateWindowSurfaceRects(window, rects, count);
}

void present_whole_window() {
    if (window) SDL_UpdateWindowSurface(window);
}

int window_is_fullscreen() {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

// Between a window and full screen at the screen's own size (the resize
// that follows lays the picture out anew, sharp and square). Full screen
// hides the cursor and grabs the input; coming back to a window undoes both.
// A failed switch undoes nothing.
void toggle_fullscreen() {
    const bool full = window_is_fullscreen();
    if (!full) {
        SDL_ShowCursor(SDL_DISABLE);
        SDL_SetWindowGrab(window, SDL_TRUE);
    }
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && full) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_SetWindowGrab(window, SDL_FALSE);
    }
}

int input_grabbed() {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MOUSE_GRABBED) != 0;
}

// In a window, grabs or releases the input; the cursor hides while grabbed.
// (SDL holds the grab asked for and applies it whenever the window has the
// focus.)
void toggle_grab() {
    if (window_is_fullscreen()) return;
    const bool on = !input_grabbed();
    SDL_SetWindowGrab(window, on ? SDL_TRUE : SDL_FALSE);
    if ((input_grabbed() != 0) == on) SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
}

// Asks the window manager to minimise the window; it reports the result
// later, as a window event.
void minimise_window() {
    SDL_MinimizeWindow(window);
}

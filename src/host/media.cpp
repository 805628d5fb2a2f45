// Start-up and shutdown of the media side: SDL, the joystick, the window in
// the desktop's depth, colours, bitmaps, layout, caption and icon.

#include "host/media.h"

#include <cstdio>
#include <cstdlib>

#include "gfx/images.h"
#include "gfx/layout.h"
#include "gfx/screen.h"
#include "host/options.h"
#include "world/game.h"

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
        const char *name = SDL_JoystickName(i);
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

    if (list_joysticks) exit_after_output(0);
}

SDL_Surface *set_video_mode(int width, int height, int bpp, Uint32 flags) {
    SDL_Surface *surface = SDL_SetVideoMode(width, height, bpp, flags);
    if (surface && surface->pitch < surface->w * surface->format->BytesPerPixel) {
        SDL_SetError("a row of %d pixels does not fit the surface's pitch", surface->w);
        return nullptr;
    }
    return surface;
}

// Blacks out a surface SDL_SetVideoMode has just opened: the layout draws
// onto it as onto a blank one, and under X the window's pixel memory comes
// from the heap as it was left.
void clear_screen() {
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 0, 0, 0));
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

void start_media(const int table[16][3]) {
    video_flags = fullscreen ? SDL_FULLSCREEN | SDL_HWSURFACE | SDL_RESIZABLE | SDL_ASYNCBLIT
                             : SDL_SWSURFACE | SDL_RESIZABLE | SDL_ASYNCBLIT;

    prefer_software_presentation();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO | SDL_INIT_JOYSTICK) < 0) {
        std::fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(quit_hook);
    if (fullscreen) SDL_ShowCursor(SDL_DISABLE);

    open_joystick();

    if (geometry_width != 0) {
        view_width  = geometry_width;
        view_height = geometry_height;
    }
    const int bpp = SDL_GetVideoInfo()->vfmt->BitsPerPixel;
    screen        = set_video_mode(view_width, view_height, bpp, video_flags);
    if (!screen) {
        std::fprintf(stderr, "Couldn't set %dx%d video mode: %s\n", view_width, view_height, SDL_GetError());
        std::exit(1);
    }
    clear_screen();
    put_pixel = pixel_writer_for(screen->format->BytesPerPixel);
    if (!put_pixel) {
        std::fprintf(stderr, "Unknown video bytes-per-pixel!\n");
        std::exit(1);
    }

    setup_colours(table);
    load_bitmaps();
    layout_playfield();
    SDL_WM_SetCaption("Mirovast 1.3.4", GAME_NAME);
    SDL_WM_SetIcon(bitmaps[BMP_ICON], nullptr);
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

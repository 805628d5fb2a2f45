// The SDL2 back end's start-up and shutdown: SDL's video and game
// controller support, the exit hook, the display required, and the pads'
// layouts.

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"
#include "platform/sdl2.h"

namespace sdl2 {

PlatformSettings settings;

const char *error_or(const char *reason) {
    const char *text = SDL_GetError();
    return text && text[0] != '\0' ? text : reason;
}

} // namespace sdl2

using namespace sdl2;

void platform_quit() {
    if (!display_lost()) SDL_Quit();
}

// The game draws every pixel itself and presents rectangles of the window's
// own surface, so under X SDL is asked to keep that surface in the display's
// own memory (X shared memory) instead of behind a GPU renderer, which
// without a GPU would redraw the whole window for every frame. Other drivers
// (Wayland's) have no such surface and keep SDL's own choice, a texture
// behind the window. SDL reads the hint when the window's surface is first
// asked for, once the driver is known; a choice the player made through
// SDL's own settings is kept.
static void prefer_plain_framebuffer() {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// SDL starts on an invisible driver (offscreen, dummy) when no display can
// be reached. Unless the player chose that driver, there is no one to see
// the game: that is a failure, not a run. An empty choice, which SDL takes
// for none, is none here too.
static void require_display() {
    const char *chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && chosen[0] != '\0') return;
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr, "Couldn't initialize SDL: no display available\n");
        std::exit(1);
    }
}

// Whether a Wayland display could be reached at all, by the rule of the
// Wayland client library: a socket handed over, or a display named by an
// absolute path, or one in an absolute runtime directory.
static bool wayland_reachable() {
    const char *socket  = std::getenv("WAYLAND_SOCKET");
    const char *display = std::getenv("WAYLAND_DISPLAY");
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    return socket || (display && display[0] == '/') || (runtime && runtime[0] == '/');
}

// With no display to be reached at all, SDL still tries its Wayland driver,
// whose library then prints a complaint of its own about the runtime
// directory before the game can say what is wrong. Where no Wayland display
// can be reached, and the player chose no driver, SDL is handed its own list
// of drivers without that one, in its own order; what SDL then finds, or
// the game's line when it finds nothing to show, is as before.
static void skip_unreachable_wayland() {
    static char drivers[256];
    const char *chosen = std::getenv("SDL_VIDEODRIVER");
    if ((chosen && chosen[0] != '\0') || wayland_reachable()) return;
    std::size_t used = 0;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); i++) {
        const char *name = SDL_GetVideoDriver(i);
        if (!name || std::strcmp(name, "wayland") == 0) continue;
        const std::size_t length = std::strlen(name);
        if (used + length + 2 > sizeof drivers) return; // a list SDL cannot be given whole: leave its own
        if (used > 0) drivers[used++] = ',';
        std::memcpy(drivers + used, name, length + 1);
        used += length;
    }
    // Over an empty SDL_VIDEODRIVER, which SDL reads before a hint of its own.
    if (used > 0) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers, SDL_HINT_OVERRIDE);
}

void platform_start(const PlatformSettings *chosen) {
    settings = *chosen;
    skip_unreachable_wayland();
    // The audio side starts with the sound (init_sound): with sound off, SDL's
    // watcher thread for audio devices would cost more than a frame's drawing.
    // The game controller side brings the joysticks with it.
    SDL_ClearError();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) < 0) {
        std::fprintf(stderr, "Couldn't initialize SDL: %s\n", error_or("no video driver started"));
        std::exit(1);
    }
    std::atexit(platform_quit);
    require_display();
    prefer_plain_framebuffer();
    handle_display_loss();
    if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);
    load_pad_mappings();
    // Start-up decides about every pad there is now; only pads plugged in
    // from now on are news.
    SDL_FlushEvent(SDL_JOYDEVICEADDED);
}

void platform_stop() {
    close_pad();
    release_pad_mappings();
}

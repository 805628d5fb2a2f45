// SDL 2's virtual joysticks, looked up at run time in the SDL 2 library that
// the SDL 1.2 compatibility layer itself runs on.
#include "support/virtual_joystick.h"

#include <dlfcn.h>

#include <cstdlib>

namespace {

constexpr unsigned SDL2_INIT_JOYSTICK           = 0x200;
constexpr int SDL2_JOYSTICK_TYPE_GAMECONTROLLER = 1;
constexpr int MAX_VIRTUAL                       = 4;

struct Sdl2 {
    int (*init_subsystem)(unsigned)               = nullptr;
    int (*attach)(int, int, int, int)             = nullptr;
    void *(*open)(int)                            = nullptr;
    int (*set_button)(void *, int, unsigned char) = nullptr;
    int (*set_axis)(void *, int, short)           = nullptr;
};

Sdl2 sdl2;
void *opened[MAX_VIRTUAL];

bool load() {
    if (sdl2.attach) return true;
    void *library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!library) return false;
    sdl2.init_subsystem = reinterpret_cast<int (*)(unsigned)>(dlsym(library, "SDL_InitSubSystem"));
    sdl2.attach = reinterpret_cast<int (*)(int, int, int, int)>(dlsym(library, "SDL_JoystickAttachVirtual"));
    sdl2.open   = reinterpret_cast<void *(*)(int)>(dlsym(library, "SDL_JoystickOpen"));
    sdl2.set_button =
        reinterpret_cast<int (*)(void *, int, unsigned char)>(dlsym(library, "SDL_JoystickSetVirtualButton"));
    sdl2.set_axis =
        reinterpret_cast<int (*)(void *, int, short)>(dlsym(library, "SDL_JoystickSetVirtualAxis"));
    return sdl2.init_subsystem && sdl2.attach && sdl2.open && sdl2.set_button && sdl2.set_axis;
}

} // namespace

bool attach_virtual_joysticks(const int *button_counts, int count) {
    // Without a focused window SDL 2 would drop every joystick event.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    if (count > MAX_VIRTUAL || !load() || sdl2.init_subsystem(SDL2_INIT_JOYSTICK) != 0) return false;
    for (int i = 0; i < count; i++) {
        const int index = sdl2.attach(SDL2_JOYSTICK_TYPE_GAMECONTROLLER, 2, button_counts[i], 0);
        if (index < 0) return false;
        opened[i] = sdl2.open(index);
        if (!opened[i]) return false;
    }
    return true;
}

bool set_virtual_button(int index, int button, bool down) {
    return index >= 0 && index < MAX_VIRTUAL && opened[index] &&
           sdl2.set_button(opened[index], button, down ? 1 : 0) == 0;
}

bool set_virtual_axis(int index, int axis, std::int16_t value) {
    return index >= 0 && index < MAX_VIRTUAL && opened[index] &&
           sdl2.set_axis(opened[index], axis, value) == 0;
}

// SDL's own virtual joysticks, attached and moved as a real device would be.
#include "support/virtual_joystick.h"

#include <SDL.h>

#include <cstdlib>

namespace {

constexpr int MAX_VIRTUAL = 4;
SDL_Joystick *opened[MAX_VIRTUAL];

} // namespace

bool attach_virtual_joysticks(const int *button_counts, int count) {
    // Without a focused window SDL would drop every joystick event.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    if (count > MAX_VIRTUAL || SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    for (int i = 0; i < count; i++) {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, button_counts[i], 0);
        if (index < 0) return false;
        opened[i] = SDL_JoystickOpen(index);
        if (!opened[i]) return false;
    }
    return true;
}

bool set_virtual_button(int index, int button, bool down) {
    return index >= 0 && index < MAX_VIRTUAL && opened[index] &&
           SDL_JoystickSetVirtualButton(opened[index], button, down ? 1 : 0) == 0;
}

bool set_virtual_axis(int index, int axis, std::int16_t value) {
    return index >= 0 && index < MAX_VIRTUAL && opened[index] &&
           SDL_JoystickSetVirtualAxis(opened[index], axis, value) == 0;
}

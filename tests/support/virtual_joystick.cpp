// SDL's own virtual joysticks, attached, moved and detached as a real device
// would be.
#include "support/virtual_joystick.h"

#include <SDL.h>

#include <cstdlib>

namespace {

constexpr int MAX_VIRTUAL = 4;
// The test's own handle on each virtual pad, by slot; nullptr for a free slot.
SDL_Joystick *opened[MAX_VIRTUAL];

bool valid_slot(int slot) {
    return slot >= 0 && slot < MAX_VIRTUAL && opened[slot];
}

// Attaches a virtual pad into a free slot and opens the test's handle on it.
int attach(SDL_JoystickType type, int buttons) {
    int slot = 0;
    while (slot < MAX_VIRTUAL && opened[slot])
        slot++;
    if (slot == MAX_VIRTUAL) return -1;
    const int index = SDL_JoystickAttachVirtual(type, 2, buttons, 0);
    if (index < 0) return -1;
    opened[slot] = SDL_JoystickOpen(index);
    return opened[slot] ? slot : -1;
}

} // namespace

bool attach_virtual_joysticks(const int *button_counts, int count) {
    // Without a focused window SDL would drop every joystick event.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    if (count > MAX_VIRTUAL || SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
    for (int i = 0; i < count; i++)
        if (attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, button_counts[i]) != i) return false;
    return true;
}

int plug_in_virtual_pad(VirtualPadKind kind, int buttons) {
    return attach(kind == VIRTUAL_MAPPED ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN,
                  buttons);
}

bool unplug_virtual_pad(int slot) {
    if (!valid_slot(slot)) return false;
    const SDL_JoystickID id = SDL_JoystickInstanceID(opened[slot]);
    for (int i = 0; i < SDL_NumJoysticks(); i++) {
        if (SDL_JoystickGetDeviceInstanceID(i) != id) continue;
        const bool detached = SDL_JoystickDetachVirtual(i) == 0;
        SDL_JoystickClose(opened[slot]);
        opened[slot] = nullptr;
        return detached;
    }
    return false;
}

int virtual_pad_instance(int slot) {
    return valid_slot(slot) ? SDL_JoystickInstanceID(opened[slot]) : -1;
}

bool set_virtual_button(int index, int button, bool down) {
    return valid_slot(index) && SDL_JoystickSetVirtualButton(opened[index], button, down ? 1 : 0) == 0;
}

bool set_virtual_axis(int index, int axis, std::int16_t value) {
    return valid_slot(index) && SDL_JoystickSetVirtualAxis(opened[index], axis, value) == 0;
}

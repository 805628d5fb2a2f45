// The SDL2 back end's pad: a game controller where SDL knows its layout,
// else a plain joystick; the player's own layouts; the pads start-up sees;
// and the open pad's events, with pads plugged in and out.

#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/datafile.h"
#include "platform/platform.h"
#include "platform/sdl2.h"

// The game's pad button ids are SDL's game controller button ids.
constexpr bool same_button(PadButton ours, SDL_GameControllerButton sdl) {
    return static_cast<int>(ours) == static_cast<int>(sdl);
}
static_assert(same_button(PAD_BUTTON_A, SDL_CONTROLLER_BUTTON_A) &&
              same_button(PAD_BUTTON_BACK, SDL_CONTROLLER_BUTTON_BACK) &&
              same_button(PAD_BUTTON_LEFT_SHOULDER, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) &&
              same_button(PAD_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_UP) &&
              same_button(PAD_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) &&
              same_button(PAD_BUTTON_TOUCHPAD, SDL_CONTROLLER_BUTTON_TOUCHPAD) &&
              same_button(PAD_BUTTON_COUNT, SDL_CONTROLLER_BUTTON_MAX));

namespace sdl2 {
PadState pad;
PadMappings mappings;
} // namespace sdl2

using namespace sdl2;

namespace {

// The player's own pad layouts, in SDL's text format, for pads SDL does not
// know: looked for as the data files are. Layouts SDL_GAMECONTROLLERCONFIG
// gives win over the file's.
constexpr char PAD_MAPPINGS_FILE[] = "gamecontrollerdb.txt";
// The largest mapping file read (the collected mappings of many pads fit in a
// few hundred kilobytes).
constexpr std::size_t PAD_MAPPINGS_FILE_MAX = 1u << 24;

// The value of a hexadecimal digit, or -1.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The pad a mapping line is for: the GUID of 32 hexadecimal digits and the
// comma it starts with; false for a line that starts otherwise.
bool line_guid(const char *line, std::size_t length, SDL_JoystickGUID *guid) {
    if (length < 33 || line[32] != ',') return false;
    for (int i = 0; i < 16; i++) {
        const int high = hex_digit(line[2 * i]), low = hex_digit(line[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        guid->data[i] = static_cast<Uint8>(high << 4 | low);
    }
    return true;
}

// Whether a mapping line names this platform, as SDL requires of a file's.
bool line_for_this_platform(const char *line, std::size_t length) {
    char field[64];
    const int n = SDL_snprintf(field, sizeof field, "platform:%s,", SDL_GetPlatform());
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof field || static_cast<std::size_t>(n) > length)
        return false;
    for (std::size_t at = 0; at + static_cast<std::size_t>(n) <= length; at++)
        if (SDL_strncasecmp(line + at, field, static_cast<std::size_t>(n)) == 0) return true;
    return false;
}

// Whether a line's GUID may be the pad's: SDL matches a layout to a pad with
// or without the name's checksum (bytes 2 and 3) and the version (bytes 12
// and 13), so those count for nothing here; a line handed over that SDL
// then does not match costs nothing.
bool same_pad(const SDL_JoystickGUID &line, const SDL_JoystickGUID &device) {
    for (int i = 0; i < 16; i++)
        if (i != 2 && i != 3 && i != 12 && i != 13 && line.data[i] != device.data[i]) return false;
    return true;
}

// Hands SDL the kept layouts of one pad, in the file's order, so that a
// later line for it wins as it would in SDL's own reading of the file. SDL
// adds each layout to a list it searches whole for every one it adds, so
// handing it a file of many thousand lines would take minutes: it is
// handed only the lines of the pads there are.
void add_mappings_for(const SDL_JoystickGUID &device) {
    std::size_t at = 0;
    while (at < mappings.size) {
        const char *line         = mappings.lines + at;
        const char *end          = static_cast<const char *>(std::memchr(line, '\n', mappings.size - at));
        const std::size_t length = end ? static_cast<std::size_t>(end - line) : mappings.size - at;
        SDL_JoystickGUID guid;
        if (line_guid(line, length, &guid) && same_pad(guid, device)) {
            SDL_RWops *source = SDL_RWFromConstMem(line, static_cast<int>(length));
            if (source) SDL_GameControllerAddMappingsFromRW(source, 1);
        }
        at += length + 1;
    }
}

// Keeps the lines of one mapping file that name a pad and this platform,
// and hands SDL those of the pads attached now; lines SDL cannot read are
// passed over, and a file without one usable line counts as none.
void *keep_pad_mappings(const std::uint8_t *bytes, std::size_t size, void *) {
    char *kept = static_cast<char *>(std::malloc(size > 0 ? size : 1));
    if (!kept) return nullptr;
    const char *text = reinterpret_cast<const char *>(bytes);
    std::size_t at = 0, used = 0;
    while (at < size) {
        const char *end        = static_cast<const char *>(std::memchr(text + at, '\n', size - at));
        std::size_t length     = end ? static_cast<std::size_t>(end - (text + at)) : size - at;
        const std::size_t next = at + length + 1;
        if (length > 0 && text[at + length - 1] == '\r') length--;
        SDL_JoystickGUID guid;
        if (line_guid(text + at, length, &guid) && line_for_this_platform(text + at, length)) {
            std::memcpy(kept + used, text + at, length);
            used += length;
            kept[used++] = '\n';
        }
        at = next;
    }
    if (used == 0) {
        std::free(kept);
        return nullptr;
    }
    mappings = PadMappings{kept, used};
    for (int i = 0; i < SDL_NumJoysticks(); i++)
        add_mappings_for(SDL_JoystickGetDeviceGUID(i));
    return kept;
}

// Opens the pad at a device index: as a game controller when SDL has a
// layout for it, so that its buttons come by their place on the standard
// layout, else as a plain joystick. Returns whether it opened. The button
// ids of a mapped pad range over all of SDL's controller buttons.
bool open_pad(int index) {
    if (SDL_IsGameController(index)) {
        pad.controller   = SDL_GameControllerOpen(index);
        pad.joystick     = pad.controller ? SDL_GameControllerGetJoystick(pad.controller) : nullptr;
        pad.button_count = SDL_CONTROLLER_BUTTON_MAX;
    } else {
        pad.joystick     = SDL_JoystickOpen(index);
        pad.button_count = pad.joystick ? SDL_JoystickNumButtons(pad.joystick) : 0;
    }
    if (!pad.joystick) {
        pad = PadState{};
        return false;
    }
    pad.instance = SDL_JoystickInstanceID(pad.joystick);
    return true;
}

// A pad plugged in at a device index is opened when none is open, unless
// the player chose another index; nothing is printed.
void pad_plugged_in(int index) {
    if (pad.joystick) return;
    if (settings.joystick_index_given && index != settings.joystick_index) return;
    add_mappings_for(SDL_JoystickGetDeviceGUID(index));
    open_pad(index);
}

} // namespace

namespace sdl2 {

void load_pad_mappings() {
    release_pad_mappings();
    open_data_file(PAD_MAPPINGS_FILE, PAD_MAPPINGS_FILE_MAX, keep_pad_mappings, nullptr);
}

void release_pad_mappings() {
    std::free(mappings.lines);
    mappings = PadMappings{};
}

void close_pad() {
    if (pad.controller)
        SDL_GameControllerClose(pad.controller);
    else if (pad.joystick)
        SDL_JoystickClose(pad.joystick);
    pad = PadState{};
}

// The open pad's events: a mapped pad's by its controller's buttons and left
// stick, an unmapped joystick's by its own buttons and axes 0 and 1. Events
// of any other joystick, and a mapped pad's raw joystick events, are none,
// so that nothing counts twice.
bool pad_event(const SDL_Event &e, PlatformEvent *event) {
    switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (!pad.controller || e.cbutton.which != pad.instance) return false;
        event->kind  = EVENT_PAD_BUTTON;
        event->code  = e.cbutton.button;
        event->value = e.type == SDL_CONTROLLERBUTTONDOWN;
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (!pad.controller || e.caxis.which != pad.instance) return false;
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
            return false;
        event->kind  = EVENT_PAD_AXIS;
        event->code  = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PAD_STICK_X : PAD_STICK_Y;
        event->value = e.caxis.value;
        return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (!pad.joystick || pad.controller || e.jbutton.which != pad.instance) return false;
        event->kind  = EVENT_JOY_BUTTON;
        event->code  = e.jbutton.button;
        event->value = e.type == SDL_JOYBUTTONDOWN;
        return true;
    case SDL_JOYAXISMOTION:
        if (!pad.joystick || pad.controller || e.jaxis.which != pad.instance) return false;
        if (e.jaxis.axis != PAD_STICK_X && e.jaxis.axis != PAD_STICK_Y) return false;
        event->kind  = EVENT_PAD_AXIS;
        event->code  = e.jaxis.axis;
        event->value = e.jaxis.value;
        return true;
    case SDL_JOYDEVICEADDED:
        pad_plugged_in(e.jdevice.which);
        return false;
    case SDL_JOYDEVICEREMOVED:
        if (!pad.joystick || e.jdevice.which != pad.instance) return false;
        close_pad();
        event->kind = EVENT_PAD_GONE;
        return true;
    default:
        return false;
    }
}

} // namespace sdl2

int platform_pad_count() {
    return SDL_NumJoysticks();
}

const char *platform_pad_name(int index) {
    return SDL_JoystickNameForIndex(index);
}

int platform_open_pad(int index) {
    return open_pad(index) ? 1 : 0;
}

int platform_pad_button_range() {
    return pad.button_count;
}

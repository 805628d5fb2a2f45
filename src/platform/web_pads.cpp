// The web back end's gamepad: the browser's pad as the game's joystick, by
// the standard layout where the browser knows the pad's, by its own button
// numbers otherwise. The browser reports a pad only after one of its
// buttons was pressed on the page, so the chosen pad is read whenever it is
// connected.

#include "platform/web_backend.h"

#include <cstdint>

#include "platform/web_js.h"

namespace {

constexpr int PAD_BUTTONS = 32;
constexpr int PAD_AXES    = 2;

// The buttons of the Gamepad API's standard layout as the game's pad
// buttons, by their place in it; its triggers (6 and 7) count for nothing,
// as a mapped pad's triggers do on the desktop.
// clang-format off
constexpr int standard_pad_buttons[] = {
    PAD_BUTTON_A,             PAD_BUTTON_B,              PAD_BUTTON_X,          PAD_BUTTON_Y,
    PAD_BUTTON_LEFT_SHOULDER, PAD_BUTTON_RIGHT_SHOULDER, -1,                    -1,
    PAD_BUTTON_BACK,          PAD_BUTTON_START,          PAD_BUTTON_LEFT_STICK, PAD_BUTTON_RIGHT_STICK,
    PAD_DPAD_UP,              PAD_DPAD_DOWN,             PAD_DPAD_LEFT,         PAD_DPAD_RIGHT,
    PAD_BUTTON_GUIDE,
};
// clang-format on
constexpr int STANDARD_BUTTONS = sizeof standard_pad_buttons / sizeof standard_pad_buttons[0];

// The gamepad as the latest pump read it, and as it was reported: a pump
// reports what changed since, button by button and axis by axis.
struct PadState {
    int index;                        // the pad read: the index-th connected one
    bool opened;                      // start-up found it there
    int buttons;                      // its number of buttons, at most PAD_BUTTONS
    bool standard, reported_standard; // it has the standard layout, as read and as reported
    std::uint8_t held[PAD_BUTTONS], reported_held[PAD_BUTTONS];
    std::int32_t axes[PAD_AXES], reported_axes[PAD_AXES];
};

PadState pad = {};

} // namespace

void web_pads_start(int index) {
    pad       = PadState{};
    pad.index = index;
    web_pads_read();
    pad.reported_standard = pad.standard;
    for (int b = 0; b < PAD_BUTTONS; b++)
        pad.reported_held[b] = pad.held[b];
    for (int a = 0; a < PAD_AXES; a++)
        pad.reported_axes[a] = pad.axes[a];
}

void web_pads_read() {
    pad.axes[0] = pad.axes[1] = 0;
    const int buttons         = web_gamepad_read(pad.index, pad.axes, PAD_AXES, pad.held, PAD_BUTTONS);
    pad.buttons               = buttons < 0 ? 0 : (buttons < PAD_BUTTONS ? buttons : PAD_BUTTONS);
    pad.standard              = buttons >= 0 && web_gamepad_standard(pad.index);
    if (buttons < 0)
        for (std::uint8_t &b : pad.held)
            b = 0;
}

// A standard pad's buttons by their PadButton ids, another pad's by number.
// A pad of the other kind in its place first lets go of everything.
bool web_pads_next_event(PlatformEvent *event) {
    if (pad.standard != pad.reported_standard) {
        pad.reported_standard = pad.standard;
        for (std::uint8_t &b : pad.reported_held)
            b = 0;
        for (std::int32_t &a : pad.reported_axes)
            a = 0;
        event->kind = EVENT_PAD_GONE;
        return true;
    }
    for (int b = 0; b < PAD_BUTTONS; b++) {
        if (pad.held[b] == pad.reported_held[b]) continue;
        pad.reported_held[b] = pad.held[b];
        const int id         = b < STANDARD_BUTTONS ? standard_pad_buttons[b] : -1;
        if (pad.standard && id < 0) continue;
        event->kind  = pad.standard ? EVENT_PAD_BUTTON : EVENT_JOY_BUTTON;
        event->code  = pad.standard ? id : b;
        event->value = pad.held[b];
        return true;
    }
    for (int a = 0; a < PAD_AXES; a++) {
        if (pad.axes[a] == pad.reported_axes[a]) continue;
        pad.reported_axes[a] = pad.axes[a];
        event->kind          = EVENT_PAD_AXIS;
        event->code          = a;
        event->value         = pad.axes[a];
        return true;
    }
    return false;
}

int platform_pad_count() {
    return web_gamepad_count();
}

const char *platform_pad_name(int index) {
    static char name[128];
    return web_gamepad_name(index, name, sizeof name) && name[0] ? name : nullptr;
}

// The chosen pad is the one read whenever it is there: opening it only
// says it is there now.
int platform_open_pad(int index) {
    pad.opened = index >= 0 && index < web_gamepad_count();
    return pad.opened ? 1 : 0;
}

// A standard pad's ids range over all the game's pad buttons, as a mapped
// pad's on the desktop.
int platform_pad_button_range() {
    if (!pad.opened) return 0;
    web_pads_read();
    return pad.standard ? PAD_BUTTON_COUNT : pad.buttons;
}

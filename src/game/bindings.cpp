// The binding table: which raw input counts for which control, and which key
// asks for which of the window's actions, with the held state and the taps
// they are read from (one command record built per frame from the input).

#include "game/bindings.h"

#include "game/options.h"

InputState inputs;

namespace {

constexpr double AXIS_SCALE = 3.051850947599719e-05; // 1 / 32767

// The fixed bindings of the controls: the keys (q quits as Escape does) and
// a mapped pad's d-pad, which turns and thrusts as the cursor keys do. The
// pad's other buttons are bound by the options (bound_control).
struct InputBinding {
    int input;
    int control;
};

// clang-format off
constexpr InputBinding input_bindings[] = {
    {INPUT_KEY_F1,                     CTRL_NEW_GAME},
    {INPUT_KEY_TAB,                    CTRL_SHIELDS },
    {INPUT_KEY_S,                      CTRL_BOMB    },
    {INPUT_KEY_LEFT,                   CTRL_LEFT    },
    {INPUT_KEY_RIGHT,                  CTRL_RIGHT   },
    {INPUT_KEY_DOWN,                   CTRL_REVERSE },
    {INPUT_KEY_UP,                     CTRL_THRUST  },
    {INPUT_KEY_SPACE,                  CTRL_FIRE    },
    {INPUT_KEY_ESCAPE,                 CTRL_QUIT    },
    {INPUT_KEY_Q,                      CTRL_QUIT    },
    {INPUT_PAD_BUTTON + PAD_DPAD_LEFT,  CTRL_LEFT    },
    {INPUT_PAD_BUTTON + PAD_DPAD_RIGHT, CTRL_RIGHT   },
    {INPUT_PAD_BUTTON + PAD_DPAD_DOWN,  CTRL_REVERSE },
    {INPUT_PAD_BUTTON + PAD_DPAD_UP,    CTRL_THRUST  },
    {INPUT_TOUCH_LEFT,                 CTRL_LEFT    },
    {INPUT_TOUCH_RIGHT,                CTRL_RIGHT   },
    {INPUT_TOUCH_THRUST,               CTRL_THRUST  },
    {INPUT_TOUCH_REVERSE,              CTRL_REVERSE },
    {INPUT_TOUCH_FIRE,                 CTRL_FIRE    },
    {INPUT_TOUCH_SHIELDS,              CTRL_SHIELDS },
    {INPUT_TOUCH_BOMB,                 CTRL_BOMB    },
    {INPUT_TOUCH_NEW_GAME,             CTRL_NEW_GAME},
};

// The window keys, tested in this order on a press; the first whose key and
// modifiers match acts. mods: the modifier bits of which one must be held
// (0: none needed).
struct KeyActionBinding {
    int input;
    int mods;
    int action;
};

constexpr KeyActionBinding press_actions[] = {
    {INPUT_KEY_RETURN,    KEY_MOD_ALT,  ACTION_FULLSCREEN},
    {INPUT_KEY_BACKSPACE, 0,            ACTION_FULLSCREEN},
    {INPUT_KEY_G,         KEY_MOD_CTRL, ACTION_GRAB      },
    {INPUT_KEY_Z,         KEY_MOD_CTRL, ACTION_ICONIFY   },
    {INPUT_KEY_PAUSE,     0,            ACTION_PAUSE     },
    {INPUT_KEY_UP,        0,            ACTION_THRUST_ON },
    {INPUT_KEY_DOWN,      0,            ACTION_THRUST_ON },
    {INPUT_TOUCH_PAUSE,   0,            ACTION_PAUSE     },
    {INPUT_TOUCH_THRUST,  0,            ACTION_THRUST_ON },
    {INPUT_TOUCH_REVERSE, 0,            ACTION_THRUST_ON },
};

// On a release; the full-screen button acts when the finger is lifted from
// it, since browsers let a page go full screen from the end of a touch.
constexpr KeyActionBinding release_actions[] = {
    {INPUT_KEY_UP,           0,              ACTION_THRUST_OFF},
    {INPUT_KEY_DOWN,         0,              ACTION_THRUST_OFF},
    {INPUT_TOUCH_THRUST,     0,              ACTION_THRUST_OFF},
    {INPUT_TOUCH_REVERSE,    0,              ACTION_THRUST_OFF},
    {INPUT_TOUCH_FULLSCREEN, KEY_MOD_LIFTED, ACTION_FULLSCREEN},
};
// clang-format on

bool valid_input(int input) {
    return input >= 0 && input < INPUT_COUNT;
}

// An input counts while it is held, and for the pump in which it went down.
bool counts(int input) {
    return valid_input(input) && (inputs.held[input] || inputs.tapped[input]);
}

// The inputs a button option names: a mapped pad's button of that id and an
// unmapped joystick's button of that number (only one pad is open, so only
// one of the two can be down); -1 for what no such button has.
int pad_button_input(std::int32_t button) {
    return button >= 0 && button < PAD_BUTTON_COUNT ? INPUT_PAD_BUTTON + button : -1;
}

int joy_button_input(std::int32_t button) {
    return button >= 0 && button < JOY_BUTTONS_MAX ? INPUT_JOY_BUTTON + button : -1;
}

// A stick reading outside the dead zone, scaled to about -1..1.
float axis_level(int value) {
    return value > AXIS_DEAD_ZONE || value < -AXIS_DEAD_ZONE ? static_cast<float>(value * AXIS_SCALE) : 0.0f;
}

// The controls some input of the fixed bindings counts for, in one pass
// over the table.
void mark_bound_controls(bool (&on)[CTRL_COUNT]) {
    for (const InputBinding &b : input_bindings)
        on[b.control] = on[b.control] || inputs.held[b.input] || inputs.tapped[b.input];
}

// 1.0 while a key bound to the control or the pad button chosen for it counts.
float button_level(bool bound, std::int32_t button) {
    return bound || counts(pad_button_input(button)) || counts(joy_button_input(button)) ? 1.0f : 0.0f;
}

// 1.0 while a key or d-pad button bound to the control counts, else the
// stick's half given.
float axis_control_level(bool bound, float stick_half) {
    return bound ? 1.0f : stick_half;
}

// The pad was unplugged: every one of its buttons is up, also one pressed
// in this pump, and the stick is centred.
void release_pad() {
    for (int input = INPUT_PAD_BUTTON; input < INPUT_COUNT; input++)
        inputs.held[input] = inputs.tapped[input] = 0;
    inputs.axis_x = inputs.axis_y = 0.0f;
}

template <int N> int find_action(const KeyActionBinding (&table)[N], const PlatformEvent &event) {
    for (const KeyActionBinding &a : table)
        if (a.input == event.code && (a.mods == 0 || (event.mods & a.mods) != 0)) return a.action;
    return ACTION_NONE;
}

} // namespace

void reset_inputs() {
    inputs = InputState{};
}

void begin_input_pump() {
    for (std::uint8_t &t : inputs.tapped)
        t = 0;
}

void hold_input(int input, bool held) {
    if (valid_input(input)) inputs.held[input] = held ? 1 : 0;
}

void set_stick_axis(int axis, int value) {
    if (axis == PAD_STICK_X)
        inputs.axis_x = axis_level(value);
    else if (axis == PAD_STICK_Y)
        inputs.axis_y = axis_level(value);
}

void take_input(const PlatformEvent &event) {
    int input = -1;
    switch (event.kind) {
    case EVENT_KEY:
        input = event.code >= 0 && event.code < INPUT_TOUCH_END ? event.code : -1;
        break;
    case EVENT_PAD_BUTTON:
        input = pad_button_input(event.code);
        break;
    case EVENT_JOY_BUTTON:
        input = joy_button_input(event.code);
        break;
    case EVENT_PAD_AXIS:
        set_stick_axis(event.code, event.value);
        return;
    case EVENT_PAD_GONE:
        release_pad();
        return;
    default:
        return;
    }
    if (input < 0) return;
    inputs.held[input] = event.value != 0;
    if (event.value != 0) inputs.tapped[input] = 1;
}

void build_controls(Controls *controls) {
    bool bound[CTRL_COUNT] = {};
    mark_bound_controls(bound);
    const float x        = inputs.axis_x;
    const float y        = inputs.axis_y;
    float *level         = controls->level;
    level[CTRL_NEW_GAME] = button_level(bound[CTRL_NEW_GAME], -1);
    level[CTRL_SHIELDS]  = button_level(bound[CTRL_SHIELDS], options.shields_button);
    level[CTRL_BOMB]     = button_level(bound[CTRL_BOMB], options.bomb_button);
    level[CTRL_FIRE]     = button_level(bound[CTRL_FIRE], options.fire_button);
    level[CTRL_LEFT]     = axis_control_level(bound[CTRL_LEFT], x < 0.0f ? -x : 0.0f);
    level[CTRL_RIGHT]    = axis_control_level(bound[CTRL_RIGHT], x > 0.0f ? x : 0.0f);
    level[CTRL_REVERSE]  = axis_control_level(bound[CTRL_REVERSE], y > 0.0f ? y : 0.0f);
    level[CTRL_THRUST]   = axis_control_level(bound[CTRL_THRUST], y < 0.0f ? -y : 0.0f);
    level[CTRL_QUIT]     = button_level(bound[CTRL_QUIT], -1);
}

int key_action(const PlatformEvent &event) {
    if (event.kind != EVENT_KEY) return ACTION_NONE;
    return event.value != 0 ? find_action(press_actions, event) : find_action(release_actions, event);
}

int bound_control(int input) {
    for (const InputBinding &b : input_bindings)
        if (b.input == input) return b.control;
    const struct {
        std::int32_t button;
        int control;
    } buttons[] = {
        {options.fire_button,    CTRL_FIRE   },
        {options.shields_button, CTRL_SHIELDS},
        {options.bomb_button,    CTRL_BOMB   }
    };
    for (const auto &b : buttons)
        if (input >= INPUT_PAD_BUTTON &&
            (pad_button_input(b.button) == input || joy_button_input(b.button) == input))
            return b.control;
    return -1;
}

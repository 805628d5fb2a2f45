// The binding table: every key the -h key help names does what the help
// says, and the window keys act only with their modifiers.
#include "game/bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/options.h"

namespace {

// What one line of the key help promises: its keys, and the control (or the
// window action) each of them is bound to, in the order the line names them.
struct HelpPromise {
    const char *keys;
    const char *description;
    std::vector<int> inputs;
    std::vector<int> controls; // -1 where the key acts as a window key instead
    int action;                // ACTION_NONE where the keys are controls
};

// clang-format off
const HelpPromise PROMISES[] = {
    {"Cursor Left/Right", "Spin the ship left or right.",           {INPUT_KEY_LEFT, INPUT_KEY_RIGHT}, {CTRL_LEFT, CTRL_RIGHT},     ACTION_NONE },
    {"Cursor Up/Down",    "Forward or reverse thrust.",             {INPUT_KEY_UP, INPUT_KEY_DOWN},    {CTRL_THRUST, CTRL_REVERSE}, ACTION_NONE },
    {"Space",             "Fire guns.",                             {INPUT_KEY_SPACE},                 {CTRL_FIRE},                 ACTION_NONE },
    {"Tab",               "Use shields.",                           {INPUT_KEY_TAB},                   {CTRL_SHIELDS},              ACTION_NONE },
    {"s",                 "Use smartbomb (kill all enemy ships).",  {INPUT_KEY_S},                     {CTRL_BOMB},                 ACTION_NONE },
    {"Esc or q",          "Quit the game.",                         {INPUT_KEY_ESCAPE, INPUT_KEY_Q},   {CTRL_QUIT, CTRL_QUIT},      ACTION_NONE },
    {"Pause",             "Pause / unpause the game.",              {INPUT_KEY_PAUSE},                 {-1},                        ACTION_PAUSE},
    {"F1",                "Start a new game.",                      {INPUT_KEY_F1},                    {CTRL_NEW_GAME},             ACTION_NONE },
};
// clang-format on

// The key lines of the help: two spaces, the keys, the description from
// column 36.
std::vector<std::pair<std::string, std::string>> help_key_lines() {
    std::vector<std::pair<std::string, std::string>> lines;
    const std::string text = key_help_text;
    std::size_t at         = 0;
    while (at < text.size()) {
        const std::size_t end  = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        at                     = end == std::string::npos ? text.size() : end + 1;
        if (line.rfind("  ", 0) != 0) continue;
        std::string keys = line.substr(2, 34);
        keys.erase(keys.find_last_not_of(' ') + 1);
        lines.emplace_back(keys, line.substr(36));
    }
    return lines;
}

PlatformEvent key_press(int input, int mods = 0) {
    PlatformEvent event{};
    event.kind  = EVENT_KEY;
    event.code  = input;
    event.value = 1;
    event.mods  = mods;
    return event;
}

TEST(Bindings, EveryKeyTheHelpNamesDoesWhatItSays) {
    const auto lines = help_key_lines();
    ASSERT_EQ(lines.size(), std::size(PROMISES)) << "a key line of the help has no promise here, or one went";
    for (std::size_t i = 0; i < lines.size(); i++) {
        const HelpPromise &p = PROMISES[i];
        SCOPED_TRACE(p.keys);
        EXPECT_EQ(lines[i].first, p.keys);
        EXPECT_EQ(lines[i].second, p.description);
        for (std::size_t k = 0; k < p.inputs.size(); k++) {
            EXPECT_EQ(bound_control(p.inputs[k]), p.controls[k]) << "key " << k;
            if (p.action != ACTION_NONE) {
                EXPECT_EQ(key_action(key_press(p.inputs[k])), p.action) << "key " << k;
            }
        }
    }
}

// The window keys: the first row of the table whose key and modifier match.
TEST(Bindings, WindowKeysActOnlyWithTheirModifiers) {
    struct Case {
        int input, mods, value, action;
    };
    const Case cases[] = {
        {INPUT_KEY_RETURN,       KEY_MOD_ALT,                1, ACTION_FULLSCREEN},
        {INPUT_KEY_RETURN,       KEY_MOD_ALT | KEY_MOD_CTRL, 1, ACTION_FULLSCREEN},
        {INPUT_KEY_RETURN,       0,                          1, ACTION_NONE      },
        {INPUT_KEY_RETURN,       KEY_MOD_CTRL,               1, ACTION_NONE      },
        {INPUT_KEY_BACKSPACE,    0,                          1, ACTION_FULLSCREEN},
        {INPUT_KEY_G,            KEY_MOD_CTRL,               1, ACTION_GRAB      },
        {INPUT_KEY_G,            KEY_MOD_ALT,                1, ACTION_NONE      },
        {INPUT_KEY_Z,            KEY_MOD_CTRL,               1, ACTION_ICONIFY   },
        {INPUT_KEY_Z,            0,                          1, ACTION_NONE      },
        {INPUT_KEY_UP,           KEY_MOD_CTRL,               1, ACTION_THRUST_ON },
        {INPUT_KEY_DOWN,         0,                          1, ACTION_THRUST_ON },
        {INPUT_KEY_UP,           0,                          0, ACTION_THRUST_OFF},
        {INPUT_KEY_DOWN,         0,                          0, ACTION_THRUST_OFF},
        {INPUT_KEY_PAUSE,        0,                          0, ACTION_NONE      },
        {INPUT_KEY_SPACE,        0,                          1, ACTION_NONE      },
        {INPUT_TOUCH_PAUSE,      0,                          1, ACTION_PAUSE     },
        {INPUT_TOUCH_THRUST,     0,                          1, ACTION_THRUST_ON },
        {INPUT_TOUCH_REVERSE,    0,                          0, ACTION_THRUST_OFF},
        {INPUT_TOUCH_FULLSCREEN, KEY_MOD_LIFTED,             0, ACTION_FULLSCREEN},
        {INPUT_TOUCH_FULLSCREEN, 0,                          0, ACTION_NONE      },
        {INPUT_TOUCH_FULLSCREEN, 0,                          1, ACTION_NONE      },
    };
    for (const Case &c : cases) {
        PlatformEvent event = key_press(c.input, c.mods);
        event.value         = c.value;
        EXPECT_EQ(key_action(event), c.action)
            << "key " << c.input << " mods " << c.mods << " value " << c.value;
    }
    PlatformEvent button = key_press(INPUT_KEY_PAUSE);
    button.kind          = EVENT_PAD_BUTTON;
    EXPECT_EQ(key_action(button), ACTION_NONE) << "a pad button is no key";
}

// Pad buttons count for the controls the options name, and for nothing else:
// a mapped pad's by their ids, an unmapped joystick's by their numbers; a
// mapped pad's d-pad turns and thrusts.
TEST(Bindings, PadButtonsFollowTheOptions) {
    options.fire_button    = 0;
    options.shields_button = 1;
    options.bomb_button    = 2;
    struct Case {
        int input, control;
    };
    const Case cases[] = {
        {INPUT_PAD_BUTTON + PAD_BUTTON_A,   CTRL_FIRE   },
        {INPUT_PAD_BUTTON + PAD_BUTTON_B,   CTRL_SHIELDS},
        {INPUT_PAD_BUTTON + PAD_BUTTON_X,   CTRL_BOMB   },
        {INPUT_PAD_BUTTON + PAD_BUTTON_Y,   -1          },
        {INPUT_PAD_BUTTON + PAD_DPAD_LEFT,  CTRL_LEFT   },
        {INPUT_PAD_BUTTON + PAD_DPAD_RIGHT, CTRL_RIGHT  },
        {INPUT_PAD_BUTTON + PAD_DPAD_UP,    CTRL_THRUST },
        {INPUT_PAD_BUTTON + PAD_DPAD_DOWN,  CTRL_REVERSE},
        {INPUT_JOY_BUTTON + 0,              CTRL_FIRE   },
        {INPUT_JOY_BUTTON + 1,              CTRL_SHIELDS},
        {INPUT_JOY_BUTTON + 2,              CTRL_BOMB   },
        {INPUT_JOY_BUTTON + 3,              -1          },
        {INPUT_JOY_BUTTON + PAD_DPAD_UP,    -1          },
    };
    for (const Case &c : cases)
        EXPECT_EQ(bound_control(c.input), c.control) << "input " << c.input;
    options.fire_button = 7;
    EXPECT_EQ(bound_control(INPUT_PAD_BUTTON + 7), CTRL_FIRE);
    EXPECT_EQ(bound_control(INPUT_JOY_BUTTON + 7), CTRL_FIRE);
    EXPECT_EQ(bound_control(INPUT_PAD_BUTTON + 0), -1);
    options.fire_button = 30; // beyond a mapped pad's ids, a joystick button all the same
    EXPECT_EQ(bound_control(INPUT_JOY_BUTTON + 30), CTRL_FIRE);
    EXPECT_EQ(bound_control(INPUT_JOY_BUTTON + 9), -1);
    options.fire_button = 0;
}

PlatformEvent pad_event(int kind, int code = 0, int value = 1) {
    PlatformEvent event{};
    event.kind  = kind;
    event.code  = code;
    event.value = value;
    return event;
}

// The pad's going lets go of all it held or tapped in the pump, and centres
// the stick; the keys stay as they are.
TEST(Bindings, APadGoneLetsGoOfEveryPadInputAndNoKey) {
    options.fire_button    = 0;
    options.shields_button = 1;
    options.bomb_button    = 2;
    reset_inputs();
    begin_input_pump();
    take_input(key_press(INPUT_KEY_SPACE));
    take_input(key_press(INPUT_KEY_LEFT));
    take_input(pad_event(EVENT_PAD_BUTTON, PAD_BUTTON_B));
    take_input(pad_event(EVENT_PAD_BUTTON, PAD_DPAD_UP));
    take_input(pad_event(EVENT_PAD_BUTTON, PAD_BUTTON_X));
    take_input(pad_event(EVENT_PAD_BUTTON, PAD_BUTTON_X, 0)); // tapped only
    take_input(pad_event(EVENT_JOY_BUTTON, JOY_BUTTONS_MAX - 1));
    take_input(pad_event(EVENT_PAD_AXIS, PAD_STICK_X, 32767));
    take_input(pad_event(EVENT_PAD_AXIS, PAD_STICK_Y, -32768));
    Controls controls{};
    build_controls(&controls);
    ASSERT_EQ(controls.level[CTRL_SHIELDS], 1.0f);
    ASSERT_EQ(controls.level[CTRL_BOMB], 1.0f);
    ASSERT_EQ(controls.level[CTRL_THRUST], 1.0f);
    ASSERT_EQ(controls.level[CTRL_RIGHT], 1.0f);

    take_input(pad_event(EVENT_PAD_GONE));
    build_controls(&controls);
    for (int input = INPUT_PAD_BUTTON; input < INPUT_COUNT; input++) {
        EXPECT_EQ(inputs.held[input], 0) << input;
        EXPECT_EQ(inputs.tapped[input], 0) << input;
    }
    EXPECT_EQ(inputs.axis_x, 0.0f);
    EXPECT_EQ(inputs.axis_y, 0.0f);
    for (int id : {CTRL_SHIELDS, CTRL_BOMB, CTRL_THRUST, CTRL_RIGHT, CTRL_REVERSE})
        EXPECT_EQ(controls.level[id], 0.0f) << "control " << id;
    EXPECT_EQ(controls.level[CTRL_FIRE], 1.0f) << "Space";
    EXPECT_EQ(controls.level[CTRL_LEFT], 1.0f) << "Left";
    reset_inputs();
}

// Codes no button of its kind has are dropped, not written past the table.
TEST(Bindings, PadButtonCodesOutsideTheirRangeAreNone) {
    reset_inputs();
    for (const PlatformEvent &event :
         {pad_event(EVENT_PAD_BUTTON, -1), pad_event(EVENT_PAD_BUTTON, PAD_BUTTON_COUNT),
          pad_event(EVENT_JOY_BUTTON, -1), pad_event(EVENT_JOY_BUTTON, JOY_BUTTONS_MAX),
          pad_event(EVENT_PAD_AXIS, 2, 32767), pad_event(EVENT_PAD_AXIS, -1, 32767)})
        take_input(event);
    for (int input = 0; input < INPUT_COUNT; input++)
        EXPECT_EQ(inputs.held[input], 0) << input;
    EXPECT_EQ(inputs.axis_x, 0.0f);
    EXPECT_EQ(inputs.axis_y, 0.0f);
}

} // namespace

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
        {INPUT_KEY_RETURN,    KEY_MOD_ALT,                1, ACTION_FULLSCREEN},
        {INPUT_KEY_RETURN,    KEY_MOD_ALT | KEY_MOD_CTRL, 1, ACTION_FULLSCREEN},
        {INPUT_KEY_RETURN,    0,                          1, ACTION_NONE      },
        {INPUT_KEY_RETURN,    KEY_MOD_CTRL,               1, ACTION_NONE      },
        {INPUT_KEY_BACKSPACE, 0,                          1, ACTION_FULLSCREEN},
        {INPUT_KEY_G,         KEY_MOD_CTRL,               1, ACTION_GRAB      },
        {INPUT_KEY_G,         KEY_MOD_ALT,                1, ACTION_NONE      },
        {INPUT_KEY_Z,         KEY_MOD_CTRL,               1, ACTION_ICONIFY   },
        {INPUT_KEY_Z,         0,                          1, ACTION_NONE      },
        {INPUT_KEY_UP,        KEY_MOD_CTRL,               1, ACTION_THRUST_ON },
        {INPUT_KEY_DOWN,      0,                          1, ACTION_THRUST_ON },
        {INPUT_KEY_UP,        0,                          0, ACTION_THRUST_OFF},
        {INPUT_KEY_DOWN,      0,                          0, ACTION_THRUST_OFF},
        {INPUT_KEY_PAUSE,     0,                          0, ACTION_NONE      },
        {INPUT_KEY_SPACE,     0,                          1, ACTION_NONE      },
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

// Pad buttons count for the controls the options name, and for nothing else.
TEST(Bindings, PadButtonsFollowTheOptions) {
    fire_button    = 0;
    shields_button = 1;
    bomb_button    = 2;
    EXPECT_EQ(bound_control(INPUT_PAD_BUTTON + 0), CTRL_FIRE);
    EXPECT_EQ(bound_control(INPUT_PAD_BUTTON + 1), CTRL_SHIELDS);
    EXPECT_EQ(bound_control(INPUT_PAD_BUTTON + 2), CTRL_BOMB);
    EXPECT_EQ(bound_control(INPUT_PAD_BUTTON + 3), -1);
    fire_button = 7;
    EXPECT_EQ(bound_control(INPUT_PAD_BUTTON + 7), CTRL_FIRE);
    EXPECT_EQ(bound_control(INPUT_PAD_BUTTON + 0), -1);
    fire_button = 0;
}

} // namespace

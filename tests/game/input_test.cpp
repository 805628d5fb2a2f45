// Events and input on the real start-up (dummy video and audio drivers): the
// control levels from keys, from the stick and from the pad's buttons and
// d-pad (virtual pads of SDL's own, mapped and unmapped, plugged in and out
// while the game runs), pause, the thrust sound, full screen and the grab,
// resizes, the close request and the frame's presentation.
#include "game/bindings.h"
#include "game/events.h"
#include "platform/platform.h"
#include "platform/sdl2.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow.h"
#include "game/media.h"
#include "game/options.h"
#include "gfx/dirty.h"
#include "gfx/layout.h"
#include "gfx/panel.h"
#include "gfx/screen.h"
#include "platform/datafile.h"
#include "platform/sdl2.h"
#include "platform/sound.h"
#include "support/captured_output.h"
#include "support/game_fixture.h"
#include "support/virtual_joystick.h"
#include "world/letters.h"
#include "world/state.h"

namespace {

std::string start_up_output;

// The program's start-up with one virtual pad attached that SDL knows the
// layout of, with every button up to the d-pad: SDL, the pad opened by index
// 0 (-n not given), a 480x480 window, bitmaps and sound. A test that unplugs
// it plugs one like it in again, in slot 0.
class StartUp : public ::testing::Environment {
  public:
    void SetUp() override {
        const int buttons[] = {VIRTUAL_PAD_BUTTONS};
        ASSERT_TRUE(attach_virtual_joysticks(buttons, 1));
        static char dir[]      = MIROVAST_BUILD_DIR "/";
        program_dir            = dir;
        options.joystick_index = 0;
        options.fire_button    = 0;
        options.shields_button = 1;
        options.bomb_button    = 2;
        ::testing::internal::CaptureStdout();
        start_media(colour_table);
        start_up_output = ::testing::internal::GetCapturedStdout();
        init_sound();
    }
    // Shutdown as the program's end runs it, so that no audio thread
    // outlives the samples.
    void TearDown() override {
        free_samples();
        stop_media();
        platform_quit();
    }
};

const auto *start_up = ::testing::AddGlobalTestEnvironment(new StartUp);

// Every event queued so far, taken and handled as one frame does.
void handle_events() {
    pump_events();
    process_events();
}

void push(SDL_Event event) {
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// A motion of the open mapped pad's axis (SDL's controller axes: the left
// stick is 0 and 1).
void push_axis(int axis, int value) {
    SDL_Event event{};
    event.type        = SDL_CONTROLLERAXISMOTION;
    event.caxis.which = SDL_JoystickInstanceID(sdl2::pad.joystick);
    event.caxis.axis  = static_cast<Uint8>(axis);
    event.caxis.value = static_cast<Sint16>(value);
    push(event);
}

// The physical key at `scancode` going down or up while the keyboard layout
// gives it the symbol `key`.
void push_key_at(Uint32 type, SDL_Scancode scancode, SDL_Keycode key) {
    push_key(type, key, KMOD_NONE, false, scancode);
}

void push_window_event(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type         = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    push(event);
}

// The window given a new size, as a window manager would: SDL reports the
// new size as an event.
void push_resize(int w, int h) {
    SDL_SetWindowSize(sdl2::video.window, w, h);
}

class Events : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(screen.pixels, nullptr);
        release_all_keys();
        handle_events(); // whatever an earlier test left queued
        reset_inputs();
        options.fire_button    = 0;
        options.shields_button = 1;
        options.bomb_button    = 2;
        set_paused(0);
    }
    void TearDown() override {
        for (int b = 0; b < VIRTUAL_PAD_BUTTONS; b++)
            set_virtual_button(0, b, false);
        set_virtual_axis(0, 0, 0);
        set_virtual_axis(0, 1, 0);
        handle_events();
        reset_inputs();
        loop_sound(1, -1);
        set_paused(0);
    }
};

constexpr int CONTROLS = 9;

// The level of every control id, 0 to 8.
struct Levels {
    float level[CONTROLS];
};

Levels all_levels() {
    Levels l{};
    for (int id = 0; id < CONTROLS; id++)
        l.level[id] = read_control(id);
    return l;
}

// Every bound key and its control, as SDL names the keys.
struct KeyBinding {
    SDL_Keycode key;
    int control;
};
const KeyBinding KEY_BINDINGS[] = {
    {SDLK_F1,     CTRL_NEW_GAME},
    {SDLK_TAB,    CTRL_SHIELDS },
    {SDLK_s,      CTRL_BOMB    },
    {SDLK_LEFT,   CTRL_LEFT    },
    {SDLK_RIGHT,  CTRL_RIGHT   },
    {SDLK_DOWN,   CTRL_REVERSE },
    {SDLK_UP,     CTRL_THRUST  },
    {SDLK_SPACE,  CTRL_FIRE    },
    {SDLK_ESCAPE, CTRL_QUIT    },
    {SDLK_q,      CTRL_QUIT    },
};

TEST(PadAtStartUp, ListsAndOpensTheChosenJoystick) {
    EXPECT_EQ(start_up_output, "There are 1 joysticks attached\nJoystick 0 = Virtual Controller (opened)\n");
    EXPECT_NE(sdl2::pad.joystick, nullptr);
    EXPECT_NE(sdl2::pad.controller, nullptr) << "opened as the game controller SDL knows it as";
    EXPECT_EQ(sdl2::pad.button_count, PAD_BUTTON_COUNT);
    EXPECT_EQ(sdl2::window_flags(), static_cast<Uint32>(SDL_WINDOW_RESIZABLE));
    EXPECT_EQ(sound_enabled, 1);
}

TEST_F(Events, EachKeyGivesItsControlFullLevelAndNoOther) {
    for (const KeyBinding &c : KEY_BINDINGS) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        push_key(SDL_KEYDOWN, c.key);
        handle_events();
        handle_events(); // held, no longer only tapped
        const Levels l = all_levels();
        for (int id = 0; id < CONTROLS; id++)
            EXPECT_EQ(l.level[id], id == c.control ? 1.0f : 0.0f) << "control " << id;
        push_key(SDL_KEYUP, c.key);
        handle_events();
    }
    const Levels idle = all_levels();
    for (int id = 0; id < CONTROLS; id++)
        EXPECT_EQ(idle.level[id], 0.0f) << "control " << id;
}

// A key pressed and released between two frames counts as held for every
// read up to the next event pump, and only then; a held key counts from its
// press to its release, and a release counts at once.
TEST_F(Events, AQuickTapCountsAsHeldUntilTheNextPump) {
    for (const KeyBinding &c : KEY_BINDINGS) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        push_key(SDL_KEYDOWN, c.key);
        push_key(SDL_KEYUP, c.key);
        handle_events();
        for (int read = 0; read < 2; read++) {
            const Levels l = all_levels();
            for (int id = 0; id < CONTROLS; id++)
                EXPECT_EQ(l.level[id], id == c.control ? 1.0f : 0.0f)
                    << "control " << id << ", read " << read;
        }
        handle_events();
        EXPECT_EQ(read_control(c.control), 0.0f) << "counted for one frame only";
    }
    loop_sound(1, -1);

    // Held across pumps it counts until its release; a key-up event alone
    // counts for nothing.
    push_key(SDL_KEYDOWN, SDLK_SPACE);
    handle_events();
    EXPECT_EQ(read_control(CTRL_FIRE), 1.0f);
    handle_events();
    EXPECT_EQ(read_control(CTRL_FIRE), 1.0f);
    push_key(SDL_KEYUP, SDLK_SPACE);
    handle_events();
    EXPECT_EQ(read_control(CTRL_FIRE), 0.0f);
    push_key(SDL_KEYUP, SDLK_SPACE);
    handle_events();
    EXPECT_EQ(read_control(CTRL_FIRE), 0.0f);

    // A tap beside the stick reports the key's full level, as a held key does.
    push_axis(0, 16384);
    push_key(SDL_KEYDOWN, SDLK_LEFT);
    push_key(SDL_KEYUP, SDLK_LEFT);
    handle_events();
    EXPECT_EQ(read_control(CTRL_LEFT), 1.0f);
    EXPECT_NEAR(read_control(CTRL_RIGHT), 0.5f, 0.001f);
}

// A key is released by the physical key that pressed it, whatever symbol the
// layout gives that key by the time it comes up: S pressed for the bomb, the
// layout switched so that the same key now types "o", then the key released.
// The physical key decides even where the symbol names another bound key,
// and the release of another physical key releases nothing.
TEST_F(Events, AKeyIsReleasedByThePhysicalKeyThatPressedIt) {
    // Pressed and held across pumps, then let go, each as one frame handles it.
    const auto press = [](SDL_Scancode at, SDL_Keycode key) {
        push_key_at(SDL_KEYDOWN, at, key);
        handle_events();
        handle_events();
    };
    const auto let_go = [](SDL_Scancode at, SDL_Keycode key) {
        push_key_at(SDL_KEYUP, at, key);
        handle_events();
    };
    press(SDL_SCANCODE_S, SDLK_s);
    EXPECT_EQ(read_control(CTRL_BOMB), 1.0f);
    let_go(SDL_SCANCODE_S, SDLK_o);
    EXPECT_EQ(read_control(CTRL_BOMB), 0.0f) << "released after the layout changed";

    press(SDL_SCANCODE_S, SDLK_s);
    let_go(SDL_SCANCODE_O, SDLK_o);
    EXPECT_EQ(read_control(CTRL_BOMB), 1.0f) << "another key's release";

    press(SDL_SCANCODE_SPACE, SDLK_SPACE);
    let_go(SDL_SCANCODE_S, SDLK_SPACE);
    EXPECT_EQ(read_control(CTRL_BOMB), 0.0f) << "S released under the symbol of Space";
    EXPECT_EQ(read_control(CTRL_FIRE), 1.0f) << "Space itself still held";
    let_go(SDL_SCANCODE_SPACE, SDLK_SPACE);
    EXPECT_EQ(read_control(CTRL_FIRE), 0.0f);
}

// Axis readings through the event queue: the dead zone of 5000 either way,
// scaled by 1/32767 outside it.
TEST_F(Events, StickAxesKeepADeadZoneAndScaleBy1Over32767) {
    struct Case {
        int axis, value;
        float stored;
        float left, right, reverse, thrust;
    };
    const float s5001  = static_cast<float>(5001 * 3.051850947599719e-05);
    const Case cases[] = {
        {0, 5000,   0.0f,        0,          0,     0,     0         },
        {0, -5000,  0.0f,        0,          0,     0,     0         },
        {0, 5001,   s5001,       0,          s5001, 0,     0         },
        {0, -5001,  -s5001,      s5001,      0,     0,     0         },
        {0, -32768, -1.0000305f, 1.0000305f, 0,     0,     0         },
        {0, 32767,  1.0f,        0,          1.0f,  0,     0         },
        {1, 5001,   s5001,       0,          0,     s5001, 0         },
        {1, -32768, -1.0000305f, 0,          0,     0,     1.0000305f},
        {1, 4999,   0.0f,        0,          0,     0,     0         },
    };
    EXPECT_NEAR(s5001, 0.15262f, 0.00001f);
    for (const Case &c : cases) {
        SCOPED_TRACE("axis " + std::to_string(c.axis) + " at " + std::to_string(c.value));
        reset_inputs();
        push_axis(c.axis, c.value);
        handle_events();
        EXPECT_FLOAT_EQ(c.axis == 0 ? inputs.axis_x : inputs.axis_y, c.stored);
        EXPECT_FLOAT_EQ(read_control(CTRL_LEFT), c.left);
        EXPECT_FLOAT_EQ(read_control(CTRL_RIGHT), c.right);
        EXPECT_FLOAT_EQ(read_control(CTRL_REVERSE), c.reverse);
        EXPECT_FLOAT_EQ(read_control(CTRL_THRUST), c.thrust);
    }

    // Other axes are not looked at; a reading stays until the next one.
    push_axis(0, -20000);
    push_axis(2, 30000);
    push_axis(3, -30000);
    handle_events();
    handle_events();
    EXPECT_FLOAT_EQ(inputs.axis_x, static_cast<float>(-20000 * 3.051850947599719e-05));
    EXPECT_FLOAT_EQ(inputs.axis_y, 0.0f);
}

TEST_F(Events, AHeldKeyReportsFullLevelBesideTheStick) {
    push_key(SDL_KEYDOWN, SDLK_LEFT);
    push_axis(0, 16384);
    handle_events();
    EXPECT_EQ(read_control(CTRL_LEFT), 1.0f);
    EXPECT_FLOAT_EQ(read_control(CTRL_RIGHT), static_cast<float>(16384 * 3.051850947599719e-05));
    push_key(SDL_KEYDOWN, SDLK_UP);
    push_axis(1, 32767);
    handle_events();
    EXPECT_EQ(read_control(CTRL_THRUST), 1.0f);
    EXPECT_FLOAT_EQ(read_control(CTRL_REVERSE), 1.0f);
}

// The opened joystick's buttons and stick, moved on SDL's virtual device,
// reach the controls through the event queue.
TEST_F(Events, JoystickButtonsAndStickReachTheControls) {
    struct Case {
        int button;
        int control; // -1: none of the three
    };
    const Case cases[] = {
        {0, CTRL_FIRE   },
        {1, CTRL_SHIELDS},
        {2, CTRL_BOMB   },
        {3, -1          },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button));
        ASSERT_TRUE(set_virtual_button(0, c.button, true));
        handle_events();
        EXPECT_EQ(inputs.held[INPUT_PAD_BUTTON + c.button], 1);
        for (int id : {CTRL_FIRE, CTRL_SHIELDS, CTRL_BOMB})
            EXPECT_EQ(read_control(id), id == c.control ? 1.0f : 0.0f) << "control " << id;
        ASSERT_TRUE(set_virtual_button(0, c.button, false));
        handle_events();
        EXPECT_EQ(inputs.held[INPUT_PAD_BUTTON + c.button], 0);
        EXPECT_EQ(read_control(CTRL_FIRE) + read_control(CTRL_SHIELDS) + read_control(CTRL_BOMB), 0.0f);
    }

    // The buttons are the ones the options chose: fire moved to button 3.
    options.fire_button = 3;
    ASSERT_TRUE(set_virtual_button(0, 3, true));
    handle_events();
    EXPECT_EQ(read_control(CTRL_FIRE), 1.0f);

    ASSERT_TRUE(set_virtual_axis(0, 0, -32768));
    ASSERT_TRUE(set_virtual_axis(0, 1, 32767));
    handle_events();
    EXPECT_FLOAT_EQ(read_control(CTRL_LEFT), 1.0000305f);
    EXPECT_FLOAT_EQ(read_control(CTRL_REVERSE), 1.0f);
    ASSERT_TRUE(set_virtual_axis(0, 0, 0));
    ASSERT_TRUE(set_virtual_axis(0, 1, 0));
}

// A button number outside the joystick's buttons never counts, whatever the
// button states hold.
TEST_F(Events, ButtonNumbersOutsideTheJoysticksNeverCount) {
    for (int b = 0; b < VIRTUAL_PAD_BUTTONS; b++)
        ASSERT_TRUE(set_virtual_button(0, b, true));
    handle_events();
    for (int number : {-1, -100, sdl2::pad.button_count, 31, JOY_BUTTONS_MAX, 1 << 30}) {
        options.fire_button = options.shields_button = options.bomb_button = number;
        EXPECT_EQ(read_control(CTRL_FIRE), 0.0f) << number;
        EXPECT_EQ(read_control(CTRL_SHIELDS), 0.0f) << number;
        EXPECT_EQ(read_control(CTRL_BOMB), 0.0f) << number;
    }
    options.fire_button = 0;
    EXPECT_EQ(read_control(CTRL_FIRE), 1.0f);
}

// The controls a pad can reach.
constexpr int PAD_CONTROLS[] = {CTRL_FIRE,  CTRL_SHIELDS, CTRL_BOMB,  CTRL_LEFT,
                                CTRL_RIGHT, CTRL_REVERSE, CTRL_THRUST};

// The sum of the pad's controls: 0 when all are idle.
float pad_controls_sum() {
    float sum = 0.0f;
    for (int id : PAD_CONTROLS)
        sum += read_control(id);
    return sum;
}

// Every pad input held, in both ranges.
int pad_inputs_held() {
    int held = 0;
    for (int input = INPUT_PAD_BUTTON; input < INPUT_COUNT; input++)
        held += inputs.held[input];
    return held;
}

// The open pad is the virtual pad in slot.
bool pad_open_in_slot(int slot) {
    return sdl2::pad.joystick && SDL_JoystickInstanceID(sdl2::pad.joystick) == virtual_pad_instance(slot);
}

// Plugs a pad like the start-up's in, in slot 0, and lets the game open it.
void plug_in_start_up_pad() {
    ASSERT_EQ(plug_in_virtual_pad(VIRTUAL_MAPPED, VIRTUAL_PAD_BUTTONS), 0);
    handle_events();
    ASSERT_TRUE(pad_open_in_slot(0));
    ASSERT_NE(sdl2::pad.controller, nullptr);
}

// A mapped pad's d-pad turns and thrusts at full level, as the cursor keys
// do, and like the stick makes no thrust sound.
TEST_F(Events, TheDpadTurnsAndThrustsWithoutTheThrustSound) {
    const struct {
        int button, control;
    } cases[] = {
        {PAD_DPAD_LEFT,  CTRL_LEFT   },
        {PAD_DPAD_RIGHT, CTRL_RIGHT  },
        {PAD_DPAD_UP,    CTRL_THRUST },
        {PAD_DPAD_DOWN,  CTRL_REVERSE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("d-pad button " + std::to_string(c.button));
        ASSERT_TRUE(set_virtual_button(0, c.button, true));
        handle_events();
        handle_events(); // held, no longer only tapped
        const Levels l = all_levels();
        for (int id = 0; id < CONTROLS; id++)
            EXPECT_EQ(l.level[id], id == c.control ? 1.0f : 0.0f) << "control " << id;
        EXPECT_FALSE(Mix_Playing(1));
        ASSERT_TRUE(set_virtual_button(0, c.button, false));
        handle_events();
        EXPECT_EQ(read_control(c.control), 0.0f);
    }
}

// SDL reports a mapped pad's buttons and axes twice, as the controller's and
// as the joystick's own: only the controller's count.
TEST_F(Events, AMappedPadsRawJoystickEventsCountForNothing) {
    ASSERT_TRUE(set_virtual_button(0, PAD_BUTTON_A, true));
    ASSERT_TRUE(set_virtual_axis(0, 0, -32768));
    handle_events();
    EXPECT_EQ(pad_inputs_held(), 1) << "one press, one input";
    EXPECT_EQ(inputs.held[INPUT_PAD_BUTTON + PAD_BUTTON_A], 1);
    EXPECT_EQ(read_control(CTRL_FIRE), 1.0f);
    EXPECT_FLOAT_EQ(read_control(CTRL_LEFT), 1.0000305f);
}

// The pad unplugged mid-press: its controls go idle at once, also for a
// press in the same pump as its going (SDL lets go only of what it saw
// held); plugged in again, it is opened and counts again.
TEST_F(Events, APadUnpluggedMidPressGoesIdleAndCountsAgainPluggedIn) {
    ASSERT_TRUE(set_virtual_button(0, PAD_BUTTON_A, true));
    ASSERT_TRUE(set_virtual_button(0, PAD_DPAD_UP, true));
    ASSERT_TRUE(set_virtual_axis(0, 0, -32768));
    handle_events();
    ASSERT_EQ(read_control(CTRL_FIRE), 1.0f);
    ASSERT_EQ(read_control(CTRL_THRUST), 1.0f);
    ASSERT_GT(read_control(CTRL_LEFT), 1.0f);

    ASSERT_TRUE(unplug_virtual_pad(0));
    handle_events();
    EXPECT_EQ(sdl2::pad.joystick, nullptr);
    EXPECT_EQ(sdl2::pad.controller, nullptr);
    EXPECT_EQ(sdl2::pad.button_count, 0);
    EXPECT_EQ(pad_inputs_held(), 0);
    EXPECT_EQ(pad_controls_sum(), 0.0f);
    EXPECT_EQ(inputs.axis_x, 0.0f);

    plug_in_start_up_pad();
    SDL_Event press{};
    press.type           = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.which  = SDL_JoystickInstanceID(sdl2::pad.joystick);
    press.cbutton.button = PAD_BUTTON_B;
    press.cbutton.state  = SDL_PRESSED;
    push(press);
    ASSERT_TRUE(unplug_virtual_pad(0));
    handle_events();
    EXPECT_EQ(read_control(CTRL_SHIELDS), 0.0f) << "a press in the pump of the going";

    plug_in_start_up_pad();
    ASSERT_TRUE(set_virtual_button(0, PAD_BUTTON_B, true));
    handle_events();
    EXPECT_EQ(read_control(CTRL_SHIELDS), 1.0f);
}

// While a pad is open, another plugged in stays closed: its buttons count
// for nothing, and its going leaves the open pad as it was.
TEST_F(Events, APadPluggedInWhileOneIsOpenIsLeftAlone) {
    ASSERT_TRUE(set_virtual_button(0, PAD_BUTTON_A, true));
    handle_events();
    ASSERT_EQ(plug_in_virtual_pad(VIRTUAL_MAPPED, VIRTUAL_PAD_BUTTONS), 1);
    handle_events();
    EXPECT_TRUE(pad_open_in_slot(0));
    ASSERT_TRUE(set_virtual_button(1, PAD_BUTTON_B, true));
    handle_events();
    EXPECT_EQ(read_control(CTRL_SHIELDS), 0.0f);

    ASSERT_TRUE(unplug_virtual_pad(1));
    handle_events();
    EXPECT_TRUE(pad_open_in_slot(0));
    EXPECT_EQ(read_control(CTRL_FIRE), 1.0f) << "the open pad's button let go";
}

// A joystick SDL knows no layout for, plugged in, counts by its own button
// numbers and its axes 0 and 1.
TEST_F(Events, AnUnmappedJoystickCountsByItsOwnButtonsAndAxes) {
    ASSERT_TRUE(unplug_virtual_pad(0));
    ASSERT_EQ(plug_in_virtual_pad(VIRTUAL_UNMAPPED, 4), 0);
    handle_events();
    ASSERT_TRUE(pad_open_in_slot(0));
    EXPECT_EQ(sdl2::pad.controller, nullptr);
    EXPECT_EQ(sdl2::pad.button_count, 4);

    options.shields_button = 3;
    const struct {
        int button, control;
    } cases[] = {
        {0, CTRL_FIRE   },
        {1, -1          },
        {2, CTRL_BOMB   },
        {3, CTRL_SHIELDS},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("button " + std::to_string(c.button));
        ASSERT_TRUE(set_virtual_button(0, c.button, true));
        handle_events();
        EXPECT_EQ(inputs.held[INPUT_JOY_BUTTON + c.button], 1);
        EXPECT_EQ(pad_inputs_held(), 1);
        for (int id : PAD_CONTROLS)
            EXPECT_EQ(read_control(id), id == c.control ? 1.0f : 0.0f) << "control " << id;
        ASSERT_TRUE(set_virtual_button(0, c.button, false));
        handle_events();
    }
    ASSERT_TRUE(set_virtual_axis(0, 0, 32767));
    ASSERT_TRUE(set_virtual_axis(0, 1, -32768));
    handle_events();
    EXPECT_FLOAT_EQ(read_control(CTRL_RIGHT), 1.0f);
    EXPECT_FLOAT_EQ(read_control(CTRL_THRUST), 1.0000305f);

    ASSERT_TRUE(unplug_virtual_pad(0));
    handle_events();
    EXPECT_EQ(pad_controls_sum(), 0.0f);
    plug_in_start_up_pad();
}

TEST_F(Events, SetPausedPausesTheAudioWithTheGame) {
    const struct {
        int flag, paused;
        SDL_AudioStatus audio;
    } cases[] = {
        {1,  1, SDL_AUDIO_PAUSED },
        {0,  0, SDL_AUDIO_PLAYING},
        {7,  1, SDL_AUDIO_PAUSED },
        {-1, 1, SDL_AUDIO_PAUSED },
        {0,  0, SDL_AUDIO_PLAYING},
    };
    for (const auto &c : cases) {
        set_paused(c.flag);
        EXPECT_EQ(play.paused, c.paused) << c.flag;
        EXPECT_EQ(SDL_GetAudioDeviceStatus(sdl2::audio.device), c.audio) << c.flag;
    }
}

// Minimising the window pauses, coming back from it resumes, also after a
// pause of the player's; focus changes, or a restore from anything but a
// minimise, change nothing.
TEST_F(Events, MinimiseAndRestorePauseAndResume) {
    const struct {
        std::vector<SDL_WindowEventID> events;
        int start, paused;
    } cases[] = {
        {{SDL_WINDOWEVENT_MINIMIZED},                            0, 1},
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},  1, 0},
        {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, 1, 0},
        {{SDL_WINDOWEVENT_RESTORED},                             1, 1},
        {{SDL_WINDOWEVENT_FOCUS_LOST},                           0, 0},
        {{SDL_WINDOWEVENT_FOCUS_GAINED},                         1, 1},
        {{SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},        1, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("case starting paused " + std::to_string(c.start) + " with event " +
                     std::to_string(c.events[0]));
        set_paused(c.start);
        for (SDL_WindowEventID id : c.events)
            push_window_event(id);
        handle_events();
        EXPECT_EQ(play.paused, c.paused);
        push_window_event(SDL_WINDOWEVENT_RESTORED); // leaves no case minimised
        handle_events();
    }
}

// The Pause key toggles; Ctrl+z pauses and asks for the window to be
// minimised. Where that never happens (the dummy driver cannot minimise)
// the pause is taken back once the wait for it is over, even a pause the
// player had made; a minimise that comes keeps it.
TEST_F(Events, PauseKeyTogglesAndAMinimiseThatNeverComesEndsUnpaused) {
    push_key(SDL_KEYDOWN, SDLK_PAUSE);
    handle_events();
    EXPECT_EQ(play.paused, 1);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(sdl2::audio.device), SDL_AUDIO_PAUSED);
    push_key(SDL_KEYUP, SDLK_PAUSE);
    push_key(SDL_KEYDOWN, SDLK_PAUSE);
    handle_events();
    EXPECT_EQ(play.paused, 0);

    push_key(SDL_KEYDOWN, SDLK_PAUSE);
    push_key(SDL_KEYDOWN, SDLK_z, KMOD_LCTRL);
    handle_events();
    EXPECT_EQ(play.paused, 1) << "paused while the minimise is awaited";
    SDL_Delay(sdl2::MINIMISE_WAIT_MS + 50);
    handle_events();
    EXPECT_EQ(play.paused, 0);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(sdl2::audio.device), SDL_AUDIO_PLAYING);

    push_key(SDL_KEYDOWN, SDLK_z, KMOD_RCTRL);
    handle_events();
    push_window_event(SDL_WINDOWEVENT_MINIMIZED);
    handle_events();
    SDL_Delay(sdl2::MINIMISE_WAIT_MS + 50);
    handle_events();
    EXPECT_EQ(play.paused, 1) << "a minimise that came was taken back";
    push_window_event(SDL_WINDOWEVENT_RESTORED);
    handle_events();
    EXPECT_EQ(play.paused, 0);

    // z without Ctrl is no key of the game's, and a key's repeats are not
    // presses.
    push_key(SDL_KEYDOWN, SDLK_PAUSE);
    push_key(SDL_KEYDOWN, SDLK_z);
    push_key(SDL_KEYDOWN, SDLK_PAUSE, KMOD_NONE, true);
    handle_events();
    EXPECT_EQ(play.paused, 1);
}

// Up or Down starts the thrust loop on channel 1; releasing either stops it,
// even with the other still held. Paused, a press still starts it.
TEST_F(Events, UpAndDownRunTheThrustLoop) {
    ASSERT_EQ(sound_enabled, 1);
    push_key(SDL_KEYDOWN, SDLK_UP);
    handle_events();
    EXPECT_TRUE(Mix_Playing(1));
    EXPECT_EQ(Mix_GetChunk(1), sdl2::audio.samples[SOUND_THRUST]);

    push_key(SDL_KEYDOWN, SDLK_DOWN);
    push_key(SDL_KEYUP, SDLK_DOWN);
    handle_events();
    EXPECT_FALSE(Mix_Playing(1)) << "releasing Down stops the thrust of Up";

    push_key(SDL_KEYDOWN, SDLK_DOWN);
    handle_events();
    EXPECT_TRUE(Mix_Playing(1));
    push_key(SDL_KEYUP, SDLK_UP);
    handle_events();
    EXPECT_FALSE(Mix_Playing(1));

    set_paused(1);
    push_key(SDL_KEYDOWN, SDLK_UP);
    handle_events();
    EXPECT_TRUE(Mix_Playing(1));
    EXPECT_EQ(Mix_GetChunk(1), sdl2::audio.samples[SOUND_THRUST]);

    // The stick's thrust makes no sound.
    loop_sound(1, -1);
    set_paused(0);
    push_axis(1, -32768);
    handle_events();
    EXPECT_FALSE(Mix_Playing(1));
}

// Alt+Return or Backspace switch to full screen, hiding the cursor and
// grabbing the input, and back, undoing both. Ctrl+g grabs and releases in
// a window and is ignored in full screen.
TEST_F(Events, FullScreenAndGrabKeys) {
    struct Toggle {
        SDL_Keycode key;
        int mod;
    };
    const Toggle toggles[] = {
        {SDLK_RETURN,    KMOD_LALT},
        {SDLK_RETURN,    KMOD_RALT},
        {SDLK_RETURN,    KMOD_LGUI},
        {SDLK_RETURN,    KMOD_RGUI},
        {SDLK_BACKSPACE, KMOD_NONE},
    };
    for (const Toggle &t : toggles) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(t.key)) + " with " + std::to_string(t.mod));
        ASSERT_FALSE(sdl2::window_is_fullscreen());
        push_key(SDL_KEYDOWN, t.key, t.mod);
        handle_events();
        EXPECT_TRUE(sdl2::window_is_fullscreen());
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
        EXPECT_EQ(sdl2::input_grabbed(), 1);

        push_key(SDL_KEYDOWN, SDLK_g, KMOD_RCTRL);
        handle_events();
        EXPECT_EQ(sdl2::input_grabbed(), 1) << "Ctrl+g let go in full screen";

        push_key(SDL_KEYDOWN, t.key, t.mod);
        handle_events();
        EXPECT_FALSE(sdl2::window_is_fullscreen());
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
        EXPECT_EQ(sdl2::input_grabbed(), 0);
    }

    // Return alone is no toggle.
    push_key(SDL_KEYDOWN, SDLK_RETURN);
    handle_events();
    EXPECT_FALSE(sdl2::window_is_fullscreen());

    push_key(SDL_KEYDOWN, SDLK_g, KMOD_LCTRL);
    handle_events();
    EXPECT_EQ(sdl2::input_grabbed(), 1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    push_key(SDL_KEYDOWN, SDLK_g, KMOD_LCTRL);
    handle_events();
    EXPECT_EQ(sdl2::input_grabbed(), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// Switches between a window and full screen, counted as SDL reports them:
// each one changes the window's size.
int mode_switches = 0;

int count_mode_switches(void *, SDL_Event *event) {
    if (event->type == SDL_WINDOWEVENT && event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        mode_switches++;
    return 0;
}

// The full-screen toggles of one frame collapse into one switch at most, at
// the place of the last: an odd number switches once, an even number not at
// all, but a window that would have been in full screen in between gets its
// cursor back and lets the input go, as coming back to it does. Every other
// key keeps its meaning at its place: Ctrl+g grabs in a window (before the
// last toggle the screen is still the one the frame began with) and is
// ignored in full screen; the Pause key toggles the pause each time.
TEST_F(Events, QueuedFullScreenTogglesSwitchAtMostOnceAFrame) {
    struct Case {
        const char *name;
        bool start_full, start_grabbed;
        std::string keys; // B: Backspace, G: Ctrl+g, P: Pause, T: 200 Backspaces
        bool full;
        int switches;
        bool grabbed, cursor_shown;
        int paused;
    };
    const Case cases[] = {
        {"200 toggles, grabbed in a window", false, true,  "T",     false, 0, false, true,  0},
        {"201 toggles",                      false, false, "TB",    true,  1, true,  false, 0},
        {"two toggles in full screen",       true,  true,  "BB",    true,  0, true,  false, 0},
        {"Ctrl+g before the last toggle",    false, false, "BGBB",  true,  1, true,  false, 0},
        {"Ctrl+g after the last of two",     false, false, "BBG",   false, 0, true,  false, 0},
        {"Ctrl+g after the last of one",     false, false, "BG",    true,  1, true,  false, 0},
        {"Pause among the toggles",          false, false, "BPBPP", false, 0, false, true,  1},
    };
    SDL_AddEventWatch(count_mode_switches, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.start_full) {
            push_key(SDL_KEYDOWN, SDLK_BACKSPACE);
            handle_events();
        } else if (c.start_grabbed) {
            push_key(SDL_KEYDOWN, SDLK_g, KMOD_LCTRL);
            handle_events();
        }
        ASSERT_EQ(sdl2::window_is_fullscreen() != 0, c.start_full);
        ASSERT_EQ(sdl2::input_grabbed(), c.start_grabbed ? 1 : 0);
        handle_events(); // the size changes of getting there

        mode_switches = 0;
        for (const char key : c.keys) {
            if (key == 'T')
                for (int i = 0; i < 200; i++)
                    push_key(SDL_KEYDOWN, SDLK_BACKSPACE);
            else if (key == 'B')
                push_key(SDL_KEYDOWN, SDLK_BACKSPACE);
            else if (key == 'G')
                push_key(SDL_KEYDOWN, SDLK_g, KMOD_LCTRL);
            else
                push_key(SDL_KEYDOWN, SDLK_PAUSE);
        }
        handle_events();
        EXPECT_EQ(mode_switches, c.switches);
        EXPECT_EQ(sdl2::window_is_fullscreen() != 0, c.full);
        EXPECT_EQ(sdl2::input_grabbed(), c.grabbed ? 1 : 0);
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), c.cursor_shown ? SDL_ENABLE : SDL_DISABLE);
        EXPECT_EQ(play.paused, c.paused);

        // Back to a window with the input let go, for the next case.
        if (sdl2::window_is_fullscreen()) push_key(SDL_KEYDOWN, SDLK_BACKSPACE);
        handle_events();
        if (sdl2::input_grabbed()) push_key(SDL_KEYDOWN, SDLK_g, KMOD_LCTRL);
        handle_events();
        handle_events();
        set_paused(0);
    }
    SDL_DelEventWatch(count_mode_switches, nullptr);
    EXPECT_FALSE(sdl2::window_is_fullscreen());
}

// A resize opens a new surface of the new size, lays the playfield out in it
// and asks for the panel's full redraw; each of several resizes applies.
TEST_F(Events, ResizesReplaceTheScreenAndRedoTheLayout) {
    struct Case {
        int w, h;
        int side, left, top;
    };
    const Case cases[] = {
        {640, 480, 462, 89,  17},
        {300, 400, 298, 1,   59},
        {500, 300, 282, 109, 17},
        {480, 480, 462, 9,   17},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        panel.full_redraw = 0;
        push_resize(c.w, c.h);
        handle_events();
        ASSERT_NE(screen.pixels, nullptr);
        EXPECT_EQ(screen.pixels, static_cast<Uint8 *>(SDL_GetWindowSurface(sdl2::video.window)->pixels));
        EXPECT_EQ(screen.width, c.w);
        EXPECT_EQ(screen.height, c.h);
        EXPECT_EQ(layout.view_width, c.side);
        EXPECT_EQ(layout.view_height, c.side);
        EXPECT_EQ(layout.field_left, c.left);
        EXPECT_EQ(layout.field_top, c.top);
        EXPECT_EQ(panel.full_redraw, 1);
        EXPECT_EQ(dirty.count, 0);
    }
}

// Resizes queued in one frame: only the newest is carried out, and asking
// for the size the window already has changes nothing. A window that went to
// another size and back within one frame has lost its surface all the same:
// it is taken anew and laid out, and presents again.
TEST_F(Events, OnlyTheNewestOfQueuedResizesIsCarriedOut) {
    push_resize(640, 480);
    push_resize(300, 400);
    push_resize(500, 300);
    panel.full_redraw = 0;
    handle_events();
    EXPECT_EQ(screen.width, 500);
    EXPECT_EQ(screen.height, 300);
    EXPECT_EQ(layout.view_width, 282);
    EXPECT_EQ(panel.full_redraw, 1);

    const Uint8 *const before = screen.pixels;
    panel.full_redraw         = 0;
    push_resize(500, 300);
    handle_events();
    EXPECT_EQ(screen.pixels, before);
    EXPECT_EQ(layout.view_width, 282);
    EXPECT_EQ(panel.full_redraw, 0) << "nothing to lay out again";

    push_resize(640, 480);
    push_resize(500, 300);
    handle_events();
    EXPECT_EQ(screen.pixels, static_cast<Uint8 *>(SDL_GetWindowSurface(sdl2::video.window)->pixels));
    EXPECT_EQ(screen.width, 500);
    EXPECT_EQ(layout.view_width, 282);
    EXPECT_EQ(panel.full_redraw, 1);
    const SDL_Rect rect = {0, 0, 8, 8};
    EXPECT_EQ(SDL_UpdateWindowSurfaceRects(sdl2::video.window, &rect, 1), 0) << SDL_GetError();
}

// SDL counts the locks of a surface: the window's plain surface is never
// locked for the game's drawing; made run-length encoded (the kind SDL
// requires locking for), it is locked and unlocked again.
TEST_F(Events, TheWindowIsLockedOnlyWhenSdlRequiresIt) {
    SDL_Surface *s = SDL_GetWindowSurface(sdl2::video.window);
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(SDL_MUSTLOCK(s));
    lock_screen();
    EXPECT_EQ(s->locked, 0) << "a plain software surface was locked";
    unlock_screen();

    SDL_Surface *target = SDL_CreateRGBSurface(0, 8, 8, 32, 0, 0, 0, 0);
    ASSERT_EQ(SDL_SetColorKey(s, SDL_TRUE, 0), 0); // SDL encodes only colour-keyed surfaces
    ASSERT_EQ(SDL_SetSurfaceRLE(s, 1), 0);
    ASSERT_EQ(SDL_BlitSurface(s, nullptr, target, nullptr), 0); // the first blit encodes it
    ASSERT_TRUE(SDL_MUSTLOCK(s));
    lock_screen();
    EXPECT_EQ(s->locked, 1) << "the surface was not locked";
    unlock_screen();
    EXPECT_EQ(s->locked, 0);
    SDL_FreeSurface(target);
    SDL_SetSurfaceRLE(s, 0);
    SDL_SetColorKey(s, SDL_FALSE, 0);
}

// The frame's rectangles are presented and the list emptied; while the panel
// waits for its full redraw the list is emptied all the same.
TEST_F(Events, PresentingEmptiesTheDirtyList) {
    for (int full_redraw : {0, 1}) {
        panel.full_redraw = full_redraw;
        dirty_add(10, 20, 5, 5);
        dirty_add(100, 200, 3, 4);
        ASSERT_EQ(dirty.count, 2);
        present_frame();
        EXPECT_EQ(dirty.count, 0) << full_redraw;
        EXPECT_EQ(dirty.whole_window, 0);
    }
    panel.full_redraw = 0;
}

// The close request ends the process at once with status 0.
TEST(EventsDeathTest, CloseRequestExitsWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            handle_events();
            std::exit(3);
        },
        ::testing::ExitedWithCode(0), "");
}

// A resize to a size whose surface SDL cannot make (rows beyond an int, all
// its bytes beyond an int, a side beyond the 16-bit window coordinates) sends
// the window back to the size it had: the game goes on at that size, laid out
// anew, and nothing is said.
TEST_F(Events, ResizeBeyondWhatASurfaceHoldsKeepsThePreviousSize) {
    struct Case {
        int w, h;
    };
    const Case cases[] = {
        {1 << 29, 480  },
        {23171,   23171},
        {32768,   30   },
        {30,      32768},
    };
    push_resize(640, 480);
    handle_events();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        panel.full_redraw = 0;
        push_resize(c.w, c.h);
        const std::string err = captured_fd(STDERR_FILENO, [] { handle_events(); });
        EXPECT_EQ(err, "");
        ASSERT_NE(screen.pixels, nullptr);
        EXPECT_EQ(screen.pixels, static_cast<Uint8 *>(SDL_GetWindowSurface(sdl2::video.window)->pixels));
        EXPECT_EQ(screen.width, 640);
        EXPECT_EQ(screen.height, 480);
        int w = 0, h = 0;
        SDL_GetWindowSize(sdl2::video.window, &w, &h);
        EXPECT_EQ(w, 640);
        EXPECT_EQ(h, 480);
        EXPECT_EQ(layout.view_width, 462);
        EXPECT_EQ(panel.full_redraw, 1);
        handle_events(); // the window's own report of its size going back
        EXPECT_EQ(screen.width, 640);
    }
    push_resize(480, 480);
    handle_events();
}

} // namespace

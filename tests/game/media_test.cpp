// Start-up of the media side with the dummy drivers: the joystick list and
// the opened pad (virtual joysticks of SDL's own, mapped or not, and the
// player's mapping file), the button check, -l, pads plugged in after
// start-up, the window's mode, caption and size. Every case runs start_media
// in a child process of its own, as the program runs it once.
#include "game/media.h"
#include "game/version.h"
#include "platform/sdl2.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "game/bindings.h"
#include "game/events.h"
#include "game/options.h"
#include "gfx/layout.h"
#include "gfx/screen.h"
#include "platform/datafile.h"
#include "support/captured_output.h"
#include "support/virtual_joystick.h"
#include "support/xserver.h"

namespace {

// A virtual pad attached before start-up: its kind and its buttons.
struct Pad {
    VirtualPadKind kind;
    int buttons;
};

constexpr VirtualPadKind MAPPED   = VIRTUAL_MAPPED;
constexpr VirtualPadKind UNMAPPED = VIRTUAL_UNMAPPED;

struct MediaCase {
    const char *name;
    std::vector<Pad> pads; // attached in this order, before start-up
    std::function<void()> options;
    int status;         // the exit status; 0 also when start_media returned and check() held
    std::string output; // standard output and the error stream, in order
    std::function<bool()> check = [] { return true; };
};

// Sets the option values as parse_options leaves them with no options.
void default_options() {
    options.fullscreen = options.list_joysticks = options.no_sound = options.benchmark_frames = 0;
    options.geometry_width = options.geometry_height = 0;
    options.joystick_index                           = 0;
    options.joystick_index_given                     = 0;
    options.fire_button                              = 0;
    options.shields_button                           = 1;
    options.bomb_button                              = 2;
}

// The pads plugged in after start-up are seen at the frame's pump.
void pump() {
    pump_events();
    process_events();
}

// A press of a raw button of the virtual pad in slot 0 reaches the controls
// as the mapped pad's button id.
bool pressed_as(int raw_button, int id) {
    set_virtual_button(0, raw_button, true);
    pump();
    return inputs.held[INPUT_PAD_BUTTON + id] == 1;
}

// The open pad is the one in a slot of the virtual pads.
bool opened_slot(int slot) {
    return sdl2::pad.joystick && SDL_JoystickInstanceID(sdl2::pad.joystick) == virtual_pad_instance(slot);
}

// A mapping file in SDL's format for the virtual pad in slot 0, in the
// current directory, which the data search looks in first; a line of
// nonsense before it. SDL 2.26 matches a mapping only when its GUID leaves
// out the name's checksum (the GUID's bytes 2 and 3), as the GUIDs of SDL's
// own database do, and takes a line from a file only with its platform.
// With other_pads, the line comes after that many lines for pads of other
// GUIDs, as in the community's collected file.
void write_mapping_file(const std::string &rest_of_line, int other_pads = 0) {
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(0), guid, sizeof guid);
    for (int i = 4; i < 8; i++)
        guid[i] = '0';
    std::ofstream file("gamecontrollerdb.txt");
    file << "not a mapping\n";
    for (int i = 0; i < other_pads; i++) {
        char other[128];
        std::snprintf(other, sizeof other,
                      "03000000%04x0000%04x000011010000,Pad %d,a:b0,b:b1,platform:Linux,\r\n",
                      0x1000 + (i >> 16), i & 0xffff, i);
        file << other;
    }
    file << guid << rest_of_line << "\n";
}

// The mapping file written for the pad in slot 0, which is then unplugged:
// a pad plugged in again after start-up gets that GUID.
void write_mapping_file_for_a_later_pad(const std::string &rest_of_line) {
    if (plug_in_virtual_pad(UNMAPPED, 4) != 0) std::_Exit(97);
    SDL_PumpEvents();
    write_mapping_file(rest_of_line, 1000);
    unplug_virtual_pad(0);
    SDL_PumpEvents();
}

// SDL is handed the lines of the pads attached only: it searches its whole
// list of layouts for each one it adds, so forty thousand lines would take it
// many seconds before the window opens.
constexpr int MAPPINGS_FOR_OTHER_PADS = 40000;
bool few_layouts_added() {
    return SDL_GameControllerNumMappings() < MAPPINGS_FOR_OTHER_PADS / 4;
}

// In the child, in a directory of its own: both streams to the error
// stream, unbuffered, so the test sees them in the order written; the pads
// attached; then start-up as main runs it.
[[noreturn]] void start_up(const MediaCase &c, const std::string &scratch) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (chdir(scratch.c_str()) != 0) std::_Exit(96);
    if (!attach_virtual_joysticks(nullptr, 0)) std::_Exit(97);
    for (const Pad &pad : c.pads)
        if (plug_in_virtual_pad(pad.kind, pad.buttons) < 0) std::_Exit(97);
    default_options();
    c.options();
    static char dir[] = MIROVAST_BUILD_DIR "/";
    program_dir       = dir;
    start_media(colour_table);
    std::exit(c.check() ? 0 : 98);
}

TEST(MediaDeathTest, JoysticksAndWindowAtStartUp) {
    const std::string WINDOWED = "";
    // clang-format off
    const MediaCase cases[] = {
        {"no joystick", {}, [] {}, 0, WINDOWED,
         [] { return sdl2::pad.joystick == nullptr && sdl2::pad.button_count == 0 && screen.pixels != nullptr; }},
        {"no joystick, -l", {}, [] { options.list_joysticks = 1; }, 0, "There are 0 joysticks attached\n",
         [] { return false; }},
        {"a mapped pad opened as a game controller", {{MAPPED, 4}}, [] {}, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller (opened)\n",
         [] { return sdl2::pad.controller != nullptr && sdl2::pad.joystick != nullptr && sdl2::pad.button_count == PAD_BUTTON_COUNT; }},
        {"an unmapped joystick opened as a joystick", {{UNMAPPED, 4}}, [] {}, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Joystick (opened)\n",
         [] { return sdl2::pad.controller == nullptr && sdl2::pad.joystick != nullptr && sdl2::pad.button_count == 4; }},
        {"two joysticks, index 1", {{MAPPED, 3}, {UNMAPPED, 5}}, [] { options.joystick_index = 1; options.joystick_index_given = 1; }, 0,
         "There are 2 joysticks attached\nJoystick 0 = Virtual Controller\n"
         "Joystick 1 = Virtual Joystick (opened)\n",
         [] { return opened_slot(1) && sdl2::pad.button_count == 5; }},
        {"an index no joystick has", {{MAPPED, 4}}, [] { options.joystick_index = 5; }, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller\n",
         [] { return sdl2::pad.joystick == nullptr && sdl2::pad.button_count == 0 && screen.pixels != nullptr; }},
        {"-l lists all and opens none", {{MAPPED, 4}, {UNMAPPED, 2}}, [] { options.list_joysticks = 1; options.joystick_index = 1; }, 0,
         "There are 2 joysticks attached\nJoystick 0 = Virtual Controller\nJoystick 1 = Virtual Joystick\n",
         [] { return false; }},
        {"two buttons, default buttons 0, 1, 2", {{UNMAPPED, 2}}, [] {}, 1,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Joystick (opened)\n"
         "Selected joystick button out of range (0-1)\n"},
        {"a mapped pad of two buttons: the buttons are its ids", {{MAPPED, 2}}, [] {}, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller (opened)\n",
         [] { return sdl2::pad.controller != nullptr; }},
        {"no buttons", {{UNMAPPED, 0}}, [] {}, 1,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Joystick (opened)\n"
         "Selected joystick button out of range (0--1)\n"},
        {"buttons chosen within four", {{UNMAPPED, 4}}, [] { options.fire_button = 3; options.shields_button = 0; options.bomb_button = 0; }, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Joystick (opened)\n",
         [] { return sdl2::pad.joystick != nullptr; }},
        {"a bomb button past four", {{UNMAPPED, 4}}, [] { options.bomb_button = 4; }, 1,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Joystick (opened)\n"
         "Selected joystick button out of range (0-3)\n"},
        {"a mapped pad's bomb button past its ids", {{MAPPED, 4}}, [] { options.bomb_button = PAD_BUTTON_COUNT; }, 1,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller (opened)\n"
         "Selected joystick button out of range (0-20)\n"},
        {"a negative fire button", {{MAPPED, 4}}, [] { options.fire_button = -1; }, 1,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller (opened)\n"
         "Selected joystick button out of range (0-20)\n"},
        {"-l skips the button check", {{UNMAPPED, 0}}, [] { options.list_joysticks = 1; }, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Joystick\n", [] { return false; }},
        {"a mapping file maps an unmapped joystick", {{UNMAPPED, 4}},
         [] { write_mapping_file(",File Pad,a:b3,b:b2,leftx:a0,lefty:a1,platform:Linux,"); }, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Joystick (opened)\n",
         [] { return sdl2::pad.controller != nullptr && pressed_as(3, PAD_BUTTON_A); }},
        {"a pad's line among forty thousand of other pads", {{UNMAPPED, 4}},
         [] { write_mapping_file(",File Pad,a:b3,b:b2,leftx:a0,lefty:a1,platform:Linux,", MAPPINGS_FOR_OTHER_PADS); }, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Joystick (opened)\n",
         [] { return sdl2::pad.controller != nullptr && pressed_as(3, PAD_BUTTON_A) && few_layouts_added(); }},
        {"a mapping file SDL cannot read is passed over", {{UNMAPPED, 4}},
         [] { std::ofstream("gamecontrollerdb.txt") << "\x01\x02,,:\n\xff\n"; }, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Joystick (opened)\n",
         [] { return sdl2::pad.controller == nullptr && sdl2::pad.joystick != nullptr; }},
        {"a window of the default size", {}, [] {}, 0, WINDOWED,
         [] {
             return sdl2::video.window && screen.pixels == static_cast<Uint8 *>(SDL_GetWindowSurface(sdl2::video.window)->pixels) && screen.width == 480 &&
                    screen.height == 480 && !sdl2::window_is_fullscreen() && sdl2::window_flags() == SDL_WINDOW_RESIZABLE &&
                    std::string(SDL_GetWindowTitle(sdl2::video.window)) == GAME_CAPTION &&
                    SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE && layout.view_width == 462 && layout.field_left == 9;
         }},
        {"-g 640x400", {}, [] { options.geometry_width = 640; options.geometry_height = 400; }, 0, WINDOWED,
         [] { return screen.width == 640 && screen.height == 400 && layout.view_width == 382 && layout.field_left == 129; }},
        {"full screen, laid out for the screen's own size", {}, [] { options.fullscreen = 1; }, 0, WINDOWED,
         [] {
             SDL_DisplayMode mode;
             SDL_GetDesktopDisplayMode(0, &mode);
             return sdl2::window_flags() == (SDL_WINDOW_RESIZABLE | SDL_WINDOW_FULLSCREEN_DESKTOP) &&
                    sdl2::window_is_fullscreen() && !sdl2::input_grabbed() &&
                    SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE && screen.width == mode.w && screen.height == mode.h &&
                    layout.view_width == std::min(mode.w, mode.h - 16) - 2;
         }},
    };
    // clang-format on
    for (const MediaCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        EXPECT_EXIT(start_up(c, dir.path()), ::testing::ExitedWithCode(c.status), exactly(c.output));
    }
}

// Pads plugged in and out after start-up: opened when none is open (only at
// the index -n names, when it was given), silently, whatever buttons they
// have; the one that goes is closed.
TEST(MediaDeathTest, PadsPluggedInAfterStartUp) {
    const std::string WINDOWED = "";
    // clang-format off
    const MediaCase cases[] = {
        {"no pad at start-up: the first plugged in is opened", {}, [] {}, 0, WINDOWED,
         [] { return plug_in_virtual_pad(MAPPED, 4) == 0 && !sdl2::pad.joystick && (pump(), opened_slot(0)) && sdl2::pad.controller; }},
        {"a joystick plugged in is opened as one, whatever its buttons", {}, [] { options.bomb_button = 5; }, 0, WINDOWED,
         [] { return plug_in_virtual_pad(UNMAPPED, 2) == 0 && (pump(), opened_slot(0)) && !sdl2::pad.controller; }},
        {"a joystick plugged in later takes its layout from the mapping file", {},
         [] { write_mapping_file_for_a_later_pad(",File Pad,a:b3,b:b2,leftx:a0,lefty:a1,platform:Linux,"); }, 0, WINDOWED,
         [] {
             return plug_in_virtual_pad(UNMAPPED, 4) == 0 && (pump(), opened_slot(0)) && sdl2::pad.controller &&
                    pressed_as(3, PAD_BUTTON_A);
         }},
        {"-n 1 with one pad waits for a second", {{MAPPED, 4}}, [] { options.joystick_index = 1; options.joystick_index_given = 1; }, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller\n",
         [] { return (pump(), !sdl2::pad.joystick) && plug_in_virtual_pad(MAPPED, 4) == 1 && (pump(), opened_slot(1)); }},
        {"-n 1 with no pad: the first plugged in, at index 0, stays closed", {},
         [] { options.joystick_index = 1; options.joystick_index_given = 1; }, 0, WINDOWED,
         [] {
             return plug_in_virtual_pad(MAPPED, 4) == 0 && (pump(), !sdl2::pad.joystick) &&
                    plug_in_virtual_pad(UNMAPPED, 4) == 1 && (pump(), opened_slot(1));
         }},
        {"without -n: the pad that goes is closed, and the next plugged in opens at any index",
         {{MAPPED, 4}, {MAPPED, 4}}, [] {}, 0,
         "There are 2 joysticks attached\nJoystick 0 = Virtual Controller (opened)\nJoystick 1 = Virtual Controller\n",
         [] {
             return opened_slot(0) && unplug_virtual_pad(0) && (pump(), !sdl2::pad.joystick && !sdl2::pad.controller) &&
                    plug_in_virtual_pad(MAPPED, 4) == 0 && (pump(), opened_slot(0));
         }},
        {"-n 0 given: after its pad goes, a pad plugged in at index 1 stays closed",
         {{MAPPED, 4}, {MAPPED, 4}}, [] { options.joystick_index_given = 1; }, 0,
         "There are 2 joysticks attached\nJoystick 0 = Virtual Controller (opened)\nJoystick 1 = Virtual Controller\n",
         [] {
             return opened_slot(0) && unplug_virtual_pad(0) && (pump(), !sdl2::pad.joystick) &&
                    plug_in_virtual_pad(MAPPED, 4) == 0 && (pump(), !sdl2::pad.joystick);
         }},
    };
    // clang-format on
    for (const MediaCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        EXPECT_EXIT(start_up(c, dir.path()), ::testing::ExitedWithCode(c.status), exactly(c.output));
    }
}

} // namespace

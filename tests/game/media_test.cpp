// Start-up of the media side with the dummy drivers: the joystick list and
// the opened joystick (virtual joysticks of SDL's own), the button check,
// -l, the window's mode, caption and size. Every case runs start_media in a
// child process of its own, as the program runs it once.
#include "game/media.h"
#include "game/version.h"
#include "platform/sdl2.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/options.h"
#include "gfx/layout.h"
#include "gfx/screen.h"
#include "platform/datafile.h"
#include "support/captured_output.h"
#include "support/virtual_joystick.h"

namespace {

struct MediaCase {
    const char *name;
    std::vector<int> joysticks; // the button count of each attached joystick
    std::function<void()> options;
    int status;         // the exit status; 0 also when start_media returned and check() held
    std::string output; // standard output and the error stream, in order
    std::function<bool()> check = [] { return true; };
};

// Sets the option values as parse_options leaves them with no options.
void default_options() {
    fullscreen = list_joysticks = no_sound = benchmark_frames = 0;
    geometry_width = geometry_height = 0;
    joystick_index                   = 0;
    fire_button                      = 0;
    shields_button                   = 1;
    bomb_button                      = 2;
}

// In the child: both streams to the error stream, unbuffered, so the test
// sees them in the order written; then start-up as main runs it.
[[noreturn]] void start_up(const MediaCase &c) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!attach_virtual_joysticks(c.joysticks.data(), static_cast<int>(c.joysticks.size()))) std::_Exit(97);
    default_options();
    c.options();
    static char dir[] = MIROVAST_BUILD_DIR "/";
    program_dir       = dir;
    start_media(colour_table);
    std::exit(c.check() ? 0 : 98);
}

TEST(HostMediaDeathTest, JoysticksAndWindowAtStartUp) {
    const std::string WINDOWED = "";
    // clang-format off
    const MediaCase cases[] = {
        {"no joystick", {}, [] {}, 0, WINDOWED,
         [] { return joystick == nullptr && joystick_button_count == 0 && screen.pixels != nullptr; }},
        {"no joystick, -l", {}, [] { list_joysticks = 1; }, 0, "There are 0 joysticks attached\n",
         [] { return false; }},
        {"one joystick opened", {4}, [] {}, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller (opened)\n",
         [] { return joystick != nullptr && joystick_button_count == 4; }},
        {"two joysticks, index 1", {3, 5}, [] { joystick_index = 1; }, 0,
         "There are 2 joysticks attached\nJoystick 0 = Virtual Controller\n"
         "Joystick 1 = Virtual Controller (opened)\n",
         [] { return joystick != nullptr && joystick_button_count == 5; }},
        {"an index no joystick has", {4}, [] { joystick_index = 5; }, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller\n",
         [] { return joystick == nullptr && joystick_button_count == 0 && screen.pixels != nullptr; }},
        {"-l lists all and opens none", {4, 2}, [] { list_joysticks = 1; joystick_index = 1; }, 0,
         "There are 2 joysticks attached\nJoystick 0 = Virtual Controller\nJoystick 1 = Virtual Controller\n",
         [] { return false; }},
        {"two buttons, default buttons 0, 1, 2", {2}, [] {}, 1,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller (opened)\n"
         "Selected joystick button out of range (0-1)\n"},
        {"no buttons", {0}, [] {}, 1,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller (opened)\n"
         "Selected joystick button out of range (0--1)\n"},
        {"buttons chosen within four", {4}, [] { fire_button = 3; shields_button = 0; bomb_button = 0; }, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller (opened)\n",
         [] { return joystick != nullptr; }},
        {"a bomb button past four", {4}, [] { bomb_button = 4; }, 1,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller (opened)\n"
         "Selected joystick button out of range (0-3)\n"},
        {"a negative fire button", {4}, [] { fire_button = -1; }, 1,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller (opened)\n"
         "Selected joystick button out of range (0-3)\n"},
        {"-l skips the button check", {0}, [] { list_joysticks = 1; }, 0,
         "There are 1 joysticks attached\nJoystick 0 = Virtual Controller\n", [] { return false; }},
        {"a window of the default size", {}, [] {}, 0, WINDOWED,
         [] {
             return window && screen.pixels == static_cast<Uint8 *>(SDL_GetWindowSurface(window)->pixels) && screen.width == 480 &&
                    screen.height == 480 && !window_is_fullscreen() && video_flags == SDL_WINDOW_RESIZABLE &&
                    std::string(SDL_GetWindowTitle(window)) == GAME_CAPTION &&
                    SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE && layout.view_width == 462 && layout.field_left == 9;
         }},
        {"-g 640x400", {}, [] { geometry_width = 640; geometry_height = 400; }, 0, WINDOWED,
         [] { return screen.width == 640 && screen.height == 400 && layout.view_width == 382 && layout.field_left == 129; }},
        {"full screen, laid out for the screen's own size", {}, [] { fullscreen = 1; }, 0, WINDOWED,
         [] {
             SDL_DisplayMode mode;
             SDL_GetDesktopDisplayMode(0, &mode);
             return video_flags == (SDL_WINDOW_RESIZABLE | SDL_WINDOW_FULLSCREEN_DESKTOP) &&
                    window_is_fullscreen() && !input_grabbed() &&
                    SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE && screen.width == mode.w && screen.height == mode.h &&
                    layout.view_width == std::min(mode.w, mode.h - 16) - 2;
         }},
    };
    // clang-format on
    for (const MediaCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(start_up(c), ::testing::ExitedWithCode(c.status), exactly(c.output));
    }
}

} // namespace

// The program's command-line options and the values they set.
#pragma once

#include <cstdint>
#include <cstdio>

#include "options/argkit.h"

// The values the options set, read once they are parsed; the option
// library stores the integer ones through their addresses.
struct ProgramOptions {
    std::int32_t fullscreen;       // -f: open in full screen
    std::int32_t benchmark_frames; // -b: frames to run unpaced, then report; 0: normal play
    std::int32_t no_sound;         // -s: do not start the sound
    std::int32_t geometry_width;   // -g: the window's width; 0: the default
    std::int32_t geometry_height;  // -g: its height
    std::int32_t joystick_index;   // -n: the joystick to open
    std::int32_t fire_button;      // -0, -1, -2: the pad buttons of the three button controls
    std::int32_t shields_button;
    std::int32_t bomb_button;
    std::int32_t list_joysticks; // -l: list the joysticks and exit
    // 1 when -n was given: the joystick_index default of 0 and a chosen 0
    // differ once pads come and go (only the chosen index is opened then).
    std::int32_t joystick_index_given;
};

extern ProgramOptions options;

// The values before any option is read: all 0, the buttons 0, 1 and 2.
constexpr ProgramOptions DEFAULT_OPTIONS = {0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0};

// The twelve options in usage order, closed by a record whose letter is -1.
constexpr int OPTION_COUNT = 12;
extern const argkit_option program_options[OPTION_COUNT + 1];

// The key bindings printed by -h after the option list.
extern const char key_help_text[];
// The banner printed by -v.
extern const char version_banner[];

// Writes out what standard output holds, keeping the reason of the first
// write that failed for exit_after_output.
void flush_output();

// Ends the process with status, or with status 1 and a message on the error
// stream when what was printed to standard output could not all be written.
[[noreturn]] void exit_after_output(int status);

// Reads -g's WIDTHxHEIGHT as "%dx%d" reads it (anything after the height is
// ignored): 1 with both sides set, or 0 when the text holds no two numbers
// or either lies beyond int.
int read_geometry(const char *text, std::int32_t *width, std::int32_t *height);

// Parses the command line; returns only when every option was accepted.
void parse_options(int argc, char **argv);

// Carries out one option as it is parsed; 1 asks the library to store its value.
int option_callback(argkit_context *ctx, const argkit_option *option, const char *argument);

// Prints the program's message for a parse error; -1, or 0 for ARGKIT_END.
int option_error(argkit_context *ctx, const argkit_option *option, int code, FILE *stream);

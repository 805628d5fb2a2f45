// The program's command-line options and the values they set.
#pragma once

#include <cstdint>
#include <cstdio>

#include "options/argkit.h"

extern std::int32_t fullscreen;
extern std::int32_t benchmark_frames;
extern std::int32_t no_sound;
extern std::int32_t geometry_width;
extern std::int32_t geometry_height;
extern std::int32_t joystick_index;
extern std::int32_t fire_button;
extern std::int32_t shields_button;
extern std::int32_t bomb_button;
extern std::int32_t list_joysticks;
// 1 when -n was given: the joystick_index default of 0 and a chosen 0 differ
// once pads come and go (only the chosen index is opened then).
extern std::int32_t joystick_index_given;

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

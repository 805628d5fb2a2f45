// The program's command-line options and the values they set.
#pragma once

#include <cstdint>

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

// Parses the command line; returns only when every option was accepted.
void parse_options(int argc, char **argv);

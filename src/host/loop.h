// The frame loop: 20 frames a second, or unpaced in benchmark mode.
#pragma once

#include <cstdint>

constexpr std::uint32_t FRAME_PERIOD_MS = 50;

extern std::uint32_t last_frame_ticks;

void frame_pace();
// One frame after the pacing: world, status, events, messages, new game.
// Returns 1 when the player asked to quit.
int run_frame();

// The two halves of run_frame: the world's update and the panel, then the
// events, the presentation and the game flow. Returns 1 as run_frame does.
void update_frame();
int finish_frame();

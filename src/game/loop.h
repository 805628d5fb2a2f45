// The frame loop (the Game Loop): 20 frames a second, or unpaced in benchmark
// mode. Start-up, one frame and shutdown are separate calls, so that a host
// that owns the loop itself can call one frame at a time.
#pragma once

#include <cstdint>

constexpr std::uint32_t FRAME_PERIOD_MS = 50;

extern std::uint32_t last_frame_ticks;

// Called before every frame in normal play: sleeps out the rest of the frame
// period, measured from the end of the previous wait.
void frame_pace();

// One frame after the pacing: world, status, events, messages, new game.
// Returns 1 when the player asked to quit.
int run_frame();

// The two halves of run_frame: the controls and the world's update with the
// panel, then the events, the presentation and the game flow. Returns 1 as
// run_frame does.
void update_frame();
int finish_frame();

// Everything a run of play changes, as the program starts it: the world, the
// hostiles' spawn clocks, the inputs and the frame pacing. Called once by
// start-up, and by tests for a fresh game.
void reset_play();

// The program: start-up in its fixed order (main calls it first, with its
// arguments and the random seed), one iteration of the frame loop with its pacing or benchmark
// count (returns 1 when the loop is done), and shutdown, which ends the
// process with status 0.
void game_start(int argc, char **argv, std::uint32_t seed);
int game_frame();
[[noreturn]] void game_stop();

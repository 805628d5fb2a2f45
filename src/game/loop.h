// The frame loop (the Game Loop): 20 frames a second, or unpaced in benchmark
// mode. Start-up, one frame and shutdown are separate calls, so that a host
// that owns the loop itself can call one frame at a time.
#pragma once

#include <cstdint>

constexpr std::uint32_t FRAME_PERIOD_MS = 50;
constexpr std::uint32_t FRAME_PERIOD_US = FRAME_PERIOD_MS * 1000; // the pacing's period on its own clock

// The pacing's state: when the next frame is due, once a frame has started.
struct FramePacing {
    bool started;
    std::uint32_t deadline; // the moment of platform_clock_us() at which the next frame is due
};

extern FramePacing frame_pacing;

// Forgets the deadline: the next frame starts at once.
void reset_frame_pacing();

// What the pacing does for one frame: how many microseconds to wait, and the
// moment at which the frame after is due.
struct PaceStep {
    std::uint32_t wait_us;
    std::uint32_t next_deadline;
};

// The pacing's rule for a frame whose work ended at the moment `now` and
// that is due at `deadline`, both readings of platform_clock_us(). The two
// are compared modulo 2^32, so the wrap of the clock (every 71 minutes) is a
// moment like any other.
PaceStep pace_step(std::uint32_t now, std::uint32_t deadline);

// Called before every frame in normal play: sleeps until the frame's
// deadline, one period after the last one, or not at all when that has
// passed.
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
// hostiles (their lists and spawn clocks), the inputs and the frame pacing. Called once by
// start-up, and by tests for a fresh game.
void reset_play();

// The program: start-up in its fixed order (main calls it first, with its
// arguments and the random seed), one iteration of the frame loop with its pacing or benchmark
// count (returns 1 when the loop is done), and shutdown, which ends the
// process with status 0.
void game_start(int argc, char **argv, std::uint32_t seed);
int game_frame();
[[noreturn]] void game_stop();

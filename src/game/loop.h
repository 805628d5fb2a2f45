// The frame loop (the Game Loop): 20 frames a second, or unpaced in benchmark
// mode. Start-up, one frame and shutdown are separate calls, so that a host
// that owns the loop itself can call one frame at a time.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr std::uint32_t FRAME_PERIOD_MS = 50;
constexpr std::uint64_t FRAME_PERIOD_US = FRAME_PERIOD_MS * 1000; // the pacing's period on its own clock

// The pacing's state: when the next frame is due, once a frame has started.
struct FramePacing {
    bool started;
    std::uint64_t deadline; // the moment of platform_clock_us() at which the next frame is due
};

extern FramePacing frame_pacing;

// Forgets the deadline: the next frame starts at once.
void reset_frame_pacing();

// What the pacing does for one frame: how many microseconds to wait (never
// more than one period), and the moment at which the frame after is due.
struct PaceStep {
    std::uint64_t wait_us;
    std::uint64_t next_deadline;
};

// The pacing's rule for a frame whose work ended at the moment `now` and
// that is due at `deadline`, both readings of platform_clock_us(). A
// deadline however far in the past (the process was stopped for hours)
// starts the frame at once; one more than a period ahead, which a steady
// clock cannot give, waits one period.
PaceStep pace_step(std::uint64_t now, std::uint64_t deadline);

// The clock the pacing reads and sleeps on: the platform's, or a test's.
struct PaceClock {
    std::uint64_t (*now)();
    void (*sleep_until)(std::uint64_t deadline);
};

// Called before every frame in normal play: sleeps until the frame's
// deadline, one period after the last one, or not at all when that has
// passed.
void frame_pace(const PaceClock &clock = PaceClock{platform_clock_us, platform_sleep_until});

// How a frame waits for its turn: paced to its deadline in normal play,
// counted without a wait in a benchmark run, or not at all until start-up
// has chosen (tests run frames back to back).
enum FrameTurn {
    TURN_AT_ONCE = 0,
    TURN_PACED   = 1,
    TURN_COUNTED = 2,
};

// One frame of the game, its steps in their order: the frame's turn, the
// pump of the system's events into the controls, the world and the status
// panel (unless paused), the events handled, the frame presented, and the
// flow's end of the frame (the message countdown, game over, new game).
// before_events, when given, is called between the update and the events,
// for a test to look at what the frame is about to present. Returns 1 when
// the player asked to quit.
int run_frame(void (*before_events)() = nullptr);

// Everything a run of play changes, as the program starts it: the world, the
// hostiles (their lists and spawn clocks), the inputs and the frame pacing. Called once by
// start-up, and by tests for a fresh game.
void reset_play();

// The program: start-up in its fixed order (main calls it first, with its
// arguments and the random seed; it chooses the frames' turn), one iteration
// of the frame loop (returns 1 when the loop is done: quit, or the
// benchmark's count reached), and shutdown, which ends the process with
// status 0.
void game_start(int argc, char **argv, std::uint32_t seed);
int game_frame();
[[noreturn]] void game_stop();

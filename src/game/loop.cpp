// The frame loop's pacing, the body of one frame (the Game Loop), and the
// program's start-up and shutdown around it.

#include "game/loop.h"

#include <cstdio>
#include <cstdlib>

#include "game/bindings.h"
#include "game/events.h"
#include "game/flow.h"
#include "game/media.h"
#include "game/options.h"
#include "game/replay.h"
#include "gfx/dirty.h"
#include "gfx/screen.h"
#include "hostiles/hits.h"
#include "platform/datafile.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "world/random.h"
#include "world/ship.h"
#include "world/state.h"

FramePacing frame_pacing = {false, 0};

// The loop's own state, for the whole run: how a frame waits for its turn,
// frames counted in benchmark mode, the tick count at the first frame, and
// whether the loop is done. Until start-up chooses, frames do not wait (the
// tests run frames back to back).
struct LoopState {
    FrameTurn turn;
    std::int32_t frames;
    std::uint32_t start_ticks;
    bool done;
};

static LoopState loop = {TURN_AT_ONCE, 0, 0, false};

void reset_frame_pacing() {
    frame_pacing = FramePacing{false, 0};
}

// A frame that is due later waits for its deadline, and the next one is due
// a period after that deadline, however late the wait ended; a frame that is
// due already starts at once, and the next one is due a period from now, so
// that a late frame never makes up the time it lost.
PaceStep pace_step(std::uint64_t now, std::uint64_t deadline) {
    if (deadline <= now) return PaceStep{0, now + FRAME_PERIOD_US};
    const std::uint64_t early = deadline - now;
    if (early > FRAME_PERIOD_US) return PaceStep{FRAME_PERIOD_US, now + 2 * FRAME_PERIOD_US};
    return PaceStep{early, deadline + FRAME_PERIOD_US};
}

// Sleeps until the frame is due; the first frame is due at once. The clock
// counts microseconds and the sleep ends at the deadline itself, so frames
// start 50 ms apart, not anywhere within a whole millisecond of it.
void frame_pace(const PaceClock &clock) {
    const std::uint64_t now = clock.now();
    const PaceStep step     = pace_step(now, frame_pacing.started ? frame_pacing.deadline : now);
    if (step.wait_us != 0) clock.sleep_until(now + step.wait_us);
    frame_pacing = FramePacing{true, step.next_deadline};
}

// The frame's turn: paced in normal play; in benchmark mode counted instead,
// and the frame that reaches the count still runs in full.
static void take_turn() {
    switch (loop.turn) {
    case TURN_PACED:
        frame_pace();
        break;
    case TURN_COUNTED:
        loop.frames += 1;
        if (loop.frames >= options.benchmark_frames) loop.done = true;
        break;
    case TURN_AT_ONCE:
        break;
    }
}

// One frame, every step in its order. The system's events are pumped right
// after the turn, so that the update sees the keys, taps and stick of that
// moment; the events themselves are handled after the update, and what the
// frame changed is presented once they are. A frame in which F1 ended the
// game handles the events once more and presents again, so that the new
// game's start shows at once.
int run_frame(void (*before_events)()) {
    take_turn();
    pump_events();
    if (!play.paused) {
        update_world();
        update_status();
    }
    if (before_events) before_events();
    process_events();
    present_frame();
    if (end_of_frame()) {
        pump_events();
        process_events();
        present_frame();
    }
    replay_frame_done();
    return controls.level[CTRL_QUIT] != 0.0f || replay_over();
}

void reset_play() {
    reset_world();
    reset_hostiles();
    reset_inputs();
    reset_frame_pacing();
}

void game_start(int argc, char **argv, std::uint32_t seed) {
    parse_options(argc, argv);
    // A replay the host hands over plays its own game: its seed and buttons.
    ReplayStart recorded;
    if (replay_take(&recorded)) {
        seed                   = recorded.seed;
        options.fire_button    = recorded.fire_button;
        options.shields_button = recorded.shields_button;
        options.bomb_button    = recorded.bomb_button;
    }
    rng_init(seed);

    int failed  = 0;
    program_dir = program_dir_from(argc > 0 ? argv[0] : nullptr, &failed);
    if (failed) {
        std::fprintf(stderr, "Couldn't allocate the program directory\n");
        std::exit(1);
    }

    start_media(colour_table);
    if (options.no_sound == 0) init_sound();
    reset_play();
    replay_begin(seed, screen_width(), screen_height());
    start_round();

    loop = LoopState{options.benchmark_frames == 0 ? TURN_PACED : TURN_COUNTED, 0, platform_ticks(), false};
}

int game_frame() {
    if (run_frame()) loop.done = true;
    return loop.done;
}

void game_stop() {
    const std::uint32_t elapsed = platform_ticks() - loop.start_ticks;
    if (options.benchmark_frames != 0) {
        const double seconds = elapsed * 0.001;
        std::printf("\r%10d frames in %5.2f seconds, %f fps.\n", loop.frames, seconds, loop.frames / seconds);
    }
    if (ship->life != 0) replay_game_ended(game.score, game.level);
    replay_playback_done();
    free_samples();
    stop_media();
    std::free(program_dir);
    program_dir = nullptr;
    exit_after_output(0);
}

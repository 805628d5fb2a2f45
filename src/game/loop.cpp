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
#include "gfx/screen.h"
#include "hostiles/hits.h"
#include "platform/datafile.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "world/random.h"
#include "world/ship.h"
#include "world/state.h"

std::uint32_t last_frame_ticks = 0;

// The loop's own state, for the whole run: frames counted in benchmark mode,
// the tick count at the first frame, and whether the loop is done.
struct LoopState {
    std::int32_t frames;
    std::uint32_t start_ticks;
    bool done;
};

static LoopState loop = {0, 0, false};

// Lost time is never made up.
void frame_pace() {
    if (last_frame_ticks != 0) {
        const std::uint32_t elapsed = platform_ticks() - last_frame_ticks;
        if (static_cast<std::int32_t>(elapsed) < static_cast<std::int32_t>(FRAME_PERIOD_MS))
            platform_delay(FRAME_PERIOD_MS - elapsed);
    }
    last_frame_ticks = platform_ticks();
}

int run_frame() {
    update_frame();
    return finish_frame();
}

// The system's events are pumped right after the pacing, so that the update
// sees the keys, taps and stick of that moment; the events themselves are
// handled after it.
void update_frame() {
    pump_events();
    if (!play.paused) {
        update_world();
        update_status();
    }
}

int finish_frame() {
    process_events();

    // The running message counts down even while paused; its end resumes
    // the game (and the audio with it) and decides what comes next.
    if (play.message_active) {
        play.message_timer -= 1;
        if (play.message_timer <= 0) {
            play.message_active = 0;
            set_paused(0);
            start_round();
        }
    }

    if (play.game_over_pending) {
        end_game(MSG_GAME_OVER);
    } else if (controls.level[CTRL_NEW_GAME] != 0.0f) {
        end_game(MSG_NONE);
        pump_events();
        process_events();
    }

    return controls.level[CTRL_QUIT] != 0.0f;
}

void reset_play() {
    reset_world();
    reset_spawn_clocks();
    reset_inputs();
    last_frame_ticks = 0;
}

void game_start(int argc, char **argv, std::uint32_t seed) {
    parse_options(argc, argv);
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
    start_round();

    loop = LoopState{0, platform_ticks(), false};
}

// In benchmark mode the frame that reaches the count still runs in full.
int game_frame() {
    if (options.benchmark_frames == 0) {
        frame_pace();
    } else {
        loop.frames += 1;
        if (loop.frames >= options.benchmark_frames) loop.done = true;
    }
    if (run_frame()) loop.done = true;
    return loop.done;
}

void game_stop() {
    const std::uint32_t elapsed = platform_ticks() - loop.start_ticks;
    if (options.benchmark_frames != 0) {
        const double seconds = elapsed * 0.001;
        std::printf("\r%10d frames in %5.2f seconds, %f fps.\n", loop.frames, seconds, loop.frames / seconds);
    }
    free_samples();
    stop_media();
    std::free(program_dir);
    program_dir = nullptr;
    exit_after_output(0);
}

// Mirovast: the entry point. Start-up in its fixed order, the frame loop,
// and shutdown.

#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "gfx/screen.h"
#include "host/datafile.h"
#include "host/loop.h"
#include "host/media.h"
#include "host/options.h"
#include "host/sound.h"
#include "world/game.h"
#include "world/objects.h"
#include "world/random.h"

// Builds meant for benchmarks and soaks fix the seed, so that every run
// plays the same game.
static std::uint32_t start_seed() {
#ifdef MIROVAST_FIXED_SEED
    return MIROVAST_FIXED_SEED;
#else
    return static_cast<std::uint32_t>(std::time(nullptr));
#endif
}

// Puts /dev/null on whichever of descriptors 0, 1 and 2 is closed, so that
// nothing opened later (the display connection) takes one of them and gets
// the program's messages written into it. Opened for the other direction,
// so that output sent there still fails, and is reported, as it would on a
// closed descriptor.
static void hold_standard_descriptors() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

int main(int argc, char **argv) {
    hold_standard_descriptors();
    parse_options(argc, argv);
    rng_init(start_seed());

    int failed  = 0;
    program_dir = program_dir_from(argc > 0 ? argv[0] : nullptr, &failed);
    if (failed) {
        std::fprintf(stderr, "Couldn't allocate the program directory\n");
        std::exit(1);
    }

    start_media(colour_table);
    if (no_sound == 0) init_sound();
    world_init();
    start_round();

    const Uint32 start_ticks = SDL_GetTicks();
    std::int32_t frames      = 0;
    bool done                = false;
    while (!done) {
        if (benchmark_frames == 0) {
            frame_pace();
        } else {
            frames += 1;
            if (frames >= benchmark_frames) done = true;
        }
        if (run_frame()) done = true;
    }

    const Uint32 elapsed = SDL_GetTicks() - start_ticks;
    if (benchmark_frames != 0) {
        const double seconds = elapsed * 0.001;
        std::printf("\r%10d frames in %5.2f seconds, %f fps.\n", frames, seconds, frames / seconds);
    }
    free_samples();
    stop_media();
    std::free(program_dir);
    program_dir = nullptr;
    exit_after_output(0);
}

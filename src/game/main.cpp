// Mirovast: the entry point. Start-up in its fixed order, the frame loop,
// and shutdown.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "game/flow.h"
#include "game/loop.h"
#include "game/options.h"
#include "platform/frames.h"
#include "platform/platform.h"

// Builds meant for benchmarks and soaks fix the seed, so that every run
// plays the same game.
static std::uint32_t start_seed() {
#ifdef MIROVAST_FIXED_SEED
    return MIROVAST_FIXED_SEED;
#else
    return static_cast<std::uint32_t>(std::time(nullptr));
#endif
}

#ifdef MIROVAST_FIXED_SEED
// The benchmark plays its late-level runs from a level named in the
// environment (MIROVAST_BENCH_LEVEL, see scripts/bench); only these builds
// read it; the player's program reads no variable of its own.
static void choose_first_level() {
    const char *text = std::getenv("MIROVAST_BENCH_LEVEL");
    if (!text || !*text) return;
    char *end        = nullptr;
    const long level = std::strtol(text, &end, 10);
    if (*text < '0' || *text > '9' || *end != '\0' || level < 1 || level > 1000) {
        std::fprintf(stderr, "MIROVAST_BENCH_LEVEL must be a level from 1 to 1000, not \"%s\"\n", text);
        std::exit(1);
    }
    first_level = static_cast<std::int32_t>(level);
}
#endif

int main(int argc, char **argv) {
    platform_hold_standard_streams();
#ifdef MIROVAST_FIXED_SEED
    choose_first_level();
#endif
    game_start(argc, argv, start_seed());
    platform_run_frames(game_frame, game_stop, options.benchmark_frames == 0);
}

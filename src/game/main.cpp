// Mirovast: the entry point. Start-up in its fixed order, the frame loop,
// and shutdown.

#include <cstdint>
#include <ctime>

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

int main(int argc, char **argv) {
    platform_hold_standard_streams();
    game_start(argc, argv, start_seed());
    platform_run_frames(game_frame, game_stop, options.benchmark_frames == 0);
}

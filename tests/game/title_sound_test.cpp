// The title sample of a new game, started on channels 3 and 4: both copies
// must reach the mixer in the same mixing period, or they play a period
// apart as an echo. The mixer runs on SDL's disk driver without its pacing,
// so that its thread mixes period after period, and the whole process is
// held to one processor, so that the thread gets its turns wherever the
// scheduler takes the processor from the frame loop's thread.
#include "game/flow.h"
#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>

#include "platform/datafile.h"
#include "platform/sdl2.h"
#include "support/game_fixture.h"
#include "world/objects.h"

namespace {

// Periods mixed, and those in which one of the two title channels played
// without the other.
std::atomic<long> periods{0};
std::atomic<long> split_periods{0};

// Runs on the audio thread after every period, with the device locked.
void watch_title_channels(void *, Uint8 *, int) {
    periods.fetch_add(1, std::memory_order_relaxed);
    if ((Mix_Playing(3) != 0) != (Mix_Playing(4) != 0)) split_periods.fetch_add(1, std::memory_order_relaxed);
}

class TitleSound : public ::testing::Test {
  protected:
    // The process on the processor it runs on now, the mixer's thread
    // included, and the game's samples on the unpaced disk driver.
    static void SetUpTestSuite() {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(sched_getcpu(), &one);
        ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        static char dir[] = MIROVAST_BUILD_DIR "/";
        program_dir       = dir;
        make_test_screen(480, 480, 32);
        init_sound();
    }
    // The audio thread ends before the samples go.
    static void TearDownTestSuite() {
        Mix_SetPostMix(nullptr, nullptr);
        free_samples();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sound_enabled      = 0;
        sdl2::audio.device = 0;
    }
};

// New games started over and over while the mixer runs beside them; the
// scheduler takes turns between the two threads wherever it likes, and no
// period may find one channel of the title playing without the other.
TEST_F(TitleSound, BothChannelsStartInOneMixingPeriod) {
    ASSERT_EQ(sound_enabled, 1);
    ASSERT_NE(sdl2::audio.device, 0u);
    fresh_game();
    Mix_SetPostMix(watch_title_channels, nullptr);
    constexpr long PERIODS = 2000;
    long starts            = 0;
    for (; periods.load() < PERIODS && starts < 100000000; starts++) {
        SDL_LockAudioDevice(sdl2::audio.device);
        Mix_HaltChannel(3);
        Mix_HaltChannel(4);
        SDL_UnlockAudioDevice(sdl2::audio.device);
        ship->life = 0;
        start_round();
    }
    Mix_SetPostMix(nullptr, nullptr);
    EXPECT_GE(periods.load(), PERIODS) << "the mixer hardly ran beside " << starts << " new games";
    EXPECT_EQ(split_periods.load(), 0) << "of " << periods.load() << " periods, " << starts << " new games";
}

} // namespace

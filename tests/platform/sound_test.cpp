// Sound effects on SDL_mixer with the dummy audio driver: the device format,
// the twelve samples and where they are found, the channels, looping, sound
// off, and the end of the program at the first sample missing.
#include "platform/sdl2.h"
#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/media.h"
#include "platform/datafile.h"
#include "platform/sdl2.h"
#include "support/xserver.h"

namespace fs = std::filesystem;

namespace {

char build_dir[] = MIROVAST_BUILD_DIR "/";

// The device opened and every sample loaded from the build tree, as
// start-up does with the program started from there.
class HostSound : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        program_dir = build_dir;
        init_sound();
    }
    // Stops the mixer before the process ends, as the program's exit hook
    // does; the audio thread must not outlive the samples.
    static void TearDownTestSuite() {
        free_samples();
        SDL_Quit();
        sound_enabled = 0;
    }
    void SetUp() override {
        ASSERT_EQ(sound_enabled, 1);
        Mix_HaltChannel(-1);
    }
    void TearDown() override {
        sound_enabled = 1;
        program_dir   = build_dir;
        Mix_HaltChannel(-1);
    }
};

TEST_F(HostSound, OpensTheDeviceAndLoadsEverySample) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    EXPECT_EQ(frequency, 8000);
    EXPECT_EQ(format, AUDIO_S16LSB);
    EXPECT_EQ(channels, 2);
    for (int channel = 0; channel < 6; channel++)
        EXPECT_EQ(Mix_Volume(channel, -1), SOUND_VOLUME) << channel;
    EXPECT_EQ(SOUND_VOLUME, 100);
    for (int id = 0; id < SOUND_COUNT; id++) {
        ASSERT_NE(samples[id], nullptr) << sound_files[id];
        for (int other = 0; other < id; other++)
            EXPECT_NE(samples[id]->alen == samples[other]->alen &&
                          std::memcmp(samples[id]->abuf, samples[other]->abuf, samples[id]->alen) == 0,
                      true)
                << sound_files[id] << " sounds like " << sound_files[other];
    }
}

// Each sound plays on the channel it is given, and a new one on a busy
// channel cuts the old one off.
TEST_F(HostSound, ChannelsPlayAndCutOff) {
    play_sound(3, SOUND_TITLE);
    play_sound(4, SOUND_TITLE);
    EXPECT_TRUE(Mix_Playing(3));
    EXPECT_TRUE(Mix_Playing(4));
    EXPECT_EQ(Mix_GetChunk(3), samples[SOUND_TITLE]);
    EXPECT_EQ(Mix_GetChunk(4), samples[SOUND_TITLE]);
    play_sound(3, SOUND_BONUSGOT);
    EXPECT_EQ(Mix_GetChunk(3), samples[SOUND_BONUSGOT]);
    EXPECT_EQ(Mix_GetChunk(4), samples[SOUND_TITLE]);
    EXPECT_EQ(Mix_Playing(-1), 2);

    loop_sound(1, SOUND_THRUST);
    EXPECT_TRUE(Mix_Playing(1));
    EXPECT_EQ(Mix_GetChunk(1), samples[SOUND_THRUST]);
    loop_sound(1, -1);
    EXPECT_FALSE(Mix_Playing(1));
}

// play_sound plays once; loop_sound goes on past the sample's end.
TEST_F(HostSound, OnceEndsAndALoopGoesOn) {
    const Uint32 shot_ms = samples[SOUND_PSHOT]->alen * 1000u / (8000u * 4u);
    ASSERT_LT(shot_ms, 300u);
    play_sound(0, SOUND_PSHOT);
    loop_sound(1, SOUND_PSHOT);
    SDL_Delay(shot_ms + 400);
    EXPECT_FALSE(Mix_Playing(0)) << "a sample played once is still going";
    EXPECT_TRUE(Mix_Playing(1)) << "the loop stopped";
}

TEST_F(HostSound, NothingHappensWithSoundOff) {
    sound_enabled = 0;
    play_sound(3, SOUND_TITLE);
    loop_sound(1, SOUND_THRUST);
    EXPECT_EQ(Mix_Playing(-1), 0);
    Mix_PlayChannelTimed(1, samples[SOUND_THRUST], -1, -1);
    loop_sound(1, -1);
    EXPECT_TRUE(Mix_Playing(1)) << "a halt went through with sound off";
    free_samples();
    for (int id = 0; id < SOUND_COUNT; id++)
        EXPECT_NE(samples[id], nullptr) << "freed with sound off: " << sound_files[id];
}

TEST_F(HostSound, FreeingReleasesEverySample) {
    free_samples();
    for (int id = 0; id < SOUND_COUNT; id++)
        EXPECT_EQ(samples[id], nullptr);
    for (int id = 0; id < SOUND_COUNT; id++)
        ASSERT_EQ(read_sample(id), 1);
}

// The three places of the search: the working directory, the ".\" prefix,
// the program's directory; and at the first sample found nowhere, the load
// stops with the sample left empty.
TEST_F(HostSound, SamplesAreLookedForInThreePlaces) {
    const fs::path sounds = fs::path(MIROVAST_BUILD_DIR) / "sounds";
    const std::string cwd = fs::current_path().string();
    struct Case {
        const char *name;
        const char *subdir; // where sounds/ goes, relative to the working directory
        bool program_dir;   // program_dir points at the working directory
    };
    const Case cases[] = {
        {"working directory", "sounds",    false},
        {".\\ prefix",        ".\\sounds", false},
        {"program directory", "sounds",    true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::copy(sounds, fs::path(dir.path()) / c.subdir);
        static char there[300];
        std::snprintf(there, sizeof there, "%s/", dir.path().c_str());
        TempDir elsewhere;
        ASSERT_EQ(chdir(c.program_dir ? elsewhere.path().c_str() : dir.path().c_str()), 0);
        program_dir = c.program_dir ? there : nullptr;
        for (int id = 0; id < SOUND_COUNT; id++)
            EXPECT_EQ(read_sample(id), 1) << sound_files[id];
        fs::remove(fs::path(dir.path()) / c.subdir / "bshot.wav");
        EXPECT_EQ(read_sample(SOUND_BSHOT), 0);
        EXPECT_EQ(samples[SOUND_BSHOT], nullptr);
        ASSERT_EQ(chdir(cwd.c_str()), 0);
    }
    program_dir = build_dir;
    ASSERT_EQ(read_sample(SOUND_BSHOT), 1);
}

// Loading stops at the first sample missing: samples 0 to 3 load, then the
// program ends naming sounds/bshot.wav.
TEST(HostSoundDeathTest, MissingSampleEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    fs::copy(fs::path(MIROVAST_BUILD_DIR) / "sounds", fs::path(dir.path()) / "sounds");
    fs::remove(fs::path(dir.path()) / "sounds/bshot.wav");
    static char there[300];
    std::snprintf(there, sizeof there, "%s/", dir.path().c_str());
    program_dir = there;
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0);
    EXPECT_EXIT(
        {
            std::atexit(platform_quit); // as start-up installs it
            init_sound();
            std::exit(3);
        },
        ::testing::ExitedWithCode(1), "^Fatal: Couldn't load sample sounds/bshot\\.wav\\.\n$");
}

} // namespace

// Sound effects on SDL_mixer with the dummy audio driver: the device format,
// the twelve samples and where they are found, the channels, looping, sound
// off, and the end of the program at the first sample missing.
#include "platform/sdl2.h"
#include "platform/sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/datafile.h"
#include "platform/sdl2.h"
#include "support/xserver.h"

namespace fs = std::filesystem;

namespace {

char build_dir[] = MIROVAST_BUILD_DIR "/";

// The device opened and every sample loaded from the build tree, as
// start-up does with the program started from there.
class Sound : public ::testing::Test {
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

TEST_F(Sound, OpensTheDeviceAndLoadsEverySample) {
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
        ASSERT_NE(sdl2::audio.samples[id], nullptr) << sound_files[id];
        for (int other = 0; other < id; other++)
            EXPECT_NE(sdl2::audio.samples[id]->alen == sdl2::audio.samples[other]->alen &&
                          std::memcmp(sdl2::audio.samples[id]->abuf, sdl2::audio.samples[other]->abuf,
                                      sdl2::audio.samples[id]->alen) == 0,
                      true)
                << sound_files[id] << " sounds like " << sound_files[other];
    }
}

// Each sound plays on the channel it is given, and a new one on a busy
// channel cuts the old one off.
TEST_F(Sound, ChannelsPlayAndCutOff) {
    play_sound(3, SOUND_TITLE);
    play_sound(4, SOUND_TITLE);
    EXPECT_TRUE(Mix_Playing(3));
    EXPECT_TRUE(Mix_Playing(4));
    EXPECT_EQ(Mix_GetChunk(3), sdl2::audio.samples[SOUND_TITLE]);
    EXPECT_EQ(Mix_GetChunk(4), sdl2::audio.samples[SOUND_TITLE]);
    play_sound(3, SOUND_BONUSGOT);
    EXPECT_EQ(Mix_GetChunk(3), sdl2::audio.samples[SOUND_BONUSGOT]);
    EXPECT_EQ(Mix_GetChunk(4), sdl2::audio.samples[SOUND_TITLE]);
    EXPECT_EQ(Mix_Playing(-1), 2);

    loop_sound(1, SOUND_THRUST);
    EXPECT_TRUE(Mix_Playing(1));
    EXPECT_EQ(Mix_GetChunk(1), sdl2::audio.samples[SOUND_THRUST]);
    loop_sound(1, -1);
    EXPECT_FALSE(Mix_Playing(1));
}

// play_sound plays once; loop_sound goes on past the sample's end.
TEST_F(Sound, OnceEndsAndALoopGoesOn) {
    const Uint32 shot_ms = sdl2::audio.samples[SOUND_PSHOT]->alen * 1000u / (8000u * 4u);
    ASSERT_LT(shot_ms, 300u);
    play_sound(0, SOUND_PSHOT);
    loop_sound(1, SOUND_PSHOT);
    SDL_Delay(shot_ms + 400);
    EXPECT_FALSE(Mix_Playing(0)) << "a sample played once is still going";
    EXPECT_TRUE(Mix_Playing(1)) << "the loop stopped";
}

TEST_F(Sound, NothingHappensWithSoundOff) {
    sound_enabled = 0;
    play_sound(3, SOUND_TITLE);
    loop_sound(1, SOUND_THRUST);
    EXPECT_EQ(Mix_Playing(-1), 0);
    Mix_PlayChannelTimed(1, sdl2::audio.samples[SOUND_THRUST], -1, -1);
    loop_sound(1, -1);
    EXPECT_TRUE(Mix_Playing(1)) << "a halt went through with sound off";
    free_samples();
    for (int id = 0; id < SOUND_COUNT; id++)
        EXPECT_NE(sdl2::audio.samples[id], nullptr) << "freed with sound off: " << sound_files[id];
}

TEST_F(Sound, FreeingReleasesEverySample) {
    free_samples();
    for (int id = 0; id < SOUND_COUNT; id++)
        EXPECT_EQ(sdl2::audio.samples[id], nullptr);
    for (int id = 0; id < SOUND_COUNT; id++)
        ASSERT_EQ(read_sample(id), 1);
}

// The three places of the search: the working directory, the ".\" prefix,
// the program's directory; and at the first sample found nowhere, the load
// stops with the sample left empty.
TEST_F(Sound, SamplesAreLookedForInThreePlaces) {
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
        EXPECT_EQ(sdl2::audio.samples[SOUND_BSHOT], nullptr);
        ASSERT_EQ(chdir(cwd.c_str()), 0);
    }
    program_dir = build_dir;
    ASSERT_EQ(read_sample(SOUND_BSHOT), 1);
}

void put_le(std::string &bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; i++)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

void put_be(std::string &bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; i++)
        bytes[at + i] = static_cast<char>(value >> (8 * (size - 1 - i)));
}

// A PCM WAV file of data_bytes bytes of silence at rate, channels and bits
// (mid-scale: 128 for 8 bits, 0 for more).
std::string wav_file(int rate, int channels, int bits, std::uint32_t data_bytes) {
    std::string b(44 + data_bytes, bits == 8 ? '\x80' : '\0');
    b.replace(0, 4, "RIFF");
    put_le(b, 4, 36 + data_bytes, 4);
    b.replace(8, 8, "WAVEfmt ");
    put_le(b, 16, 16, 4);
    put_le(b, 20, 1, 2); // PCM
    put_le(b, 22, static_cast<std::uint32_t>(channels), 2);
    put_le(b, 24, static_cast<std::uint32_t>(rate), 4);
    put_le(b, 28, static_cast<std::uint32_t>(rate * channels * bits / 8), 4);
    put_le(b, 32, static_cast<std::uint32_t>(channels * bits / 8), 2);
    put_le(b, 34, static_cast<std::uint32_t>(bits), 2);
    b.replace(36, 4, "data");
    put_le(b, 40, data_bytes, 4);
    return b;
}

// An AIFF file: 800 frames of 16-bit mono at 8000 frames a second.
std::string aiff_file() {
    const std::uint32_t frames = 800;
    std::string b(54 + 2 * frames, '\0');
    b.replace(0, 4, "FORM");
    put_be(b, 4, static_cast<std::uint32_t>(b.size() - 8), 4);
    b.replace(8, 8, "AIFFCOMM");
    put_be(b, 16, 18, 4);
    put_be(b, 20, 1, 2);
    put_be(b, 22, frames, 4);
    put_be(b, 26, 16, 2);
    b.replace(28, 10, std::string("\x40\x0b\xfa\x00\x00\x00\x00\x00\x00\x00", 10)); // 8000 as an 80-bit float
    b.replace(38, 4, "SSND");
    put_be(b, 42, 8 + 2 * frames, 4);
    for (std::uint32_t i = 0; i < frames; i++)
        put_be(b, 54 + 2 * i, (i % 20) < 10 ? 0x2000 : 0xe000, 2);
    return b;
}

// A Creative Voice file: 800 bytes of 8-bit sound at 8000 a second.
std::string voc_file() {
    std::string b = std::string("Creative Voice File\x1a", 20);
    b += std::string("\x1a\x00\x0a\x01\x29\x11", 6);
    b += std::string("\x01\x22\x03\x00\x83\x00", 6); // sound data: 802 bytes, rate byte, 8-bit
    for (int i = 0; i < 800; i++)
        b += static_cast<char>((i % 20) < 10 ? 0xc0 : 0x40);
    b += '\0';
    return b;
}

// A MIDI file of one short note.
std::string midi_file() {
    static const char bytes[] = "MThd\0\0\0\x06\0\0\0\x01\x00\x60"
                                "MTrk\0\0\0\x0c\x00\x90\x3c\x40\x60\x80\x3c\x40\x00\xff\x2f\x00";
    return std::string(bytes, sizeof bytes - 1);
}

// The largest block SDL and the mixer were asked for while watching: SDL's
// own allocator, wrapped, so that what SDL's reader reserves for a header's
// claim is seen whether the pages are touched or not.
struct LargestAsked {
    SDL_malloc_func malloc_fn;
    SDL_calloc_func calloc_fn;
    SDL_realloc_func realloc_fn;
    SDL_free_func free_fn;
    std::size_t largest;
};
LargestAsked asked;

void note_asked(std::size_t bytes) {
    if (bytes > asked.largest) asked.largest = bytes;
}
void *watched_malloc(std::size_t n) {
    note_asked(n);
    return asked.malloc_fn(n);
}
void *watched_calloc(std::size_t count, std::size_t n) {
    note_asked(count * n);
    return asked.calloc_fn(count, n);
}
void *watched_realloc(void *p, std::size_t n) {
    note_asked(n);
    return asked.realloc_fn(p, n);
}

// Watches SDL's allocations from now until it goes out of scope.
struct WatchAllocations {
    WatchAllocations() {
        SDL_GetMemoryFunctions(&asked.malloc_fn, &asked.calloc_fn, &asked.realloc_fn, &asked.free_fn);
        asked.largest = 0;
        SDL_SetMemoryFunctions(watched_malloc, watched_calloc, watched_realloc, asked.free_fn);
    }
    ~WatchAllocations() {
        SDL_SetMemoryFunctions(asked.malloc_fn, asked.calloc_fn, asked.realloc_fn, asked.free_fn);
    }
};

// Only RIFF/WAVE data is a sample: other containers the mixer could decode
// are refused at that place, and the search goes on to the next; and a
// sample whose conversion for the device would need more than
// SAMPLE_BYTES_MAX bytes, known from its header, is refused before it is
// decoded. At the device's own format a sample is kept as it is, so the
// bound is on its data: exactly SAMPLE_BYTES_MAX bytes load, a frame more
// does not. A file cut short is taken for what it holds, whatever its data
// chunk claims: what SDL is asked for stays within the bound.
TEST_F(Sound, OnlyWaveSamplesWithinTheBoundLoad) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    ASSERT_EQ(format, AUDIO_S16LSB);
    const auto max               = static_cast<std::uint32_t>(SAMPLE_BYTES_MAX);
    const auto frame             = static_cast<std::uint32_t>(2 * channels);
    const std::string slow_small = wav_file(8, 1, 8, 4096);
    const std::string slow_large = wav_file(8, 1, 8, 100000);
    const std::string at_bound   = wav_file(rate, channels, 16, max);
    const std::string beyond     = wav_file(rate, channels, 16, max + frame);
    const std::string wave       = wav_file(8000, 1, 16, 400);
    const std::string riff_other = wave.substr(0, 8) + "AVI " + wave.substr(12);
    std::string cut              = wav_file(8000, 1, 16, 8000);
    put_le(cut, 40, 0x7ffffff0u, 4);                     // declares far more than it holds
    std::string all_of_it = wav_file(8000, 1, 16, 4052); // 4 KB
    put_le(all_of_it, 40, 0xffffffffu, 4);
    std::string odd_cut = wav_file(8000, 1, 8, 4095);
    put_le(odd_cut, 40, 0xfffffff0u, 4);

    struct Case {
        const char *name;
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        {"an AIFF file",                              aiff_file(), false},
        {"a Creative Voice file",                     voc_file(),  false},
        {"a MIDI file",                               midi_file(), false},
        {"a RIFF file that is no WAVE",               riff_other,  false},
        {"4 KB at 8 frames a second",                 slow_small,  false},
        {"100 KB at 8 frames a second",               slow_large,  false},
        {"the device's format, at the bound",         at_bound,    true },
        {"the device's format, a frame beyond",       beyond,      false},
        {"a data chunk that claims 0x7ffffff0 bytes", cut,         true },
        {"a data chunk that claims 0xffffffff bytes", all_of_it,   true },
        {"an odd length cut short",                   odd_cut,     true },
    };
    const Uint32 own_length = sdl2::audio.samples[SOUND_PSHOT]->alen;
    const std::string cwd   = fs::current_path().string();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir here, beside;
        ASSERT_EQ(chdir(here.path().c_str()), 0);
        fs::create_directory(fs::path(here.path()) / "sounds");
        {
            std::ofstream out(fs::path(here.path()) / "sounds/pshot.wav", std::ios::binary);
            out.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
        }
        program_dir = nullptr;
        {
            WatchAllocations watch;
            EXPECT_EQ(read_sample(SOUND_PSHOT), c.loads ? 1 : 0);
        }
        EXPECT_LE(asked.largest, static_cast<std::size_t>(SAMPLE_BYTES_MAX)) << "asked SDL for too much";
        if (c.loads && sdl2::audio.samples[SOUND_PSHOT]) {
            EXPECT_GT(sdl2::audio.samples[SOUND_PSHOT]->alen, 0u);
            if (c.bytes.size() < 65536) {
                EXPECT_LE(sdl2::audio.samples[SOUND_PSHOT]->alen, 65536u * 8) << "more than the file held";
            }
        }

        // With the game's own sample beside the program, a refused file
        // leaves the search to find that one.
        fs::copy(fs::path(MIROVAST_BUILD_DIR) / "sounds", fs::path(beside.path()) / "sounds");
        static char there[300];
        std::snprintf(there, sizeof there, "%s/", beside.path().c_str());
        program_dir = there;
        ASSERT_EQ(read_sample(SOUND_PSHOT), 1);
        ASSERT_NE(sdl2::audio.samples[SOUND_PSHOT], nullptr);
        if (!c.loads) {
            EXPECT_EQ(sdl2::audio.samples[SOUND_PSHOT]->alen, own_length) << "not the game's own sample";
        }
        ASSERT_EQ(chdir(cwd.c_str()), 0);
    }
    program_dir = build_dir;
    ASSERT_EQ(read_sample(SOUND_PSHOT), 1);
}

// Loading stops at the first sample missing: samples 0 to 3 load, then the
// program ends naming sounds/bshot.wav.
TEST(SoundDeathTest, MissingSampleEndsTheProgram) {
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

// The game's sound reaching an audio device: SDL's disk driver writes the
// mixed output to a file, which must carry the title sample played when the
// first game starts; and without a device the game warns and plays silently.
#include "support/xserver.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::int16_t> as_samples(const std::string &bytes, std::size_t from = 0) {
    std::vector<std::int16_t> out((bytes.size() - from) / 2);
    if (!out.empty()) std::memcpy(out.data(), bytes.data() + from, out.size() * 2);
    return out;
}

// The 16-bit mono samples of a WAV file's data chunk.
std::vector<std::int16_t> wav_samples(const std::string &path) {
    const std::string bytes = read_file(path);
    std::size_t pos         = 12;
    while (pos + 8 <= bytes.size()) {
        std::uint32_t size = 0;
        std::memcpy(&size, bytes.data() + pos + 4, 4);
        if (bytes.compare(pos, 4, "data") == 0) return as_samples(bytes.substr(pos + 8, size));
        pos += 8 + size + (size & 1);
    }
    return {};
}

// The sample as the device plays it at the given rate: made stereo and
// resampled by SDL's own converter, as the audio layer converts the game's
// 8000 frames a second for a device that runs faster.
std::vector<std::int16_t> as_played(const std::vector<std::int16_t> &mono, int rate) {
    std::vector<std::int16_t> stereo(2 * mono.size());
    for (std::size_t i = 0; i < mono.size(); i++)
        stereo[2 * i] = stereo[2 * i + 1] = mono[i];
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16LSB, 2, 8000, AUDIO_S16LSB, 2, rate) < 0) return {};
    cvt.len = static_cast<int>(stereo.size() * 2);
    std::vector<Uint8> buffer(static_cast<std::size_t>(cvt.len) * cvt.len_mult);
    std::memcpy(buffer.data(), stereo.data(), stereo.size() * 2);
    cvt.buf = buffer.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return {};
    const int length = cvt.needed ? cvt.len_cvt : cvt.len;
    std::vector<std::int16_t> out(static_cast<std::size_t>(length) / 2);
    std::memcpy(out.data(), buffer.data(), out.size() * 2);
    return out;
}

struct Match {
    double worst = -1; // the lowest correlation of any piece
    double gain  = 0;  // output level over sample level
    int rate     = 0;
};

// How well the left channel of the output, from its first audible frame,
// follows the played sample, piece by piece (a tenth of a second each): the
// audio layer's resampler drifts by a few frames over a second, so each
// piece finds its own offset near the previous one's.
Match follow(const std::vector<std::int16_t> &mixed, std::size_t start,
             const std::vector<std::int16_t> &played, int rate) {
    Match match{2, 0, rate};
    std::size_t onset = 0;
    while (onset < played.size() && std::abs(played[onset]) < 40)
        onset++;
    onset &= ~std::size_t{1};
    const std::size_t piece = 2 * static_cast<std::size_t>(rate / 10);
    long lag = 0, reach = 400; // in samples, two to a frame
    double all_mixed = 0, all_played = 0;
    for (std::size_t from = onset; from + piece <= played.size(); from += piece) {
        double best = -2, best_mixed = 0, best_played = 0;
        long best_lag = lag;
        for (long l = lag - reach; l <= lag + reach; l += 2) {
            double cross = 0, energy_mixed = 0, energy_played = 0;
            for (std::size_t i = 0; i < piece; i += 2) {
                const long at = static_cast<long>(start + (from - onset) + i) + l;
                const double m =
                    at >= 0 && at < static_cast<long>(mixed.size()) ? mixed[static_cast<std::size_t>(at)] : 0;
                const double p = played[from + i];
                cross += m * p;
                energy_mixed += m * m;
                energy_played += p * p;
            }
            if (energy_mixed == 0 || energy_played == 0) continue;
            const double correlation = cross / std::sqrt(energy_mixed * energy_played);
            if (correlation > best) {
                best        = correlation;
                best_lag    = l;
                best_mixed  = energy_mixed;
                best_played = energy_played;
            }
        }
        match.worst = std::min(match.worst, best);
        all_mixed += best_mixed;
        all_played += best_played;
        lag   = best_lag;
        reach = 40;
    }
    if (all_played > 0) match.gain = std::sqrt(all_mixed / all_played);
    return match;
}

// The frames a second and the channels SDL's disk driver runs at for the
// game's request (8000 frames a second of stereo, any other rate or channels
// taken), opened here the same way on a scratch file.
SDL_AudioSpec disk_driver_format(const std::string &scratch) {
    SDL_AudioSpec want{}, got{};
    want.freq     = 8000;
    want.format   = AUDIO_S16LSB;
    want.channels = 2;
    want.samples  = 256;
    want.callback = [](void *, Uint8 *stream, int len) {
        std::memset(stream, 0, static_cast<std::size_t>(len));
    };
    setenv("SDL_DISKAUDIOFILE", scratch.c_str(), 1);
    if (SDL_AudioInit("disk") != 0) return got;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
        nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device != 0) SDL_CloseAudioDevice(device);
    SDL_AudioQuit();
    return got;
}

// The size of a file, 0 while there is none.
long long file_size(const std::string &path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    return in ? static_cast<long long>(in.tellg()) : 0;
}

// What the game plays when it starts: the disk file is the device's stereo
// 16-bit output; the first second must carry the title sample. The game runs
// until the driver has written 2.3 seconds of sound (the title lasts 1.6),
// however long a busy machine takes to mix them. It is the game of the fixed
// seed, which plays no other sound for seconds after the title: in a game of
// any seed a rock may meet the ship at once and sound over it.
TEST(E2eSound, DiskDriverCarriesTheTitleSample) {
    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    TempDir dir;
    const SDL_AudioSpec device = disk_driver_format(dir.path() + "/probe.raw");
    ASSERT_GT(device.freq, 0) << SDL_GetError();
    const long long wanted  = 23LL * device.freq * device.channels * 2 / 10;
    const std::string audio = dir.path() + "/audio.raw";
    GameProcess game(x, {fixed_seed_binary()}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + audio});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    for (const long long deadline = now_ms() + 60000; file_size(audio) < wanted && now_ms() < deadline;)
        pause_ms(50);
    ASSERT_GE(file_size(audio), wanted) << "the driver wrote too little in a minute";
    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);

    const std::vector<std::int16_t> title = wav_samples(game_build_dir() + "/sounds/title.wav");
    const std::vector<std::int16_t> mixed = as_samples(read_file(audio));
    ASSERT_GT(title.size(), 4000u);
    ASSERT_GT(mixed.size(), 2 * 8000u) << "less than a second of audio written";

    // Sound starts within the first second, the same on both sides.
    std::size_t start = 0;
    while (start < mixed.size() && std::abs(mixed[start]) < 64)
        start++;
    start &= ~std::size_t{1};
    ASSERT_LT(start, 2 * 8000u) << "silence through the first second";
    for (std::size_t i = start; i + 1 < mixed.size(); i += 2)
        ASSERT_EQ(mixed[i], mixed[i + 1]) << "left and right differ at frame " << i / 2;

    // It is the title sample on two channels at volume 100 of 128 (together
    // 1.56 times the sample), at the rate the device runs at (SDL 2 under the
    // 1.2 interface picks its own).
    SDL_Init(SDL_INIT_AUDIO);
    Match best;
    for (int rate : {8000, 11025, 22050, 44100, 48000}) {
        const Match m = follow(mixed, start, as_played(title, rate), rate);
        if (m.worst > best.worst) best = m;
    }
    // Both copies start in one mixing period, so the output is the sample
    // itself, louder.
    EXPECT_GT(best.worst, 0.8) << "at " << best.rate << " frames a second";
    EXPECT_GT(best.gain, 100.0 / 128.0) << "at " << best.rate << " frames a second";
    EXPECT_LT(best.gain, 2 * 100.0 / 128.0 + 0.08) << "at " << best.rate << " frames a second";
}

// Without a device that opens, the game says so in one warning line (the
// audio library may add lines of its own) and plays on silently; with -s it
// opens nothing and says nothing.
TEST(E2eSound, NoDeviceWarnsAndPlaysOn) {
    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    struct Case {
        const char *name;
        std::vector<std::string> env;
        std::vector<std::string> options;
        int warnings;
    };
    const Case cases[] = {
        {"no driver chosen", {"SDL_AUDIODRIVER", "AUDIODEV=mirovast-no-such-device"},      {},     1},
        {"ALSA",             {"SDL_AUDIODRIVER=alsa", "AUDIODEV=mirovast-no-such-device"}, {},     1},
        {"ALSA, sound off",  {"SDL_AUDIODRIVER=alsa", "AUDIODEV=mirovast-no-such-device"}, {"-s"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> argv{game_binary(), "-b", "20"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        GameProcess game(x, argv, c.env);
        ASSERT_TRUE(game.wait(20000));
        EXPECT_EQ(game.status(), 0);
        EXPECT_NE(game.out().find("        20 frames in"), std::string::npos) << game.out();
        std::istringstream err(game.err());
        int warnings = 0;
        for (std::string line; std::getline(err, line);)
            if (line.rfind("Warning: ", 0) == 0 && line.size() > 9) warnings++;
        EXPECT_EQ(warnings, c.warnings) << game.err();
    }
}

} // namespace

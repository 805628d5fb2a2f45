// Sound effects in the browser: the twelve samples in Web Audio on six fixed
// channels (web_js.js mixes them). Every operation does nothing while sound
// is off.

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "platform/datafile.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/web_js.h"

int sound_enabled = 0;

constexpr int GAME_CHANNELS = 6;
constexpr long SAMPLE_MAX   = 1L << 24; // bytes of one WAV file
static int loading_id       = 0;        // the sample the loader below is reading
static bool loaded[SOUND_COUNT];

// Opens the page's audio and loads every sample; without Web Audio the game
// runs silently, a missing sample ends it.
void init_sound() {
    if (!web_audio_init(GAME_CHANNELS)) {
        std::fprintf(stderr, "Warning: %s\n", "this browser has no Web Audio");
        return;
    }
    sound_enabled = 1;
    for (int channel = 0; channel < GAME_CHANNELS; channel++)
        web_sound_volume(channel, SOUND_VOLUME);
    read_all_samples();
}

// Hands one WAV file's bytes to the page and closes it; nullptr when the
// page could not decode them.
static void *load_wav(SDL_RWops *source) {
    void *result     = nullptr;
    const long start = SDL_RWseek(source, 0, RW_SEEK_CUR);
    const long end   = SDL_RWseek(source, 0, RW_SEEK_END);
    if (start >= 0 && end > start && end - start <= SAMPLE_MAX &&
        SDL_RWseek(source, start, RW_SEEK_SET) == start) {
        const auto length = static_cast<std::size_t>(end - start);
        auto *bytes       = static_cast<std::uint8_t *>(std::malloc(length));
        if (bytes && SDL_RWread(source, bytes, length, 1) == 1 &&
            web_sound_load(loading_id, bytes, static_cast<std::int32_t>(length)))
            result = &loaded[loading_id];
        std::free(bytes);
    }
    SDL_RWclose(source);
    return result;
}

// Loads one sample from the first place of the data search that has it.
int read_sample(int id) {
    loading_id = id;
    loaded[id] = open_data_file(sound_files[id], load_wav) != nullptr;
    return loaded[id];
}

void play_sound(int channel, int sound) {
    if (!sound_enabled) return;
    web_sound_play(channel, sound, 0);
}

// Both copies start at one time of the page's audio clock.
void play_sound_pair(int first_channel, int second_channel, int sound) {
    if (!sound_enabled) return;
    web_sound_play_pair(first_channel, second_channel, sound);
}

void loop_sound(int channel, int sound) {
    if (!sound_enabled) return;
    if (sound >= 0)
        web_sound_play(channel, sound, 1);
    else
        web_sound_stop(channel);
}

// The page frees its samples with itself.
void free_samples() {}

// The page's audio holds with the game: sounds started meanwhile begin on
// resume, as on the desktop's paused device.
void platform_pause_audio(int paused) {
    if (sound_enabled) web_sound_pause_all(paused);
}

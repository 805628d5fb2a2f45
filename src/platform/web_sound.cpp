// Sound effects in the browser: the twelve samples in Web Audio on six fixed
// channels (web_audio.js mixes them). Every operation does nothing while sound
// is off.

#include <cstdio>
#include <cstdlib>

#include "platform/datafile.h"
#include "platform/platform.h"
#include "platform/sound.h"
#include "platform/web_js.h"

int sound_enabled = 0;

constexpr int GAME_CHANNELS = 6;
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

// Hands one WAV file's bytes to the page for the sample *context names;
// nullptr when the page could not decode them.
static void *load_wav(const std::uint8_t *bytes, std::size_t size, void *context) {
    const int id = *static_cast<const int *>(context);
    return web_sound_load(id, bytes, static_cast<std::int32_t>(size)) ? &loaded[id] : nullptr;
}

// Loads one sample from the first place of the data search that has it.
int read_sample(int id) {
    loaded[id] = open_data_file(sound_files[id], SAMPLE_FILE_MAX, load_wav, &id) != nullptr;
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

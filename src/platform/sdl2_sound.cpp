// Sound effects through SDL2_mixer: twelve samples played on six fixed mixer
// channels. Every operation does nothing while sound is off.

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>

#include "platform/datafile.h"
#include "platform/sdl2.h"
#include "platform/sound.h"

int sound_enabled          = 0;
std::uint32_t sound_device = 0;
Mix_Chunk *samples[SOUND_COUNT];

constexpr int GAME_CHANNELS = 6;

// The mixer opens the program's one output device without saying which it
// is: it is the one device playing right after the mixer opened it. (Ids
// below 2 are the device of SDL's older single-device calls.)
static std::uint32_t find_mixer_device() {
    for (SDL_AudioDeviceID id = 2; id < 64; id++)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) return id;
    return 0;
}

// Opens the audio device and loads every sample; without a device the game
// runs silently, a missing sample ends it.
void init_sound() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0 || Mix_OpenAudio(8000, AUDIO_S16LSB, 2, 256) < 0) {
        std::fprintf(stderr, "Warning: %s\n", SDL_GetError());
        return;
    }
    sound_enabled = 1;
    sound_device  = find_mixer_device();
    for (int channel = 0; channel < GAME_CHANNELS; channel++)
        Mix_Volume(channel, SOUND_VOLUME);
    read_all_samples();
}

// Decodes one WAV file's bytes, or returns nullptr.
static void *load_wav(const std::uint8_t *bytes, std::size_t size, void *) {
    SDL_RWops *source = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    return source ? Mix_LoadWAV_RW(source, 1) : nullptr;
}

// Loads one sample from the first place of the data search that has it.
int read_sample(int id) {
    samples[id] =
        static_cast<Mix_Chunk *>(open_data_file(sound_files[id], SAMPLE_FILE_MAX, load_wav, nullptr));
    return samples[id] != nullptr;
}

// Plays a sample once on a channel, cutting off what the channel played.
void play_sound(int channel, int sound) {
    if (!sound_enabled) return;
    Mix_PlayChannelTimed(channel, samples[sound], 0, -1);
}

// Loops a sample on a channel without end; a negative sound stops it.
void loop_sound(int channel, int sound) {
    if (!sound_enabled) return;
    if (sound >= 0)
        Mix_PlayChannelTimed(channel, samples[sound], -1, -1);
    else
        Mix_HaltChannel(channel);
}

// Frees the samples; SDL_Quit closes the device itself.
void free_samples() {
    if (sound_enabled != 1) return;
    for (Mix_Chunk *&chunk : samples) {
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
}

// Pauses or resumes the mixer's audio device: channels keep their state, and
// one started while paused plays once the device resumes.
void platform_pause_audio(int paused) {
    if (sound_device != 0) SDL_PauseAudioDevice(sound_device, paused);
}

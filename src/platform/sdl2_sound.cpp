// Sound effects through SDL2_mixer: twelve samples played on six fixed mixer
// channels. Every operation does nothing while sound is off.

#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/datafile.h"
#include "platform/sdl2.h"
#include "platform/sound.h"

int sound_enabled = 0;

namespace sdl2 {
AudioState audio;
} // namespace sdl2

using sdl2::audio;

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
    SDL_ClearError();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0 || Mix_OpenAudio(8000, AUDIO_S16LSB, 2, 256) < 0) {
        std::fprintf(stderr, "Warning: %s\n", sdl2::error_or("no audio device opened"));
        return;
    }
    sound_enabled = 1;
    audio.device  = find_mixer_device();
    for (int channel = 0; channel < GAME_CHANNELS; channel++)
        Mix_Volume(channel, SOUND_VOLUME);
    read_all_samples();
}

// What a WAV file's header says of its samples once SDL's reader has
// decoded them: their format, channels and rate, and at most how many bytes
// they take; and the data chunk's length as the file holds it, with where the
// header gives its length, when the header claims more than that.
struct WavSamples {
    SDL_AudioFormat format;
    std::uint32_t channels;
    std::uint32_t rate;
    std::uint64_t bytes;
    std::uint32_t data_held;
    Sint64 overclaim_at; // the offset of the data chunk's length, or -1 when it tells the truth
};

// SDL's reader gives up on a file of more chunks than this before its data.
constexpr int WAV_CHUNKS_MAX = 10000;

// The little-endian numbers of a RIFF header.
static std::uint32_t le16(const Uint8 *p) {
    return p[0] | static_cast<std::uint32_t>(p[1]) << 8;
}

static std::uint32_t le32(const Uint8 *p) {
    return le16(p) | le16(p + 2) << 16;
}

// The decoded format of an encoding (the format tag, or an extensible one's
// sub-format) at its bits per sample, and how many bytes of it one byte of
// the file's data gives at most (num / den). False for what SDL's reader
// does not decode.
static bool decoded_format(std::uint32_t encoding, std::uint32_t bits, WavSamples *out, int *num, int *den) {
    *num = *den = 1;
    switch (encoding) {
    case 0x0001: // PCM: 24 bits are widened to 32
        if (bits == 8)
            out->format = AUDIO_U8;
        else if (bits == 16)
            out->format = AUDIO_S16LSB;
        else if (bits == 24 || bits == 32)
            out->format = AUDIO_S32LSB;
        else
            return false;
        if (bits == 24) {
            *num = 4;
            *den = 3;
        }
        return true;
    case 0x0003: // IEEE float
        out->format = AUDIO_F32LSB;
        return bits == 32;
    case 0x0006: // A-law and mu-law: a byte to a 16-bit sample
    case 0x0007:
        out->format = AUDIO_S16LSB;
        *num        = 2;
        return true;
    case 0x0002: // MS and IMA ADPCM: two 4-bit samples a byte, or fewer
    case 0x0011:
        out->format = AUDIO_S16LSB;
        *num        = 4;
        return true;
    default:
        return false;
    }
}

// Reads the header of the RIFF/WAVE file at the source's start: its "fmt "
// chunk, and the size of the "data" chunk that follows it as far as the file
// holds it. Leaves the source where it was. False when the file is no
// RIFF/WAVE file with both chunks, or holds an encoding SDL does not decode.
static bool read_wav_header(SDL_RWops *source, WavSamples *out) {
    const Sint64 start = SDL_RWtell(source);
    const Sint64 end   = SDL_RWsize(source);
    Uint8 head[40];
    bool found         = false;
    bool have_format   = false;
    std::uint32_t bits = 0, encoding = 0;
    if (start >= 0 && end >= start + 12 && SDL_RWread(source, head, 12, 1) == 1 &&
        std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
        Sint64 at = start + 12;
        for (int chunk = 0; chunk < WAV_CHUNKS_MAX && at + 8 <= end; chunk++) {
            if (SDL_RWseek(source, at, RW_SEEK_SET) != at || SDL_RWread(source, head, 8, 1) != 1) break;
            const std::uint32_t length = le32(head + 4);
            const Sint64 body          = at + 8;
            if (!have_format && std::memcmp(head, "fmt ", 4) == 0) {
                if (length < 16 || body + length > end) break;
                const std::size_t wanted = length < sizeof head ? length : sizeof head;
                if (SDL_RWread(source, head, wanted, 1) != 1) break;
                encoding      = le16(head);
                out->channels = le16(head + 2);
                out->rate     = le32(head + 4);
                bits          = le16(head + 14);
                // The extensible format names its encoding in its sub-format.
                if (encoding == 0xfffe && wanted >= 40) encoding = le16(head + 24);
                have_format = true;
            } else if (have_format && std::memcmp(head, "data", 4) == 0) {
                const Sint64 held = end - body;
                int num = 1, den = 1;
                found                    = decoded_format(encoding, bits, out, &num, &den);
                const std::uint64_t data = static_cast<std::uint64_t>(length < held ? length : held);
                out->bytes               = (data * num + den - 1) / den;
                out->data_held           = static_cast<std::uint32_t>(data);
                out->overclaim_at        = length > held ? at + 4 : -1;
                break;
            }
            at = body + length + (length & 1);
        }
    }
    SDL_RWseek(source, start, RW_SEEK_SET);
    return found && out->channels >= 1 && out->channels <= 255 && out->rate >= 1 && out->rate <= INT32_MAX;
}

// Whether the mixer may load the sample: only RIFF/WAVE data (the mixer
// would decode any container it knows, and render a MIDI file for as long
// as the song says), and only one whose conversion for the device needs at
// most SAMPLE_BYTES_MAX bytes: SDL converts it in one buffer of the decoded
// size times the converter's growth, which for a low rate on a faster
// device is many thousand times the file.
static bool sample_fits(SDL_RWops *source, WavSamples &wav) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (!read_wav_header(source, &wav) || !Mix_QuerySpec(&rate, &format, &channels)) return false;
    SDL_AudioCVT cvt;
    const int converts =
        SDL_BuildAudioCVT(&cvt, wav.format, static_cast<Uint8>(wav.channels), static_cast<int>(wav.rate),
                          format, static_cast<Uint8>(channels), rate);
    if (converts < 0) return false;
    const std::uint64_t growth =
        converts > 0 && cvt.len_mult > 0 ? static_cast<std::uint64_t>(cvt.len_mult) : 1;
    return wav.bytes <= static_cast<std::uint64_t>(SAMPLE_BYTES_MAX) / growth;
}

// Decodes one WAV file's bytes, or returns nullptr. SDL's reader reserves
// what the data chunk's header claims before it reads what the file holds,
// so a header that claims more than the file holds (4 GiB, say) is handed
// over in a copy whose length tells the truth: the file is taken for what it
// holds, and nothing larger than the bound is reserved.
static void *load_wav(const std::uint8_t *bytes, std::size_t size, void *) {
    SDL_RWops *source = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!source) return nullptr;
    WavSamples wav{};
    if (!sample_fits(source, wav)) {
        SDL_RWclose(source);
        return nullptr;
    }
    if (wav.overclaim_at < 0) return Mix_LoadWAV_RW(source, 1);
    SDL_RWclose(source);
    auto *truthful = static_cast<std::uint8_t *>(std::malloc(size));
    if (!truthful) return nullptr;
    std::memcpy(truthful, bytes, size);
    for (int i = 0; i < 4; i++)
        truthful[wav.overclaim_at + i] = static_cast<std::uint8_t>(wav.data_held >> (8 * i));
    source             = SDL_RWFromConstMem(truthful, static_cast<int>(size));
    Mix_Chunk *decoded = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    std::free(truthful);
    return decoded;
}

// Loads one sample from the first place of the data search that has it.
int read_sample(int id) {
    audio.samples[id] =
        static_cast<Mix_Chunk *>(open_data_file(sound_files[id], SAMPLE_FILE_MAX, load_wav, nullptr));
    return audio.samples[id] != nullptr;
}

// Plays a sample once on a channel, cutting off what the channel played.
void play_sound(int channel, int sound) {
    if (!sound_enabled) return;
    Mix_PlayChannelTimed(channel, audio.samples[sound], 0, -1);
}

// The mixer mixes a period with the device locked; holding the lock over
// both starts keeps a period from falling between them, and only over them.
void play_sound_pair(int first_channel, int second_channel, int sound) {
    if (!sound_enabled) return;
    if (audio.device != 0) SDL_LockAudioDevice(audio.device);
    Mix_PlayChannelTimed(first_channel, audio.samples[sound], 0, -1);
    Mix_PlayChannelTimed(second_channel, audio.samples[sound], 0, -1);
    if (audio.device != 0) SDL_UnlockAudioDevice(audio.device);
}

// Loops a sample on a channel without end; a negative sound stops it.
void loop_sound(int channel, int sound) {
    if (!sound_enabled) return;
    if (sound >= 0)
        Mix_PlayChannelTimed(channel, audio.samples[sound], -1, -1);
    else
        Mix_HaltChannel(channel);
}

// Frees the samples; SDL_Quit closes the device itself.
void free_samples() {
    if (sound_enabled != 1) return;
    for (Mix_Chunk *&chunk : audio.samples) {
        Mix_FreeChunk(chunk);
        chunk = nullptr;
    }
}

// Pauses or resumes the mixer's audio device: channels keep their state, and
// one started while paused plays once the device resumes.
void platform_pause_audio(int paused) {
    if (audio.device != 0) SDL_PauseAudioDevice(audio.device, paused);
}

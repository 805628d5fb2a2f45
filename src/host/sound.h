// Sound effects on six fixed mixer channels. A service header: it includes
// nothing of the game.
#pragma once

#include <cstdint>

struct Mix_Chunk;

enum SoundId {
    SOUND_PSHOT      = 0,
    SOUND_THRUST     = 1,
    SOUND_EXPLODE    = 2,
    SOUND_EXPLODE2   = 3,
    SOUND_BSHOT      = 4,
    SOUND_PHIT       = 5,
    SOUND_TITLE      = 6,
    SOUND_NEWBONUS   = 7,
    SOUND_NEWBAD     = 8,
    SOUND_BONUSGOT   = 9,
    SOUND_BWOUND     = 10,
    SOUND_SWARMSPLIT = 11,
};

constexpr int SOUND_COUNT  = 12;
constexpr int SOUND_VOLUME = 100;

extern int sound_enabled;
extern std::uint32_t sound_device; // the mixer's audio device; 0 while sound is off
extern const char *const sound_files[SOUND_COUNT];
extern Mix_Chunk *samples[SOUND_COUNT];

void init_sound();
int read_sample(int id);
void play_sound(int channel, int sound);
void loop_sound(int channel, int sound);
void free_samples();
void pause_sound(int pause);

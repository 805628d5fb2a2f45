// Sound effects on six fixed mixer channels: the platform's sound service.
// It includes nothing of the game.
#pragma once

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

// The six mixer channels, named for what they carry. A sample started on
// a channel cuts off what that channel played, so this plan decides which
// sounds may overlap.
enum SoundChannel {
    CHANNEL_GUNS       = 0, // the ship's volleys
    CHANNEL_THRUST     = 1, // the thrust loop while Up or Down is held
    CHANNEL_ROCKS      = 2, // rocks split or destroyed
    CHANNEL_HITS       = 3, // hits and deaths of enemy ships and bonuses; the title
    CHANNEL_ENEMY_FIRE = 4, // the gunships' fire; the title's second copy
    CHANNEL_ALERTS     = 5, // arrivals, extra lives, the smart bomb and the ship's own hits
};

constexpr int SOUND_COUNT  = 12;
constexpr int SOUND_VOLUME = 100;
// The most bytes one sample may take while it is converted for the audio
// device; a sample file whose header asks for more is refused.
constexpr long SAMPLE_BYTES_MAX = 16L << 20;
// The largest sample file the loaders read: room for samples of that size
// and a megabyte of headers and other chunks beside them.
constexpr unsigned long SAMPLE_FILE_MAX = static_cast<unsigned long>(SAMPLE_BYTES_MAX) + (1ul << 20);

extern int sound_enabled; // 1 once the audio device is open and the samples are loaded
extern const char *const sound_files[SOUND_COUNT];

// Called once by start-up unless sound is off: opens the audio device and
// loads every sample. Without a device the game runs silently (after a
// warning); a missing sample ends the program with status 1.
void init_sound();
// Loads one sample from the data search; 0 when no place holds it.
int read_sample(int id);
// Loads every sample with read_sample; one that no place holds ends the
// program with status 1. Called by init_sound.
void read_all_samples();
// Called by play code: plays a sample once on a channel, cutting off what
// the channel played. Does nothing while sound is off.
void play_sound(int channel, int sound);
// Called by the game flow for the title of a new game: plays a sample once
// on two channels, both starting in the same mixing period, so that the two
// copies sound as one. Does nothing while sound is off.
void play_sound_pair(int first_channel, int second_channel, int sound);
// Loops a sample on a channel without end; a negative sound stops it.
void loop_sound(int channel, int sound);
// Called once at shutdown.
void free_samples();

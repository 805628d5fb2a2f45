// The sample files, by sound id: the same for every back end.

#include "platform/sound.h"

// clang-format off
const char *const sound_files[SOUND_COUNT] = {
    "sounds/pshot.wav",
    "sounds/thrust.wav",
    "sounds/explode.wav",
    "sounds/explode2.wav",
    "sounds/bshot.wav",
    "sounds/phit.wav",
    "sounds/title.wav",
    "sounds/newbonus.wav",
    "sounds/newbad.wav",
    "sounds/bonusgot.wav",
    "sounds/bwound.wav",
    "sounds/swarmsplit.wav",
};
// clang-format on

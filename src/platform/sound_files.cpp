// The sample files, by sound id, and their loading: the same for every back
// end.

#include <cstdio>
#include <cstdlib>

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

void read_all_samples() {
    for (int id = 0; id < SOUND_COUNT; id++) {
        if (!read_sample(id)) {
            std::fprintf(stderr, "Fatal: Couldn't load sample %s.\n", sound_files[id]);
            std::exit(1);
        }
    }
}

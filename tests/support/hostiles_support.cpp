// Helpers for the enemy and bonus tests.

#include "support/hostiles_support.h"

#include "support/game_fixture.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/flow.h"
#include "platform/datafile.h"
#include "platform/sdl12.h"
#include "platform/sound.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/ship.h"
#include "world/state.h"

// Sets up encounters for enemy and bonus tests and observes their effects. Helpers place the ship
// and its shots, empty lists or hold back pool records, always on the game's global state, so a
// fresh world must exist. Text on display is recovered by comparing outlines with freshly made
// glyphs, and sound is checked by matching a channel's chunk against the loaded samples. The audio
// device, once opened, is shared by later tests and closed at exit.
void place_ship(std::int32_t x, std::int32_t y, std::int32_t lives, int shield_on) {
    ship->x              = x;
    ship->y              = y;
    ship->dx             = 0;
    ship->dy             = 0;
    ship->spin           = 0;
    ship->life           = lives;
    // One or two lives give colour 1 or 2; other counts, such as 0 or 5, give 3.
    ship->colour         = static_cast<std::uint8_t>(lives > 0 && lives < 3 ? lives : 3);
    ship_state.shield_up = shield_on;
}

// Appends at the tail so that shots come in the order they were added.
static void list_push_back(ObjectList *list, Object *obj) {
    obj->next = nullptr;
    obj->prev = list->tail;
    if (list->tail)
        list->tail->next = obj;
    else
        list->head = obj;
    list->tail = obj;
}

// With the pool empty it returns null and leaves both the list and the box alone.
Object *add_ship_shot(std::int32_t x, std::int32_t y, std::int32_t life) {
    Object *shot = take_object();
    if (!shot) return nullptr;
    shot->x           = x;
    shot->y           = y;
    shot->dx          = 0;
    shot->dy          = 0;
    shot->mass        = 8;
    shot->angle       = 0;
    shot->spin        = 0;
    shot->life        = life;
    shot->colour      = 13;
    shot->point_count = 2;
    shot->shape[0]    = ShapePoint{128, 50};
    shot->shape[1]    = ShapePoint{0, 50};
    // Noted before the append, after which the list is never empty. The first shot replaces
    // whatever box was there; later ones only widen it.
    const bool first  = ship_shots.head == nullptr;
    list_push_back(&ship_shots, shot);
    if (first) {
        shot_box = ShotBox{x, x, y, y};
    } else {
        shot_box.min_x = std::min(shot_box.min_x, x);
        shot_box.max_x = std::max(shot_box.max_x, x);
        shot_box.min_y = std::min(shot_box.min_y, y);
        shot_box.max_y = std::max(shot_box.max_y, y);
    }
    return shot;
}

void clear_ship_shots() {
    // The loop ends because end_object unlinks the head it is given.
    while (ship_shots.head)
        end_object(&ship_shots, ship_shots.head);
    shot_box = ShotBox{SHOT_BOX_EMPTY, SHOT_BOX_EMPTY, SHOT_BOX_EMPTY, SHOT_BOX_EMPTY};
}

// Set counted for lists whose objects are included in game.hostiles_left, so that the count drops
// with them.
void drain_list(ObjectList *list, bool counted) {
    while (list->head) {
        end_object(list, list->head);
        if (counted) game.hostiles_left -= 1;
    }
}

// The scale s at which the glyph `font` (made at scale 256) has exactly
// the outline of `letter`, or 0 when none does.
static int matching_scale(const Object &letter, const Object &font) {
    if (letter.point_count != font.point_count) return 0;
    for (int i = 0; i < font.point_count; i++)
        if (letter.shape[i].angle != font.shape[i].angle) return 0;
    for (int s = 1; s <= 2048; s++) {
        bool same = true;
        // Integer division drops the fraction, so neighbouring scales can agree: a distance of 100
        // becomes 50 at 128, 129 and 130. The smallest scale that fits the whole outline is
        // returned.
        for (int i = 0; i < font.point_count && same; i++)
            same = letter.shape[i].distance == font.shape[i].distance * s / 256;
        if (same) return s;
    }
    return 0;
}

// The character whose glyph is the letter's outline; '?' when none or
// several are.
static char read_glyph(const Object &letter) {
    static const char candidates[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-";
    char found                     = 0;
    for (const char *c = candidates; *c; c++) {
        // The trial glyph is a real object that takes a pool record and joins letters, so it is
        // ended before the result is looked at. With no record free the answer is '?'.
        Object *font = make_letter(*c, 256);
        if (!font) return '?';
        const bool match = matching_scale(letter, *font) != 0;
        end_object(&letters, font);
        if (match) {
            if (found) return '?';
            found = *c;
        }
    }
    return found ? found : '?';
}

std::string letters_text() {
    // Pointers are collected first because read_glyph adds to and removes from letters while the
    // text is being read.
    std::vector<const Object *> shown;
    for (const Object *letter = letters.head; letter; letter = letter->next)
        shown.push_back(letter);
    if (shown.empty()) return "";
    // Sorted by x alone, so the letters should form a single line.
    std::sort(shown.begin(), shown.end(), [](const Object *a, const Object *b) { return a->x < b->x; });
    // The smallest gap is taken as one character's width. Letters at 0, 10 and 30 give a step of
    // 10, and the gap of 20 yields one space. Two letters alone never show a space, as their only
    // gap is the step.
    std::int32_t step = 0;
    for (std::size_t i = 1; i < shown.size(); i++) {
        const std::int32_t gap = shown[i]->x - shown[i - 1]->x;
        if (step == 0 || gap < step) step = gap;
    }
    std::string text;
    for (std::size_t i = 0; i < shown.size(); i++) {
        if (i > 0 && step > 0)
            for (std::int32_t gap = shown[i]->x - shown[i - 1]->x; gap > step; gap -= step)
                text += ' ';
        text += read_glyph(*shown[i]);
    }
    return text;
}

// Parks records in hoard until keep are free; if no more than keep are free already, nothing
// moves. The records stay out of play until release_pool.
void starve_pool(PoolHoard &hoard, int keep) {
    int free = 0;
    for (const Object *obj = object_pool.head; obj; obj = obj->next)
        free++;
    for (int i = 0; i < free - keep; i++)
        list_push_front(&hoard.list, list_pop_front(&object_pool));
}

void release_pool(PoolHoard &hoard) {
    // Popping from the front undoes the pushes in reverse, so a pool left untouched in between
    // regains its old order.
    while (Object *obj = list_pop_front(&hoard.list))
        list_push_front(&object_pool, obj);
}

int count_with(const ObjectList &list, int point_count, int colour) {
    int n = 0;
    for (const Object *obj = list.head; obj; obj = obj->next)
        if (obj->point_count == point_count && obj->colour == colour) n++;
    return n;
}

// Closes the device before the process ends: the mixer's thread must not
// outlive the program's data.
static void close_game_sound() {
    if (!sound_enabled) return;
    Mix_HaltChannel(-1);
    free_samples();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sound_enabled = 0;
}

bool open_game_sound() {
    static char dir[]      = MIROVAST_BUILD_DIR "/";
    static bool registered = false;
    program_dir            = dir;
    // atexit runs a function once per registration, so it is registered a single time.
    if (!registered) {
        std::atexit(close_game_sound);
        registered = true;
    }
    if (!sound_enabled) init_sound();
    if (!sound_enabled) return false;
    SDL_PauseAudio(1);
    quiet_channels();
    return true;
}

void quiet_channels() {
    Mix_HaltChannel(-1);
}

// Returns -1 for a silent channel and -2 for one playing a chunk that is not among the samples.
int sound_on(int channel) {
    if (!Mix_Playing(channel)) return -1;
    const Mix_Chunk *chunk = Mix_GetChunk(channel);
    for (int id = 0; id < SOUND_COUNT; id++)
        if (samples[id] == chunk) return id;
    return -2;
}

// Frames count from 1, and -1 means nothing appeared within limit. Only growth beyond the starting
// length is noticed.
int frames_until_spawn(void (*update)(), const ObjectList &list, int limit) {
    const int before = list_length(list);
    for (int frame = 1; frame <= limit; frame++) {
        // Set again before each update, so changes to the count do not build up over the frames.
        game.hostiles_left = 1;
        update();
        if (list_length(list) > before) return frame;
    }
    return -1;
}

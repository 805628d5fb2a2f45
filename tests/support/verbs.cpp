// The test verbs.

#include "support/verbs.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gfx/layout.h"
#include "gfx/screen.h"
#include "platform/datafile.h"
#include "platform/sdl2.h"
#include "platform/sound.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/ship.h"
#include "world/state.h"

// Gives tests direct control over the world's shared state: they place objects and the ship,
// replay the generator, empty the pool, and read pixels and letters back. Objects come from the
// pool and are linked into a list, and a record must sit in one list at a time for the accounting
// to hold. The shot helpers also keep shot_box in step with ship_shots. The sound helpers share
// one mixer device, held paused, and recognise a playing sound by the address of its sample.
RngState save_rng() {
    return rng;
}

void restore_rng(const RngState &state) {
    rng = state;
}

// The corners lie at equal distances a quarter turn apart. The first is repeated to close the
// outline, so four sides take five points.
const std::vector<ShapeSpec> SQUARE_OUTLINE = {
    {0,   150},
    {64,  150},
    {128, 150},
    {192, 150},
    {0,   150}
};

Object *add_object(ObjectList *list, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                   std::int32_t life, int colour, const std::vector<ShapeSpec> &shape, std::int32_t mass) {
    Object *obj = take_object();
    // With no free record nothing is linked, and the caller gets null.
    if (!obj) return nullptr;
    obj->x           = x;
    obj->y           = y;
    obj->dx          = dx;
    obj->dy          = dy;
    obj->mass        = mass;
    obj->angle       = 0;
    obj->spin        = 0;
    obj->life        = life;
    obj->counter     = 0;
    obj->colour      = static_cast<std::uint8_t>(colour);
    obj->point_count = static_cast<std::uint8_t>(shape.size());
    for (std::size_t i = 0; i < shape.size() && i < SHAPE_MAX; i++)
        obj->shape[i] = ShapePoint{shape[i].angle, shape[i].distance};
    list_push_front(list, obj);
    return obj;
}

Object *add_object(ObjectList *list, std::int32_t x, std::int32_t y, std::int32_t mass, std::int32_t life) {
    return add_object(list, x, y, 0, 0, life, COLOUR_MAGENTA, SQUARE_OUTLINE, mass);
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

Object *add_shot(std::int32_t x, std::int32_t y, std::int32_t angle, std::int32_t life) {
    Object *shot = take_object();
    if (!shot) return nullptr;
    shot->x           = x;
    shot->y           = y;
    shot->dx          = 0;
    shot->dy          = 0;
    shot->mass        = 8;
    shot->angle       = angle;
    shot->spin        = 0;
    shot->life        = life;
    shot->colour      = COLOUR_CYAN;
    shot->point_count = 2;
    shot->shape[0]    = ShapePoint{128, 50};
    shot->shape[1]    = ShapePoint{0, 50};
    // Asked before the shot is linked, since afterwards the list is no longer empty. The first
    // shot replaces whatever the box held and later ones only widen it: shots at (100, 40) and
    // (-20, 90) give x from -20 to 100 and y from 40 to 90.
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
    while (ship_shots.head)
        end_object(&ship_shots, ship_shots.head);
    // Without this the box would still span the shots just ended.
    shot_box = NO_SHOTS;
}

void drain_list(ObjectList *list, bool counted) {
    while (list->head) {
        end_object(list, list->head);
        // One is taken off per object, so counted belongs only with lists whose objects are
        // included in hostiles_left.
        if (counted) game.hostiles_left -= 1;
    }
}

// The records stay linked in parking until release_pool returns them. A keep at or above the
// number of free records moves nothing.
void drain_pool(ObjectList *parking, int keep) {
    while (list_length(object_pool) > keep)
        list_push_front(parking, list_pop_front(&object_pool));
}

// Both directions work at the front, so the order is restored: A, B, C leave the pool and are
// parked as C, B, A, then go back as A, B, C.
void release_pool(ObjectList *parking) {
    while (Object *obj = list_pop_front(parking))
        list_push_front(&object_pool, obj);
}

std::vector<Object *> list_objects(const ObjectList &list) {
    std::vector<Object *> out;
    for (Object *obj = list.head; obj; obj = obj->next)
        out.push_back(obj);
    return out;
}

// Follows the prev links from the tail but puts each object in front, so the result equals that of
// list_objects when the two chains agree. A difference points to a broken link.
std::vector<Object *> list_objects_backward(const ObjectList &list) {
    std::vector<Object *> out;
    for (Object *obj = list.tail; obj; obj = obj->prev)
        out.insert(out.begin(), obj);
    return out;
}

int count_with(const ObjectList &list, int point_count, int colour) {
    int n = 0;
    for (const Object *obj = list.head; obj; obj = obj->next)
        if (obj->point_count == point_count && obj->colour == colour) n++;
    return n;
}

void place_ship(std::int32_t x, std::int32_t y, std::int32_t lives, int shield) {
    ship->x              = x;
    ship->y              = y;
    ship->dx             = 0;
    ship->dy             = 0;
    ship->spin           = 0;
    ship->life           = lives;
    // One or two lives give colour 1 or 2; every other count, 0 and below included, gives 3.
    ship->colour         = static_cast<std::uint8_t>(lives > 0 && lives < 3 ? lives : 3);
    ship_state.shield_up = shield;
}

void ready_ship(int lives) {
    place_ship(0, 0, lives, 0);
    // place_ship leaves the angle alone and picks the colour from the lives, so both are set after
    // it.
    ship->angle  = 64;
    ship->colour = COLOUR_WHITE;
    game.level   = 1;
    give_new_game_resources();
    ship_state.spawn_shield_timer = 0;
    ship_state.shield.colour      = 0;
    ship_state.fire_delay         = 0;
    ship_state.bomb_timer         = 0;
}

int colour_at_world(std::int32_t wx, std::int32_t wy) {
    const int x = layout.field_left + world_column(wx);
    const int y = layout.field_top + world_row(wy);
    // A point off the screen gives -1 without a read, the same answer as a pixel of no mapped
    // colour.
    if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return -1;
    return colour_at(x, y);
}

int count_colour(int c) {
    int n = 0;
    for (int y = 0; y < screen.height; y++)
        for (int x = 0; x < screen.width; x++)
            n += colour_at(x, y) == c;
    return n;
}

// The square includes its centre lines, so r of 2 covers 5 by 5 pixels; the part beyond the
// screen's edge is left out.
int count_colour_near(std::int32_t wx, std::int32_t wy, int r, int c) {
    const int cx = layout.field_left + world_column(wx);
    const int cy = layout.field_top + world_row(wy);
    int n        = 0;
    for (int y = cy - r; y <= cy + r; y++)
        for (int x = cx - r; x <= cx + r; x++)
            if (x >= 0 && y >= 0 && x < screen.width && y < screen.height) n += colour_at(x, y) == c;
    return n;
}

// A pixel that holds no mapped colour reads as -1 and therefore counts as lit.
int lit_playfield_pixels() {
    int n = 0;
    for (int y = layout.field_top; y < layout.field_top + layout.view_height; y++)
        for (int x = layout.field_left; x < layout.field_left + layout.view_width; x++)
            if (colour_at(x, y) != COLOUR_BLACK) n++;
    return n;
}

int letters_of_colour(int c) {
    int n = 0;
    for (const Object *l = letters.head; l; l = l->next)
        n += l->colour == c;
    return n;
}
// The scale s at which the glyph `font` (made at scale 256) has exactly
// the outline of `letter`, or 0 when none does.
static int matching_scale(const Object &letter, const Object &font) {
    // Scaling changes only the distances, so a different point count or angle rules the glyph out
    // before the search.
    if (letter.point_count != font.point_count) return 0;
    for (int i = 0; i < font.point_count; i++)
        if (letter.shape[i].angle != font.shape[i].angle) return 0;
    // The division drops the remainder, so one distance can fit several scales: at scale 128,
    // distances 10 and 11 both become 5. Each scale is therefore tried against all points, and the
    // lowest that fits is returned.
    for (int s = 1; s <= 2048; s++) {
        bool same = true;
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
        // The trial glyph is a real object, ended again before the next one is made, so reading
        // text needs a free record and leaves none behind.
        Object *font = make_letter(*c, 256);
        if (!font) return '?';
        const bool match = matching_scale(letter, *font) != 0;
        end_object(&letters, font);
        if (match) {
            // The search goes on after a match so that a second character with the same outline is
            // noticed.
            if (found) return '?';
            found = *c;
        }
    }
    return found ? found : '?';
}

std::string letters_text() {
    // The letters are gathered first because read_glyph makes and ends letters of its own, which
    // would disturb a walk along the list.
    std::vector<const Object *> shown;
    for (const Object *letter = letters.head; letter; letter = letter->next)
        shown.push_back(letter);
    if (shown.empty()) return "";
    std::sort(shown.begin(), shown.end(), [](const Object *a, const Object *b) { return a->x < b->x; });
    // The smallest gap between neighbours is taken as the width of one character. Letters at x 0,
    // 100 and 300 give a step of 100, and the gap of 200 then yields one space.
    std::int32_t step = 0;
    for (std::size_t i = 1; i < shown.size(); i++) {
        const std::int32_t gap = shown[i]->x - shown[i - 1]->x;
        if (step == 0 || gap < step) step = gap;
    }
    std::string text;
    for (std::size_t i = 0; i < shown.size(); i++) {
        // A step of 0, from a single letter or letters at the same x, must be kept out: taking it
        // off the gap would never end the loop.
        if (i > 0 && step > 0)
            for (std::int32_t gap = shown[i]->x - shown[i - 1]->x; gap > step; gap -= step)
                text += ' ';
        text += read_glyph(*shown[i]);
    }
    return text;
}

// Closes the device before the process ends: the mixer's thread must not
// outlive the program's data.
static void close_game_sound() {
    if (!sound_enabled) return;
    // The channels stop before the samples are freed, as a playing channel still reads from its
    // sample.
    Mix_HaltChannel(-1);
    free_samples();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sound_enabled      = 0;
    sdl2::audio.device = 0;
}

bool open_game_sound() {
    static char dir[]      = MIROVAST_BUILD_DIR "/";
    static bool registered = false;
    program_dir            = dir;
    if (!registered) {
        // Registered once per process, however many tests open the sound.
        std::atexit(close_game_sound);
        registered = true;
    }
    // A device opened by an earlier test is used again, which is why the channels are silenced
    // below in either case.
    if (!sound_enabled) init_sound();
    if (!sound_enabled) return false;
    platform_pause_audio(1);
    quiet_channels();
    return true;
}

void quiet_channels() {
    Mix_HaltChannel(-1);
}

int sound_on(int channel) {
    // Mix_GetChunk can still give the last chunk of a channel that has finished, so silence has to
    // be ruled out first.
    if (!Mix_Playing(channel)) return -1;
    const Mix_Chunk *chunk = Mix_GetChunk(channel);
    for (int id = 0; id < SOUND_COUNT; id++)
        if (sdl2::audio.samples[id] == chunk) return id;
    return -1;
}

void SoundTest::SetUp() {
    WorldTest::SetUp();
    ASSERT_TRUE(open_game_sound()) << "no audio device: " << SDL_GetError();
}

void SoundTest::TearDown() {
    quiet_channels();
    WorldTest::TearDown();
}

int frames_until_spawn(void (*update)(), const ObjectList &list, int limit) {
    const int before = list_length(list);
    for (int frame = 1; frame <= limit; frame++) {
        // Set again before every call, so that a change made by one update does not affect the
        // next. A spawn in the first call returns 1.
        game.hostiles_left = 1;
        update();
        if (list_length(list) > before) return frame;
    }
    return -1;
}

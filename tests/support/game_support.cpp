// Set-up shared by the ship, hit, rock and game-flow tests.

#include "support/game_support.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "game/flow.h"
#include "gfx/layout.h"
#include "gfx/screen.h"
#include "hostiles/rocks.h"
#include "platform/datafile.h"
#include "platform/sdl12.h"
#include "platform/sound.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/ship.h"
#include "world/state.h"

// Puts the game into small, known situations and reads back what came of them. The placing helpers
// write straight into the global ship, lists and shot_box, taking records from the shared pool, so
// a fresh world with a ship must exist first. Counting helpers look at the screen through
// colour_at or walk the letters list. SoundTest wraps the world set-up with a mixer device so that
// tests can ask which sample a channel plays.
void ready_ship(int lives) {
    ship->life                    = lives;
    ship->x                       = 0;
    ship->y                       = 0;
    ship->dx                      = 0;
    ship->dy                      = 0;
    ship->angle                   = 64;
    ship->spin                    = 0;
    ship->colour                  = COLOUR_WHITE;
    game.level                    = 1;
    ship_state.shield_energy      = 150;
    ship_state.bombs              = 3;
    ship_state.cannons            = 1;
    ship_state.gun_range          = 1.0f;
    ship_state.spawn_shield_timer = 0;
    ship_state.shield.colour      = 0;
    ship_state.shield_up          = 0;
    ship_state.fire_delay         = 0;
    ship_state.bomb_timer         = 0;
}

Object *add_rock(std::int32_t x, std::int32_t y, std::int32_t size, int colour, std::int32_t dx,
                 std::int32_t dy, std::int32_t spin) {
    create_rock(x, y, dx, dy, size, colour, 0, 0, spin);
    // Relies on create_rock putting the new rock at the head of the list; otherwise the spin below
    // would go to another rock.
    Object *rock = rocks.head;
    rock->spin   = spin;
    return rock;
}

void rebuild_shot_box() {
    if (!ship_shots.head) {
        shot_box = ShotBox{SHOT_BOX_EMPTY, SHOT_BOX_EMPTY, SHOT_BOX_EMPTY, SHOT_BOX_EMPTY};
        return;
    }
    // Starts from a real shot rather than from zero, which would stretch the box to the origin.
    // Shots at (100, 50) and (-20, 80) give x from -20 to 100 and y from 50 to 80.
    shot_box = ShotBox{ship_shots.head->x, ship_shots.head->x, ship_shots.head->y, ship_shots.head->y};
    for (const Object *s = ship_shots.head; s; s = s->next) {
        if (s->x < shot_box.min_x) shot_box.min_x = s->x;
        if (s->x > shot_box.max_x) shot_box.max_x = s->x;
        if (s->y < shot_box.min_y) shot_box.min_y = s->y;
        if (s->y > shot_box.max_y) shot_box.max_y = s->y;
    }
}

Object *add_shot(std::int32_t x, std::int32_t y, std::int32_t angle, std::int32_t life) {
    // The record is used unchecked, so the pool must not be empty; keep this in mind after
    // drain_pool.
    Object *shot      = take_object();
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
    list_push_front(&ship_shots, shot);
    // Has to follow the push, since the box is computed from the list.
    rebuild_shot_box();
    return shot;
}

Object *add_object(ObjectList *list, std::int32_t x, std::int32_t y, std::int32_t mass, std::int32_t life) {
    Object *obj      = take_object();
    obj->x           = x;
    obj->y           = y;
    obj->dx          = 0;
    obj->dy          = 0;
    obj->mass        = mass;
    obj->angle       = 0;
    obj->spin        = 0;
    obj->life        = life;
    obj->colour      = COLOUR_MAGENTA;
    // Four corners a quarter turn apart, at 256 units to the turn, with the first repeated as the
    // fifth to close the outline.
    obj->point_count = 5;
    obj->shape[0]    = ShapePoint{0, 150};
    obj->shape[1]    = ShapePoint{64, 150};
    obj->shape[2]    = ShapePoint{128, 150};
    obj->shape[3]    = ShapePoint{192, 150};
    obj->shape[4]    = ShapePoint{0, 150};
    list_push_front(list, obj);
    return obj;
}

// The records taken out are simply dropped: the next fresh world rebuilds
// the pool.
void drain_pool(int leave) {
    while (list_length(object_pool) > leave)
        list_pop_front(&object_pool);
}

// Goes by colour_at, so a colour that shares its pixel value with a lower index is counted as that
// lower one.
int count_colour(int c) {
    int n = 0;
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++)
            n += colour_at(x, y) == c;
    return n;
}

// The world point becomes a playfield column and row, then a screen position by adding the field's
// corner. The square has 2r + 1 pixels a side, so r = 2 looks at 25; those off the screen are
// skipped because colour_at does not check.
int count_colour_near(std::int32_t wx, std::int32_t wy, int r, int c) {
    const int cx = field_left + world_column(wx);
    const int cy = field_top + world_row(wy);
    int n        = 0;
    for (int y = cy - r; y <= cy + r; y++)
        for (int x = cx - r; x <= cx + r; x++)
            if (x >= 0 && y >= 0 && x < screen->w && y < screen->h) n += colour_at(x, y) == c;
    return n;
}

int letters_of_colour(int c) {
    int n = 0;
    for (const Object *l = letters.head; l; l = l->next)
        n += l->colour == c;
    return n;
}

// The device is opened for each test and closed after it, so that no
// mixing thread outlives the test program's last test.
void SoundTest::SetUp() {
    WorldTest::SetUp();
    // Static because program_dir keeps the pointer, which init_sound may need after this and later
    // tests set again.
    static char dir[] = MIROVAST_BUILD_DIR "/";
    program_dir       = dir;
    init_sound();
    ASSERT_EQ(sound_enabled, 1) << "no audio device: " << SDL_GetError();
    halt_all();
}

// GoogleTest runs this even when SetUp failed its assertion, hence the test of sound_enabled.
// Channels stop before their samples are freed, and the samples go while the mixer is still open.
void SoundTest::TearDown() {
    if (sound_enabled) {
        halt_all();
        free_samples();
        Mix_CloseAudio();
    }
    sound_enabled = 0;
    WorldTest::TearDown();
}

// Mix_GetChunk can still return the last chunk of a finished channel, so Mix_Playing is asked
// first. A chunk that is not among the samples also gives -1.
int SoundTest::playing(int channel) {
    if (!Mix_Playing(channel)) return -1;
    const Mix_Chunk *chunk = Mix_GetChunk(channel);
    for (int id = 0; id < SOUND_COUNT; id++)
        if (samples[id] == chunk) return id;
    return -1;
}

void SoundTest::halt_all() {
    Mix_HaltChannel(-1);
}

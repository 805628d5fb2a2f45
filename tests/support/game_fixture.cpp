// Shared set-up for in-process tests.

#include "support/game_fixture.h"

#include <cstring>

#include "game/events.h"
#include "game/flow.h"
#include "game/loop.h"
#include "gfx/dirty.h"
#include "gfx/draw.h"
#include "gfx/images.h"
#include "gfx/layout.h"
#include "gfx/panel.h"
#include "gfx/playfield.h"
#include "gfx/screen.h"
#include "hostiles/hits.h"
#include "platform/datafile.h"
#include "platform/platform.h"
#include "platform/sdl2.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/ship.h"
#include "world/state.h"

// Gives in-process tests a screen, a seeded world, scripted input and ways to compare results. A
// surface or window must be made first, because fresh_world lays the playfield out on the global
// screen; run_frames then moves the game on, and input helpers write SDL's key array or the stick
// axes and rebuild the global controls at once. The checksums and colour_at read the outcome back
// without changing it.
void sdl_video_up() {
    static bool up = false;
    if (up) return;
    // A failed assertion returns from here with up still false, so the next call tries again.
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    up = true;
}

// Owned here and replaced by the next make_test_screen, so a surface returned earlier must not be
// used after that call.
static SDL_Surface *test_surface = nullptr;

SDL_Surface *make_test_screen(int w, int h, int bpp) {
    sdl_video_up();
    if (test_surface) SDL_FreeSurface(test_surface);
    test_surface = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bpp, 0, 0, 0, 0);
    screen       = test_surface;
    choose_pixel_format(screen->format->BytesPerPixel);
    // Pixel values depend on the surface's format, so the colours are set up again for the new
    // screen.
    release_colours();
    setup_colours(colour_table);
    dirty_clear();
    return screen;
}

SDL_Surface *open_display(int w, int h) {
    sdl_video_up();
    video_flags = SDL_WINDOW_RESIZABLE;
    screen      = platform_open_window(w, h);
    choose_pixel_format(screen->format->BytesPerPixel);
    release_colours();
    setup_colours(colour_table);
    // Bitmaps are loaded by the first call only; later calls find the first slot filled. The
    // directory is static because program_dir keeps pointing at it after the return.
    if (!bitmaps[0]) {
        static char dir[] = MIROVAST_BUILD_DIR "/";
        program_dir       = dir;
        load_bitmaps();
    }
    layout.view_width  = w;
    layout.view_height = h;
    layout_playfield();
    dirty_clear();
    panel_full_redraw = 1;
    return screen;
}

// SDL's own key state, written as its keyboard events would leave it.
void hold_key(SDL_Keycode key, bool held) {
    const_cast<Uint8 *>(SDL_GetKeyboardState(nullptr))[SDL_GetScancodeFromKey(key)] = held ? 1 : 0;
    platform_read_controls(&controls);
}

void hold_stick(float x, float y) {
    axis_x = x;
    axis_y = y;
    platform_read_controls(&controls);
}

// SDL hands out its own key array here, so clearing it releases the keys for later readers too,
// until new keyboard events arrive.
void release_all_keys() {
    int count = 0;
    auto keys = const_cast<Uint8 *>(SDL_GetKeyboardState(&count));
    std::memset(keys, 0, static_cast<std::size_t>(count));
    platform_read_controls(&controls);
}

// Fills a local record, leaving the global controls as they were.
float read_control(int id) {
    Controls now;
    platform_read_controls(&now);
    return now.level[id];
}

void fresh_world(std::uint32_t seed, int w, int h) {
    reset_objects();
    reset_game_state();
    reset_ship_state();
    reset_spawn_clocks();
    shot_box = NO_SHOTS;
    reset_panel();
    reset_frame_pacing();
    hold_stick(0.0f, 0.0f);
    release_all_keys();

    reset_layout(w, h);
    lock_screen();
    layout_playfield();
    unlock_screen();
    dirty_clear();

    // Seeding comes right before world_init, so random numbers drawn during the resets above
    // cannot change the world a seed gives.
    rng_init(seed);
    world_init();
}

void run_frames(int n) {
    for (int i = 0; i < n; i++)
        run_frame();
}

int list_length(const ObjectList &list) {
    int n = 0;
    for (const Object *obj = list.head; obj; obj = obj->next)
        n++;
    return n;
}

// Counts free and used records together. The total should stay the same while objects move between
// lists; a change shows a record lost or linked twice. The ship is held by its own pointer and
// counted separately.
int records_accounted_for() {
    int n = ship ? 1 : 0;
    for (const ObjectList *list : {&object_pool, &ship_shots, &sparks, &letters, &rocks, &seekers, &swarms,
                                   &gunships, &enemy_shots, &bonuses})
        n += list_length(*list);
    return n;
}

namespace {
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void *data, std::size_t size) {
        const auto *p = static_cast<const std::uint8_t *>(data);
        for (std::size_t i = 0; i < size; i++) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    // Widening to 64 bits first makes a number hash alike whatever the width of the field it came
    // from.
    void value(std::int64_t v) { bytes(&v, sizeof v); }
};

void hash_object(Fnv &f, const Object &o) {
    for (std::int64_t v :
         {std::int64_t{o.x}, std::int64_t{o.y}, std::int64_t{o.dx}, std::int64_t{o.dy}, std::int64_t{o.mass},
          std::int64_t{o.angle}, std::int64_t{o.spin}, std::int64_t{o.life}, std::int64_t{o.counter},
          std::int64_t{o.colour}, std::int64_t{o.point_count}})
        f.value(v);
    // The second bound keeps the loop inside the shape array even if point_count is too large.
    for (int i = 0; i < o.point_count && i < SHAPE_MAX; i++) {
        f.value(o.shape[i].angle);
        f.value(o.shape[i].distance);
    }
}
} // namespace

std::uint64_t world_checksum() {
    Fnv f;
    for (const ObjectList *list :
         {&ship_shots, &sparks, &letters, &rocks, &seekers, &swarms, &gunships, &enemy_shots, &bonuses}) {
        // A marker before each list, so that moving an object from the end of one list to the
        // start of the next changes the sum.
        f.value(-1);
        for (const Object *obj = list->head; obj; obj = obj->next)
            hash_object(f, *obj);
    }
    if (ship) hash_object(f, *ship);
    for (std::int64_t v : {std::int64_t{game.level}, std::int64_t{game.score},
                           std::int64_t{game.hostiles_left}, std::int64_t{play.message_active},
                           std::int64_t{play.message_timer}, std::int64_t{ship_state.shield_energy},
                           std::int64_t{ship_state.bombs}, std::int64_t{ship_state.cannons},
                           std::int64_t{spawn_clocks.seeker_timer}, std::int64_t{spawn_clocks.swarm_timer},
                           std::int64_t{spawn_clocks.gunship_timer}, std::int64_t{spawn_clocks.bonus_timer}})
        f.value(v);
    return f.h;
}

std::uint64_t surface_checksum(const SDL_Surface *surface) {
    Fnv f;
    // Only visible pixels are hashed. A row of 5 pixels at 3 bytes uses 15 bytes while the pitch
    // may be 16, and the padding has no defined content.
    const int row_bytes = surface->w * surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; y++)
        f.bytes(static_cast<const std::uint8_t *>(surface->pixels) + y * surface->pitch,
                static_cast<std::size_t>(row_bytes));
    return f.h;
}

// Does no bounds check, so (x, y) must lie on the screen. When several colours map to the same
// pixel value the lowest index is returned, and -1 when none matches.
int colour_at(int x, int y) {
    const int bytes       = screen->format->BytesPerPixel;
    const std::uint8_t *p = static_cast<const std::uint8_t *>(screen->pixels) + y * screen->pitch + x * bytes;
    std::uint32_t value   = 0;
    for (int i = 0; i < bytes; i++)
        value |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    for (int c = 0; c < COLOUR_COUNT; c++)
        if (mapped_colours[c] == value) return c;
    return -1;
}

void WorldTest::SetUp() {
    make_test_screen(480, 480, 32);
    fresh_world();
}

void WorldTest::TearDown() {
    // The key array belongs to SDL and outlives the test, so a key left held would carry over into
    // the next one.
    release_all_keys();
}

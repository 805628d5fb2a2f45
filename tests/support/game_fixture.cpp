// Shared set-up for in-process tests.

#include "support/game_fixture.h"

#include <cstring>

#include "game/bindings.h"
#include "game/events.h"
#include "game/flow.h"
#include "game/loop.h"
#include "gfx/blit.h"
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

void sdl_video_up() {
    static bool up = false;
    if (up) return;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    up = true;
}

// The memory of the latest test screen.
static PixelBuffer test_pixels = {};

PixelBuffer *make_test_screen(int w, int h, int bpp) {
    free_pixels(&test_pixels);
    PixelFormat format;
    EXPECT_TRUE(pixel_format_from_masks(&format, bpp, 0, 0, 0, 0)) << bpp;
    EXPECT_TRUE(allocate_pixels(&test_pixels, w, h, format)) << w << "x" << h;
    screen = test_pixels;
    choose_pixel_format(screen.format.bytes_per_pixel);
    release_colours();
    setup_colours(colour_table);
    dirty_clear();
    return &screen;
}

PixelBuffer *open_display(int w, int h) {
    sdl_video_up();
    video_flags = SDL_WINDOW_RESIZABLE;
    use_window_pixels(platform_open_window(w, h));
    choose_pixel_format(screen.format.bytes_per_pixel);
    release_colours();
    setup_colours(colour_table);
    if (!bitmaps[0].pixels) {
        static char dir[] = MIROVAST_BUILD_DIR "/";
        program_dir       = dir;
        load_bitmaps();
    }
    layout.view_width  = w;
    layout.view_height = h;
    layout_playfield();
    dirty_clear();
    panel.full_redraw = 1;
    return &screen;
}

void hold_key(int input, bool held) {
    hold_input(input, held);
    build_controls(&controls);
}

void hold_stick(float x, float y) {
    inputs.axis_x = x;
    inputs.axis_y = y;
    build_controls(&controls);
}

// Every raw input up and no taps; the stick stays where it is.
void release_all_keys() {
    for (std::uint8_t &held : inputs.held)
        held = 0;
    begin_input_pump();
    build_controls(&controls);
}

float read_control(int id) {
    Controls now;
    build_controls(&now);
    return now.level[id];
}

void fresh_world(std::uint32_t seed, int w, int h) {
    reset_play();
    reset_layout(w, h);
    layout_playfield();
    reset_panel();
    dirty_clear();
    rng_init(seed);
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
    void value(std::int64_t v) { bytes(&v, sizeof v); }
};

void hash_object(Fnv &f, const Object &o) {
    for (std::int64_t v :
         {std::int64_t{o.x}, std::int64_t{o.y}, std::int64_t{o.dx}, std::int64_t{o.dy}, std::int64_t{o.mass},
          std::int64_t{o.angle}, std::int64_t{o.spin}, std::int64_t{o.life}, std::int64_t{o.counter},
          std::int64_t{o.colour}, std::int64_t{o.point_count}})
        f.value(v);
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

std::uint64_t surface_checksum(const PixelBuffer &surface) {
    Fnv f;
    const int row_bytes = surface.width * surface.format.bytes_per_pixel;
    for (int y = 0; y < surface.height; y++)
        f.bytes(surface.pixels + y * surface.pitch, static_cast<std::size_t>(row_bytes));
    return f.h;
}

int colour_at(int x, int y) {
    const std::uint32_t value = read_pixel(screen, x, y);
    for (int c = 0; c < COLOUR_COUNT; c++)
        if (mapped_colours[c] == value) return c;
    return -1;
}

void WorldTest::SetUp() {
    make_test_screen(480, 480, 32);
    fresh_world();
}

void WorldTest::TearDown() {
    release_all_keys();
}

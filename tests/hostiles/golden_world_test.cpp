// Determinism: a fixed seed and a scripted run of letters, shots, sparks and
// shattered outlines give the same world and the same pixels every time, on
// every machine. The checksums cover integer state and 32-bit pixel values
// only. If a deliberate change to the world's rules moves them, check the
// run by eye (the explosion and lettering tests say what changed) before
// writing the new values here. It stands with the hostiles' tests because
// its world checksum covers the whole play state, the hostiles' spawn clocks
// among it, as the other goldens' does.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/screen.h"
#include "hostiles/rocks.h"
#include "support/hostile_fixture.h"
#include "world/explode.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/trig.h"

namespace {

constexpr std::uint32_t GOLDEN_SEED = 20240601u;

// One frame of the kinds that only age, in the game's order.
void frame() {
    lock_screen();
    update_sparks();
    update_ship_shots();
    update_letters();
    unlock_screen();
}

// A shot as the ship fires it: a 100-unit cyan line along its heading.
void fire(std::int32_t x, std::int32_t y, std::int32_t angle, std::int32_t life) {
    Object *shot = add_object(&ship_shots, x, y, polar_x(life + 200, angle), polar_y(life + 200, angle), life,
                              COLOUR_CYAN,
                              {
                                  {128, 50},
                                  {0,   50}
    });
    if (!shot) return;
    shot->mass  = 8;
    shot->angle = angle;
}

// Draws a made-up outline once, then destroys it as a kill does.
void blow_up(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy, std::int32_t spin, int colour,
             const std::vector<ShapeSpec> &shape) {
    lock_screen();
    Object *obj = add_object(&rocks, x, y, dx, dy, 1, colour, shape);
    obj->angle  = 17;
    obj->spin   = spin;
    move_and_draw(obj);
    obj->life = 0;
    shatter(obj);
    end_object(&rocks, obj);
    unlock_screen();
}

struct Checkpoint {
    std::uint64_t world, pixels;
};

// The scripted run; returns the checksums after frames 8, 16 and 25.
std::vector<Checkpoint> scripted_run() {
    make_test_screen(480, 480, 32);
    fresh_hostiles(GOLDEN_SEED);
    const std::vector<ShapeSpec> hexagon = {
        {0,   700},
        {43,  650},
        {85,  700},
        {128, 650},
        {171, 700},
        {213, 650},
        {0,   700}
    };
    const std::vector<ShapeSpec> bolt = {
        {10,  400},
        {90,  200},
        {150, 450},
        {230, 300}
    };

    std::vector<Checkpoint> out;
    for (int f = 1; f <= 50; f++) {
        switch (f) {
        case 1:
            write_text("GET READY", 0, 2500, 0, 0, COLOUR_BLUE, 300);
            write_text_spread("GAME OVER", 0, -2500, 0, 0, COLOUR_RED, 400);
            blow_up(-4000, 4000, 60, -40, 5, COLOUR_DARK_YELLOW, hexagon);
            fire(0, 0, 32, 20);
            break;
        case 4:
            fire(0, 0, 100, 18);
            fire(0, 0, 200, 23);
            break;
        case 6: {
            Object flash{};
            flash.x     = 3000;
            flash.y     = -5000;
            flash.dx    = -20;
            flash.angle = 250;
            make_sparks(&flash);
            break;
        }
        case 10:
            blow_up(8300, -8000, 150, -120, -7, COLOUR_GREEN, bolt); // debris that wraps
            write_text("level 7.", -2000, 6000, 40, -60, COLOUR_WHITE, 150);
            break;
        default:
            break;
        }
        frame();
        if (f == 8 || f == 16 || f == 25)
            out.push_back(Checkpoint{play_checksum(), surface_checksum(screen)});
    }
    return out;
}

class Golden : public HostileTest {};

} // namespace

TEST_F(Golden, ScriptedRunChecksums) {
    const std::vector<Checkpoint> run = scripted_run();
    const Checkpoint expected[3]      = {
             {0xebc5151791de98b9ull, 0x65d70c3cbfc8e49bull}, // frame 8
             {0x8ef28c2aea3bb9e2ull, 0x871c4e40a77c1f5dull}, // frame 16
             {0x71c9cb260dfdea41ull, 0xea4f6a21dd48db4cull}, // frame 25
    };
    ASSERT_EQ(run.size(), 3u);
    for (std::size_t i = 0; i < run.size(); i++) {
        EXPECT_EQ(run[i].world, expected[i].world) << "checkpoint " << i << ": " << std::hex << run[i].world;
        EXPECT_EQ(run[i].pixels, expected[i].pixels)
            << "checkpoint " << i << ": " << std::hex << run[i].pixels;
    }

    // Everything has run its course: every record is back and the playfield
    // is black again, nothing left behind by the incremental erasing.
    EXPECT_EQ(sparks.head, nullptr);
    EXPECT_EQ(ship_shots.head, nullptr);
    EXPECT_EQ(letters.head, nullptr);
    EXPECT_EQ(list_length(object_pool), POOL_SIZE - 1);
    EXPECT_EQ(lit_playfield_pixels(), 0);
}

// Two runs in one process agree too (no state leaks from one into the next).
TEST_F(Golden, RunsAgree) {
    const std::vector<Checkpoint> first  = scripted_run();
    const std::vector<Checkpoint> second = scripted_run();
    for (std::size_t i = 0; i < first.size(); i++) {
        EXPECT_EQ(first[i].world, second[i].world);
        EXPECT_EQ(first[i].pixels, second[i].pixels);
    }
}

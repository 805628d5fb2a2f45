// Shared set-up for in-process tests: a real SDL screen of a chosen size and
// depth, a fresh world, scripted controls, a frame runner and checksums.
#pragma once

#include <SDL.h>
#include <cstdint>

#include <gtest/gtest.h>

#include "gfx/pixel_format.h"
#include "platform/platform.h"

// Starts SDL's video (SDL_VIDEODRIVER=dummy in the test environment) once.
void sdl_video_up();

// Makes `screen` fresh memory of w by h pixels at bpp bits per pixel (8, 16,
// 24 or 32, in the layouts SDL gives surfaces of those depths; 8 gets the
// game's palette), picks its pixel writer, maps the colours and clears the
// dirty rectangle list. It is not the window: use it for pixel-level tests.
PixelBuffer *make_test_screen(int w, int h, int bpp);

// Opens the real window (dummy driver) at w by h in the desktop's depth and
// makes its pixels the screen, as start-up does, with colours, bitmaps from
// the build tree and the playfield layout.
PixelBuffer *open_display(int w = 480, int h = 480);

// A fresh game as the program starts one: the reset of play (the world, the
// spawn clocks, the inputs, the pacing), the layout redone for the screen at
// w by h with the panel due for a full redraw, and the generator seeded. The
// screen (make_test_screen or open_display) must exist.
void fresh_world(std::uint32_t seed = 12345, int w = 480, int h = 480);

// Scripted controls: holds or releases one of the game's keys (INPUT_KEY_*)
// or any other raw input, or sets the stick's levels, at the game's binding
// table, and builds the controls record again (as the frame's pump does
// before the world moves).
void hold_key(int input, bool held = true);
void hold_stick(float x, float y);
void release_all_keys();
// The level of one control as the binding table gives it now.
float read_control(int id);

// Runs n frames of the real frame loop body (world, status, events,
// messages, new game), without pacing.
void run_frames(int n);

// Number of records in a list, and of all records accounted for (pool,
// every list, the ship): POOL_SIZE when nothing leaked.
struct ObjectList;
int list_length(const ObjectList &list);
int records_accounted_for();

// FNV-1a checksums of the world (every list's objects, in order, and the
// game state) and of a surface's pixels.
std::uint64_t world_checksum();
std::uint64_t surface_checksum(const PixelBuffer &surface);

// Reads the colour index drawn at window pixel (x, y) of `screen`, or -1
// when the pixel holds none of the 16 mapped colours.
int colour_at(int x, int y);

// A test that owns a fresh 480 by 480 32-bit world.
class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// Test support of the game layer: a fresh game as the program starts one,
// the player's keys held at the game's binding table or pushed through SDL's
// queue, and the frame runner.
#pragma once

#include <SDL.h>
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/hostile_fixture.h"

// A fresh game as the program starts one: the reset of play (the world, the
// spawn clocks, the inputs, the pacing), the layout redone for the screen at
// w by h with the panel due for a full redraw, and the generator seeded. The
// screen (make_test_screen or open_display) must exist.
void fresh_game(std::uint32_t seed = 12345, int w = 480, int h = 480);

// Scripted input: holds or releases one of the game's keys (INPUT_KEY_*) or
// any other raw input, or sets the stick's levels, at the game's binding
// table, and builds the controls record again (as the frame's pump does
// before the world moves).
void hold_key(int input, bool held = true);
void hold_input_stick(float x, float y);
void release_all_keys();
// The level of one control as the binding table gives it now.
float read_control(int id);

// A key going down or up (type SDL_KEYDOWN or SDL_KEYUP) pushed onto SDL's
// queue for the next pump, with its modifiers, as a repeat or not, and at a
// physical key when one is named.
void push_key(Uint32 type, SDL_Keycode key, int mod = KMOD_NONE, bool repeat = false,
              SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN);

// Runs n frames of the real frame loop body (the pump, world, status,
// events, messages, new game), without pacing.
void run_frames(int n);

// The attract run: `frames` frames of the game as it stands with no input,
// the ship losing its lives and the game starting again by itself. After
// every `check_every` frames every record must be in exactly one list, the
// pool or the ship; the run stops with a failure at the first check that
// finds one lost or doubled. Returns the number of new games it started.
int run_attract(int frames, int check_every);

// A test that owns a fresh 480 by 480 32-bit game.
class GameTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// A game test whose play_sound really plays, every channel quiet at its
// start.
class GameSoundTest : public GameTest {
  protected:
    void SetUp() override;
    void TearDown() override;
};

// Test support of the game layer.

#include "support/game_fixture.h"

#include "game/bindings.h"
#include "game/loop.h"
#include "gfx/dirty.h"
#include "gfx/layout.h"
#include "gfx/panel.h"
#include "gfx/playfield.h"
#include "world/random.h"
#include "world/state.h"

void fresh_game(std::uint32_t seed, int w, int h) {
    reset_play();
    reset_layout(w, h);
    layout_playfield();
    reset_panel();
    dirty_clear();
    rng_init(seed);
}

void hold_key(int input, bool held) {
    hold_input(input, held);
    build_controls(&controls);
}

void hold_input_stick(float x, float y) {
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

void run_frames(int n) {
    for (int i = 0; i < n; i++)
        run_frame();
}

void GameTest::SetUp() {
    make_test_screen(480, 480, 32);
    fresh_game();
}

void GameTest::TearDown() {
    release_all_keys();
}

void GameSoundTest::SetUp() {
    GameTest::SetUp();
    ASSERT_TRUE(open_game_sound()) << "no audio device";
}

void GameSoundTest::TearDown() {
    quiet_channels();
    GameTest::TearDown();
}

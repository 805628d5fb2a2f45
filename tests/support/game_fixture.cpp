// Test support of the game layer.

#include "support/game_fixture.h"

#include "game/bindings.h"
#include "game/loop.h"
#include "gfx/dirty.h"
#include "gfx/layout.h"
#include "gfx/panel.h"
#include "gfx/playfield.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/state.h"

// Puts the whole game into a known state for a test, then drives it with simulated input and real
// frames. Input takes one of two routes: the hold functions write the raw inputs and rebuild the
// shared controls record at once, while push_key leaves an event on SDL's queue for a later pump.
// The fixtures make the screen before they reset the game, and lift the keys afterwards so that
// held input does not carry over into the next test.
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

void push_key(Uint32 type, SDL_Keycode key, int mod, bool repeat, SDL_Scancode scancode) {
    SDL_Event event{};
    event.type                = type;
    event.key.state           = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat          = repeat ? 1 : 0;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym      = key;
    event.key.keysym.mod      = static_cast<Uint16>(mod);
    // SDL_PushEvent gives 0 for an event that a filter dropped and a negative number for an error,
    // so only 1 means that it was queued.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Every raw input up and no taps; the stick stays where it is.
void release_all_keys() {
    for (std::uint8_t &held : inputs.held)
        held = 0;
    begin_input_pump();
    build_controls(&controls);
}

float read_control(int id) {
    // A local record is filled, so reading a level leaves the shared controls as they were.
    Controls now;
    build_controls(&now);
    return now.level[id];
}

void run_frames(int n) {
    for (int i = 0; i < n; i++)
        run_frame();
}

int run_attract(int frames, int check_every) {
    int new_games = 0;
    for (int frame = 0; frame < frames; frame++) {
        // Sampled before the frame, because the frame itself may start the new game.
        const bool no_game = ship->life == 0;
        run_frame();
        if (no_game && ship->life > 0) new_games++;
        // With check_every at 100 the checks fall after frames 99, 199 and so on, counted from 0.
        // It must not be 0, as it divides.
        if ((frame + 1) % check_every == 0 && records_accounted_for() != POOL_SIZE) {
            ADD_FAILURE() << "records lost or doubled by frame " << frame;
            break;
        }
    }
    return new_games;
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

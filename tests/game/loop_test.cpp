// The frame loop's pacing and one frame's host steps: the first frame starts
// at once, later ones sleep out 50 ms from the end of the last wait (sleeping,
// not spinning), a slow frame is not made up, and a message's end resumes
// the game and its audio.
#include "game/loop.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <time.h>

#include <chrono>

#include "game/events.h"
#include "game/flow.h"
#include "gfx/panel.h"
#include "platform/datafile.h"
#include "platform/platform.h"
#include "platform/sdl2.h"
#include "platform/sound.h"
#include "support/game_fixture.h"
#include "world/letters.h"
#include "world/objects.h"
#include "world/state.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of the calling thread, in milliseconds.
double thread_cpu_ms() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Busy work for the given time, as a slow frame would do.
void work_for(double ms) {
    const Clock::time_point start = Clock::now();
    while (ms_since(start) < ms) {
    }
}

class Pacing : public ::testing::Test {
  protected:
    void SetUp() override {
        video_up();
        SDL_Delay(2); // so that no tick reading is 0
        last_frame_ticks = 0;
    }
};

// Periods are read from the loop's own tick stamps, so a test thread that the
// machine holds up between two calls cannot shorten them; the upper bounds
// leave room for a busy machine's late wake-ups.
TEST_F(Pacing, FirstFrameStartsAtOnceAndTheNextWaitsFiftyMilliseconds) {
    const Clock::time_point start = Clock::now();
    frame_pace();
    EXPECT_LT(ms_since(start), 20.0);
    ASSERT_NE(last_frame_ticks, 0u);

    const std::uint32_t first = last_frame_ticks;
    frame_pace();
    EXPECT_GE(last_frame_ticks - first, 50u);
    EXPECT_LT(last_frame_ticks - first, 200u);
}

// The period runs from the end of one wait to the end of the next: 30 ms of
// work leave 20 ms to sleep; 70 ms of work leave none (a loop that always
// slept would make that frame 120 ms), and the frame after gets its full
// 50 ms again (lost time is not made up).
TEST_F(Pacing, WorkCountsIntoThePeriodAndLateFramesAreNotMadeUp) {
    frame_pace();
    std::uint32_t before = last_frame_ticks;
    work_for(30);
    frame_pace();
    EXPECT_GE(last_frame_ticks - before, 50u);
    EXPECT_LT(last_frame_ticks - before, 80u) << "the work was not counted into the period";

    before = last_frame_ticks;
    work_for(70);
    frame_pace();
    EXPECT_GE(last_frame_ticks - before, 70u);
    EXPECT_LT(last_frame_ticks - before, 110u) << "a late frame still waited";

    before = last_frame_ticks;
    frame_pace();
    EXPECT_GE(last_frame_ticks - before, 50u);
    EXPECT_LT(last_frame_ticks - before, 200u);
}

// Ten paced frames take about half a second, nearly all of it asleep.
TEST_F(Pacing, PacingSleepsRatherThanSpins) {
    frame_pace();
    const Clock::time_point start = Clock::now();
    const double cpu_start        = thread_cpu_ms();
    for (int i = 0; i < 10; i++)
        frame_pace();
    const double wall = ms_since(start);
    const double cpu  = thread_cpu_ms() - cpu_start;
    EXPECT_GE(wall, 450.0);
    EXPECT_LT(wall, 1500.0);
    EXPECT_LT(cpu, wall * 0.1) << cpu << " ms of CPU in " << wall << " ms";
}

// SDL shut down at the end as the program's exit hook does, so that no audio
// thread outlives the samples.
class ShutDown : public ::testing::Environment {
  public:
    void TearDown() override {
        free_samples();
        SDL_Quit();
    }
};

const auto *shut_down = ::testing::AddGlobalTestEnvironment(new ShutDown);

// A frame on the real display with sound on: the world, the events and the
// message countdown.
class Frame : public ::testing::Test {
  protected:
    void SetUp() override {
        open_display(480, 480);
        if (!sound_enabled) {
            SDL_InitSubSystem(SDL_INIT_AUDIO);
            static char dir[] = MIROVAST_BUILD_DIR "/";
            program_dir       = dir;
            init_sound();
        }
        ASSERT_EQ(sound_enabled, 1);
        fresh_game();
        start_round();
    }
    void TearDown() override {
        release_all_keys();
        set_paused(0);
    }
};

// The end of a message lifts the pause through set_paused, so the audio
// comes back with the game; the countdown runs while paused.
TEST_F(Frame, MessageEndResumesTheGameAndTheAudio) {
    show_message(MSG_GET_READY);
    ASSERT_EQ(play.message_active, 1);
    play.message_timer = 3;
    set_paused(1);
    ASSERT_EQ(SDL_GetAudioDeviceStatus(sound_device), SDL_AUDIO_PAUSED);
    run_frames(2);
    EXPECT_EQ(play.message_timer, 1);
    EXPECT_EQ(play.paused, 1);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(sound_device), SDL_AUDIO_PAUSED);
    run_frame();
    EXPECT_EQ(play.message_active, 0);
    EXPECT_EQ(play.paused, 0);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(sound_device), SDL_AUDIO_PLAYING);
}

// The frame asks to quit while Escape or q is held, and not otherwise.
TEST_F(Frame, QuitIsAskedWhileEscapeOrQIsHeld) {
    EXPECT_EQ(run_frame(), 0);
    for (int key : {INPUT_KEY_ESCAPE, INPUT_KEY_Q}) {
        hold_key(key);
        EXPECT_EQ(run_frame(), 1) << key;
        hold_key(key, false);
        EXPECT_EQ(run_frame(), 0);
    }
}

void push_tap(SDL_Keycode key) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type           = type;
        event.key.state      = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}

// The frame's one presenter: every handling of the events presents at most
// once (once whenever anything changed: the status panel's changed glyphs go
// with the objects), and a frame that starts a new game handles the events
// twice.
TEST_F(Frame, EachHandlingOfTheEventsPresentsOnce) {
    hold_key(INPUT_KEY_SPACE);
    hold_key(INPUT_KEY_LEFT);
    hold_key(INPUT_KEY_TAB); // the shield's energy counts down on the panel
    int panel_frames = 0;
    for (int frame = 0; frame < 300; frame++) {
        const int before    = present_calls;
        const int score     = game.score;
        const int shields   = panel.last[3];
        const bool new_game = frame == 250;
        const int handlings = new_game ? 2 : 1;
        hold_key(INPUT_KEY_F1, new_game);
        run_frame();
        const bool panel_changed = game.score != score || panel.last[3] != shields;
        if (panel_changed) {
            panel_frames++;
            EXPECT_EQ(present_calls - before, handlings) << "frame " << frame;
        } else {
            EXPECT_LE(present_calls - before, handlings) << "frame " << frame;
        }
    }
    EXPECT_GT(panel_frames, 100) << "the panel changed in too few frames to tell";
}

// A key pressed and released before a frame: the frame's pump takes it
// before the update, so Space fires one volley in that very frame, F1 ends
// the game once, and Escape or q quits.
TEST_F(Frame, QuickTapsQuitEndTheGameAndFire) {
    ASSERT_EQ(play.message_active, 0);
    ASSERT_GT(ship->life, 0);
    ASSERT_EQ(list_length(ship_shots), 0);
    push_tap(SDLK_SPACE);
    run_frame();
    EXPECT_EQ(list_length(ship_shots), 1) << "the tap fires in the frame that takes it";
    run_frames(3);
    EXPECT_EQ(list_length(ship_shots), 1) << "one tap, one volley";

    push_tap(SDLK_F1);
    run_frame();
    EXPECT_EQ(ship->life, 0) << "the game ended";
    const std::int32_t timer = play.message_timer;
    run_frame();
    EXPECT_EQ(play.message_timer, timer - 1) << "the tap ended the game once";

    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_q}) {
        push_tap(key);
        EXPECT_EQ(run_frame(), 1) << SDL_GetKeyName(key);
        EXPECT_EQ(run_frame(), 0);
    }
}

} // namespace

// The frame loop's pacing and one frame's host steps: the first frame starts
// at once, later ones sleep until their deadline, 50 ms after the last one
// (sleeping, not spinning), a late frame is not made up, and a message's end
// resumes the game and its audio.
#include "game/loop.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <time.h>

#include <algorithm>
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

constexpr std::uint64_t SECOND_US = 1000000;

// The deadline rule on its own: an early frame waits for its deadline and
// the next is due a period after that; a frame on time or late does not wait
// and the next is due a period from now, so lost time is not made up. A stop
// of any length (36 minutes passed a 32-bit clock's half range; days; the
// clock's 2^32 microseconds exactly) starts the next frame at once, and no
// wait is ever longer than a period, even for a deadline no steady clock
// could have set.
TEST(FramePacing, DeadlineRule) {
    struct PaceCase {
        const char *name;
        std::uint64_t now, deadline, wait, next;
    };
    constexpr std::uint64_t T = 1000000;
    const PaceCase cases[]    = {
           {"early",                   T,                        T + 30000,            30000, T + 80000                     },
           {"a microsecond early",     T + 29999,                T + 30000,            1,     T + 80000                     },
           {"on time",                 T + 30000,                T + 30000,            0,     T + 80000                     },
           {"late",                    T + 100000,               T + 30000,            0,     T + 150000                    },
           {"a period late",           T + 80000,                T + 30000,            0,     T + 130000                    },
           {"after a 36-minute stop",  T + 2160 * SECOND_US,     T + 30000,            0,     T + 2160 * SECOND_US + 50000  },
           {"after 2^32 microseconds", T + 30000 + (1ull << 32), T + 30000,            0,     T + 80000 + (1ull << 32)      },
           {"after a 3-day stop",      T + 259200 * SECOND_US,   T + 30000,            0,     T + 259200 * SECOND_US + 50000},
           {"a deadline far ahead",    T,                        T + 2129 * SECOND_US, 50000, T + 100000                    },
           {"a period and one ahead",  T,                        T + 50001,            50000, T + 100000                    },
           {"the first frame's call",  77,                       77,                   0,     50077                         },
    };
    for (const PaceCase &c : cases) {
        SCOPED_TRACE(c.name);
        const PaceStep step = pace_step(c.now, c.deadline);
        EXPECT_EQ(step.wait_us, c.wait);
        EXPECT_EQ(step.next_deadline, c.next);
    }
}

// A clock the test moves by hand: the pacing reads it and sleeps on it, and
// each sleep moves it to the moment slept to.
struct FakeClock {
    std::uint64_t now   = 5 * SECOND_US;
    std::uint64_t slept = 0; // the longest sleep asked for
    int sleeps          = 0;
};
FakeClock fake;

std::uint64_t fake_now() {
    return fake.now;
}

void fake_sleep_until(std::uint64_t deadline) {
    ASSERT_GT(deadline, fake.now) << "a sleep into the past";
    fake.slept = std::max(fake.slept, deadline - fake.now);
    fake.sleeps++;
    fake.now = deadline;
}

// Frames paced on the injected clock across a stop of 36 minutes, and of a
// week: the frame after it starts at once, the frames after that are paced
// 50 ms apart again, and no sleep asked for is longer than a period.
TEST(FramePacing, AFrameAfterAnyStopStartsAtOnce) {
    const PaceClock clock{fake_now, fake_sleep_until};
    for (const std::uint64_t stop : {2160 * SECOND_US, 7 * 86400 * SECOND_US}) {
        SCOPED_TRACE(stop);
        reset_frame_pacing();
        fake = FakeClock{};
        for (int frame = 0; frame < 5; frame++) {
            frame_pace(clock);
            fake.now += 10000; // the frame's work
        }
        EXPECT_EQ(fake.sleeps, 4);
        fake.now += stop;
        const std::uint64_t woken = fake.now;
        frame_pace(clock);
        EXPECT_EQ(fake.sleeps, 4) << "the frame after the stop waited";
        EXPECT_EQ(fake.now, woken);
        fake.now += 10000;
        frame_pace(clock);
        EXPECT_EQ(fake.sleeps, 5);
        EXPECT_EQ(fake.now, woken + FRAME_PERIOD_US) << "the frames are paced from the stop's end";
        EXPECT_LE(fake.slept, FRAME_PERIOD_US);
    }
}

class Pacing : public ::testing::Test {
  protected:
    void SetUp() override {
        video_up();
        reset_frame_pacing();
    }
};

// The first frame takes its deadline from its own start and does not wait;
// the second wakes no earlier than that deadline, and the one after it is
// due a period later still (or more, if the machine held the test up).
TEST_F(Pacing, FirstFrameStartsAtOnceAndTheNextWaitsForItsDeadline) {
    const std::uint64_t before = platform_clock_us();
    frame_pace();
    const std::uint64_t after = platform_clock_us();
    ASSERT_TRUE(frame_pacing.started);
    const std::uint64_t deadline = frame_pacing.deadline;
    EXPECT_GE(deadline - before, FRAME_PERIOD_US);
    EXPECT_LE(deadline - after, FRAME_PERIOD_US);
    EXPECT_LT(after - before, FRAME_PERIOD_US) << "the first frame waited";

    frame_pace();
    EXPECT_GE(platform_clock_us(), deadline) << "woke before the deadline";
    EXPECT_GE(frame_pacing.deadline - deadline, FRAME_PERIOD_US);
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
    ASSERT_EQ(SDL_GetAudioDeviceStatus(sdl2::audio.device), SDL_AUDIO_PAUSED);
    run_frames(2);
    EXPECT_EQ(play.message_timer, 1);
    EXPECT_EQ(play.paused, 1);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(sdl2::audio.device), SDL_AUDIO_PAUSED);
    run_frame();
    EXPECT_EQ(play.message_active, 0);
    EXPECT_EQ(play.paused, 0);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(sdl2::audio.device), SDL_AUDIO_PLAYING);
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
    push_key(SDL_KEYDOWN, key);
    push_key(SDL_KEYUP, key);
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
        const int before    = sdl2::video.present_calls;
        const int score     = game.score;
        const int shields   = panel.last[3];
        const bool new_game = frame == 250;
        const int handlings = new_game ? 2 : 1;
        hold_key(INPUT_KEY_F1, new_game);
        run_frame();
        const bool panel_changed = game.score != score || panel.last[3] != shields;
        if (panel_changed) {
            panel_frames++;
            EXPECT_EQ(sdl2::video.present_calls - before, handlings) << "frame " << frame;
        } else {
            EXPECT_LE(sdl2::video.present_calls - before, handlings) << "frame " << frame;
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

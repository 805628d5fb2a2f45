// Replays: a game recorded from the real pump (keys pushed through SDL's
// queue) and played back in a fresh game makes the same world after every
// frame and ends where the recording ends; a recording that is cut, damaged,
// foreign or of another version is refused before anything plays; past its
// bound a recording stops, says so once, and still plays back to where it
// stopped.
#include "game/replay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/flow.h"
#include "game/loop.h"
#include "game/version.h"
#include "support/captured_output.h"
#include "support/game_fixture.h"
#include "world/objects.h"
#include "world/state.h"

namespace {

constexpr std::uint32_t SEED = 4711;

// A player who fires, turns, thrusts, uses the shield and a bomb, pauses,
// and starts a new game with F1 (whose frame pumps twice).
void play_script(int frame) {
    struct Step {
        int frame;
        Uint32 type;
        SDL_Keycode key;
    };
    static const Step steps[] = {
        {3,   SDL_KEYDOWN, SDLK_SPACE},
        {5,   SDL_KEYDOWN, SDLK_LEFT },
        {40,  SDL_KEYUP,   SDLK_LEFT },
        {41,  SDL_KEYDOWN, SDLK_UP   },
        {60,  SDL_KEYUP,   SDLK_UP   },
        {61,  SDL_KEYDOWN, SDLK_TAB  },
        {90,  SDL_KEYUP,   SDLK_TAB  },
        {100, SDL_KEYDOWN, SDLK_s    },
        {101, SDL_KEYUP,   SDLK_s    },
        {120, SDL_KEYDOWN, SDLK_PAUSE},
        {121, SDL_KEYUP,   SDLK_PAUSE},
        {150, SDL_KEYDOWN, SDLK_PAUSE},
        {150, SDL_KEYUP,   SDLK_PAUSE},
        {200, SDL_KEYDOWN, SDLK_F1   },
        {201, SDL_KEYUP,   SDLK_F1   },
        {230, SDL_KEYDOWN, SDLK_RIGHT},
        {330, SDL_KEYUP,   SDLK_SPACE},
        {331, SDL_KEYUP,   SDLK_RIGHT},
    };
    for (const Step &s : steps)
        if (s.frame == frame) push_key(s.type, s.key);
}

class Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        open_display(480, 480);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        start(SEED);
    }
    void TearDown() override {
        reset_replay();
        release_all_keys();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // A fresh game from a seed, as start-up makes one.
    static void start(std::uint32_t seed) {
        fresh_game(seed);
        start_round();
    }
};

// The recording so far, ended now.
std::vector<std::uint8_t> recording() {
    std::vector<std::uint8_t> bytes(REPLAY_BYTES_MAX);
    bytes.resize(static_cast<std::size_t>(replay_recording(bytes.data(), REPLAY_BYTES_MAX)));
    return bytes;
}

// Records `frames` frames of the script, and the world after each.
std::vector<std::uint8_t> record(int frames, std::vector<std::uint64_t> *worlds) {
    replay_record(SEED, 480, 480);
    for (int f = 0; f < frames; f++) {
        play_script(f);
        run_frame();
        worlds->push_back(play_checksum());
    }
    return recording();
}

TEST_F(Replay, PlaysBackTheSameWorldEveryFrameAndEndsWithTheRecording) {
    std::vector<std::uint64_t> recorded;
    const std::vector<std::uint8_t> bytes = record(400, &recorded);
    ASSERT_GT(bytes.size(), 20u);
    EXPECT_LT(bytes.size(), 400u) << "a few bytes a change of the keys";

    ReplayStart begin{};
    ASSERT_EQ(replay_play(bytes.data(), static_cast<int>(bytes.size()), &begin), REPLAY_OK);
    EXPECT_EQ(begin.seed, SEED);
    EXPECT_EQ(begin.width, 480);
    start(begin.seed);
    for (int f = 0; f < 400; f++) {
        const int quit = run_frame();
        ASSERT_EQ(play_checksum(), recorded[f]) << "frame " << f;
        EXPECT_EQ(quit, f == 399 ? 1 : 0) << "frame " << f;
    }
    EXPECT_TRUE(replay.played_out);
}

// A recording names the frame its own game began at: the first game's is
// the run's first frame; after F1 the new game's is the frame after the one
// whose end set it up (the ship back with its lives), and a replay of that
// game is played from the run's start all the same.
TEST_F(Replay, NamesTheFrameItsOwnGameBeganAt) {
    std::vector<std::uint64_t> recorded;
    std::vector<std::uint8_t> bytes = record(150, &recorded);
    ReplayStart begin{};
    ASSERT_EQ(replay_play(bytes.data(), static_cast<int>(bytes.size()), &begin), REPLAY_OK);
    EXPECT_EQ(replay.end_from, 0u);
    EXPECT_EQ(replay.end_frames, 150u);

    reset_replay();
    start(SEED);
    replay_record(SEED, 480, 480);
    std::uint32_t began = 0;
    for (int f = 0; f < 400; f++) {
        play_script(f);
        const bool over = ship->life == 0;
        run_frame();
        if (over && ship->life != 0) began = static_cast<std::uint32_t>(f + 1);
    }
    ASSERT_GT(began, 200u) << "the script's F1 starts a new game";
    bytes = recording();
    ASSERT_EQ(replay_play(bytes.data(), static_cast<int>(bytes.size()), &begin), REPLAY_OK);
    EXPECT_EQ(replay.end_from, began);
    EXPECT_EQ(replay.end_frames, 400u);
}

// The player's own key ends a replay at once; the window's own events do
// not.
TEST_F(Replay, APlayersKeyLeavesTheReplay) {
    std::vector<std::uint64_t> recorded;
    const std::vector<std::uint8_t> bytes = record(100, &recorded);
    ReplayStart begin{};
    ASSERT_EQ(replay_play(bytes.data(), static_cast<int>(bytes.size()), &begin), REPLAY_OK);
    start(begin.seed);
    EXPECT_EQ(run_frame(), 0);
    push_key(SDL_KEYUP, SDLK_SPACE); // a release is no wish to leave
    EXPECT_EQ(run_frame(), 0);
    push_key(SDL_KEYDOWN, SDLK_z);
    EXPECT_EQ(run_frame(), 1);
    EXPECT_FALSE(replay.played_out);
}

// Gives a recording's end other frames played and another first frame of
// its game (each under 128): the two varints before the checksum.
void set_end_frames(std::vector<std::uint8_t> &b, std::uint8_t frames, std::uint8_t from) {
    std::size_t at = b.size() - 8;
    for (int varints = 0; varints < 2; varints++)
        do
            at--;
        while (at > 0 && (b[at - 1] & 0x80) != 0);
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.end() - 8);
    b.insert(b.end() - 8, {frames, from});
}

// Every cut of a recording, a damaged byte in its steps, a foreign file,
// another format and another version of the game are refused, each with its
// reason, before anything is played.
TEST_F(Replay, RefusesWhatIsNotAWholeReplayOfThisVersion) {
    std::vector<std::uint64_t> recorded;
    const std::vector<std::uint8_t> good = record(300, &recorded);
    ReplayStart begin{};
    char version[32];
    ASSERT_EQ(replay_check(good.data(), static_cast<int>(good.size()), &begin, version), REPLAY_OK);
    EXPECT_STREQ(version, GAME_VERSION);

    for (std::size_t cut = 0; cut < good.size(); cut++) {
        const int error = replay_check(good.data(), static_cast<int>(cut), &begin, version);
        EXPECT_EQ(error, cut < 4 ? REPLAY_NOT_A_REPLAY : REPLAY_DAMAGED) << "cut at " << cut;
    }

    // The header: the magic, the format, the version's length and text, the
    // seed, three buttons and two sides of two bytes each; then the first
    // record's wait and count (one byte each), and its first input's kind.
    const std::size_t version_at         = 6;
    static const std::size_t first_input = 4 + 1 + 1 + std::strlen(GAME_VERSION) + 4 + 3 + 4 + 2;
    struct Case {
        const char *name;
        void (*change)(std::vector<std::uint8_t> &b);
        int error;
    };
    const Case cases[] = {
        {"a PNG file",                [](std::vector<std::uint8_t> &b) { std::memcpy(b.data(), "\x89PNG", 4); },
         REPLAY_NOT_A_REPLAY                                                                                                      },
        {"a newer format",            [](std::vector<std::uint8_t> &b) { b[4] = REPLAY_FORMAT + 1; },
         REPLAY_OTHER_FORMAT                                                                                                      },
        {"another version",           [](std::vector<std::uint8_t> &b) { b[version_at] ^= 1; },                  REPLAY_OTHER_GAME},
        {"bytes after the end",       [](std::vector<std::uint8_t> &b) { b.push_back(0); },                      REPLAY_DAMAGED   },
        {"an input of no kind",       [](std::vector<std::uint8_t> &b) { b[first_input] = 0x0f; },               REPLAY_DAMAGED   },
        {"a game begun past the end", [](std::vector<std::uint8_t> &b) { set_end_frames(b, 0, 5); },
         REPLAY_DAMAGED                                                                                                           },
    };
    for (const Case &c : cases) {
        std::vector<std::uint8_t> b = good;
        c.change(b);
        EXPECT_EQ(replay_check(b.data(), static_cast<int>(b.size()), &begin, version), c.error) << c.name;
        EXPECT_EQ(replay_play(b.data(), static_cast<int>(b.size()), &begin), c.error) << c.name;
        EXPECT_FALSE(replay.playing) << c.name;
        EXPECT_NE(std::string(replay_error_text(c.error)), "") << c.name;
    }
    // The same end with its game begun within it is a whole recording.
    std::vector<std::uint8_t> b = good;
    set_end_frames(b, 5, 5);
    EXPECT_EQ(replay_check(b.data(), static_cast<int>(b.size()), &begin, version), REPLAY_OK);
}

// A recording that runs out of room says so once and keeps what it holds:
// played back, it ends at the frame before the one that did not fit, with
// the world as it was then.
TEST_F(Replay, ARecordingPastItsBoundStopsAndStillPlaysBack) {
    replay_record(SEED, 480, 480);
    std::vector<std::uint64_t> worlds;
    std::string said;
    int frames = 0;
    said += captured_fd(1, [&] {
        // Each frame a storm of Space presses and releases, until the
        // recording is full, and some frames after.
        for (int extra = 0; extra < 5; frames++) {
            for (int i = 0; i < 500; i++) {
                push_key(SDL_KEYDOWN, SDLK_SPACE);
                push_key(SDL_KEYUP, SDLK_SPACE);
            }
            run_frame();
            worlds.push_back(play_checksum());
            if (replay.full) extra++;
        }
    });
    EXPECT_EQ(said, "This game is too long to record: the rest of it is not kept.\n");
    const std::vector<std::uint8_t> bytes = recording();
    ASSERT_GT(bytes.size(), static_cast<std::size_t>(REPLAY_BYTES_MAX / 2));

    ReplayStart begin{};
    ASSERT_EQ(replay_play(bytes.data(), static_cast<int>(bytes.size()), &begin), REPLAY_OK);
    const int kept = static_cast<int>(replay.end_frames);
    ASSERT_GT(kept, 10);
    ASSERT_LT(kept, frames);
    start(begin.seed);
    for (int f = 0; f < kept; f++) {
        const int quit = run_frame();
        ASSERT_EQ(play_checksum(), worlds[f]) << "frame " << f;
        ASSERT_EQ(quit, f == kept - 1 ? 1 : 0) << "frame " << f;
    }
}

} // namespace

// Replays: a game recorded as what its pumps took from the inputs, and a
// recording played back in place of the player. The game is deterministic:
// the seed, the button options and the inputs of every pump make the same
// game, frame for frame, on every machine.
//
// A recording is bytes, in a versioned form that a page may keep, share as
// a link or save as a file:
//
//   header   "MVRP", the format's version (1 byte), the game's version (a
//            length byte and its text), the seed (4 bytes, little-endian),
//            the fire, shields and bomb buttons and the screen's width and
//            height at the start (varints)
//   steps    a record per pump that took inputs: the pumps since the last
//            record that took none (varint), the count of its inputs
//            (varint, at least 1), then each input
//   end      the pumps since the last record (varint), a count of 0, the
//            frames played (varint), the frame the recording's own game
//            began at (varint: the frames before it are the earlier games
//            of the run, which a player watching it may skip) and the
//            world's checksum after the last frame (8 bytes, little-endian)
//
// An input is one byte of its kind (bits 0-3), its value's lowest bit (bit 4)
// and its modifiers (bits 5-7), then its code as a varint; a stick's axis
// also its reading, as a zigzag varint. Varints are little-endian base 128.
// Only what changes the world is recorded: keys and touch controls, pad
// buttons and the stick, a pad's going, and the window shown or hidden (the
// game's pause); not sizes, uncoverings or the close request.
#pragma once

#include <cstdint>

#include "platform/platform.h"

constexpr std::uint8_t REPLAY_FORMAT = 2;
// The most bytes a recording holds: some hours of busy play. Past it the
// game plays on unrecorded.
constexpr int REPLAY_BYTES_MAX = 1 << 18;

// Why a replay handed over cannot be played.
enum ReplayError {
    REPLAY_OK           = 0,
    REPLAY_NOT_A_REPLAY = 1, // not the format's magic, or too short for a header
    REPLAY_OTHER_FORMAT = 2, // a version of the format this game does not read
    REPLAY_OTHER_GAME   = 3, // recorded by another version of the game
    REPLAY_DAMAGED      = 4, // cut short, or bytes that make no recording
};

// What start-up takes from a replay to play it: the seed and the button
// options it was recorded with, and the screen's size then.
struct ReplayStart {
    std::uint32_t seed;
    std::int32_t fire_button, shields_button, bomb_button;
    std::int32_t width, height;
};

// Reads a whole replay: 0 (REPLAY_OK) with *start filled when every byte of
// it makes one recording of this game's version, else the error. *version
// gets the recording's game version, terminated (at most 31 characters),
// when the header got that far.
int replay_check(const std::uint8_t *bytes, int size, ReplayStart *start, char (&version)[32]);

// The one line the player reads for a replay that cannot be played.
const char *replay_error_text(int error);

// Called by start-up after the options: takes the replay the host asks to
// be played, if any (the platform's). A replay that cannot be played ends
// the program with its line and status 1. Returns 1 with *start filled when
// the game plays a replay back, 0 when it plays the player's own inputs.
int replay_take(ReplayStart *start);

// Plays a replay back in place of the player's inputs from now on (start-up
// then seeds the game and sets the buttons from *start); its error, and
// nothing changed but the recorder's state, when it cannot be played.
int replay_play(const std::uint8_t *bytes, int size, ReplayStart *start);

// Called by start-up once the screen is open: begins recording a game
// played from this seed when the host keeps recordings (nothing while a
// replay is being played back), and tells the host the world's checksum
// after every frame from now on when it asks for that (its tests do).
void replay_begin(std::uint32_t seed, int width, int height);
// Begins recording, whatever the host: the game seeded with seed, on a
// screen of width by height, with the button options as they are now.
void replay_record(std::uint32_t seed, int width, int height);
// The recording so far, ended now, copied into out: its size, or 0 when
// nothing is being recorded or it does not fit in room.
int replay_recording(std::uint8_t *out, int room);

// Called by the frame's pump after it took the platform's events: records
// the ones that change the world, or, playing back, replaces them by the
// recording's (keeping the window's own events, and reporting a key or
// button the player pressed as a wish to leave the replay). Returns the
// events the pump keeps in events (count before, the new count returned);
// at most capacity.
int replay_pump(PlatformEvent *events, int count, int capacity);

// True once the frame loop should end the replay: the recording played out,
// or the player pressed a key or a button.
bool replay_over();

// Called once a frame by the frame loop, after its last pump.
void replay_frame_done();

// Called by the game flow when a new game begins: the recording of its end
// names this frame as the game's first.
void replay_game_begun();

// Called by the game flow when a game ends (game over, a new game asked
// for) and by shutdown with a game running: hands the recording so far,
// ended there, to the platform with the game's score and level. Nothing
// while playing back.
void replay_game_ended(std::int32_t score, std::int32_t level);

// Called by shutdown while playing back: tells the platform whether the
// world came out as recorded.
void replay_playback_done();

// The recorder's own state, for tests: the bytes so far, whether it ran out
// of room, whether a replay is being played.
struct ReplayState {
    std::uint8_t bytes[REPLAY_BYTES_MAX];
    int size;
    bool recording;
    bool full;               // past the bound: the rest of the game is not recorded
    std::uint32_t idle;      // pumps since the last record
    std::uint32_t frames;    // frames played since the start
    std::uint32_t game_from; // the frame the latest game began at
    bool in_frame;           // a frame's pump has run and the frame has not ended
    bool playing;            // a replay is being played back
    int read_at;             // playing: the next byte of the steps
    std::uint32_t wait;      // playing: pumps before the next record
    std::uint32_t end_frames;
    std::uint32_t end_from; // playing: the frame the recorded game began at
    std::uint64_t end_checksum;
    bool leave; // playing: the player asked to leave
    bool played_out;
    bool checking; // the host is told the world's checksum after every frame
};

extern ReplayState replay;

// Nothing recorded, nothing played: the state as the program starts.
void reset_replay();

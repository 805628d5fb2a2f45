// Replays: the recording of what the pumps took, and its playing back in
// place of the player (replay.h has the form of the bytes).

#include "game/replay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/events.h"
#include "game/options.h"
#include "game/version.h"
#include "hostiles/checksum.h"

ReplayState replay;

namespace {

constexpr std::uint8_t MAGIC[4] = {'M', 'V', 'R', 'P'};
constexpr int VERSION_TEXT_MAX  = 31;
constexpr int INPUT_BYTES_MAX   = 1 + 5 + 5; // the kind byte, the code and an axis reading
constexpr int RECORD_HEAD_MAX   = 5 + 5;     // the pumps before it and its count
constexpr int END_BYTES_MAX     = 5 + 1 + 5 + 5 + 8;
constexpr std::uint32_t NEVER   = 0xffffffffu;

// What a pump took that changes the world.
bool recorded(const PlatformEvent &e) {
    switch (e.kind) {
    case EVENT_ACTIVE:
    case EVENT_KEY:
    case EVENT_PAD_BUTTON:
    case EVENT_PAD_AXIS:
    case EVENT_JOY_BUTTON:
    case EVENT_PAD_GONE:
        return true;
    default:
        return false;
    }
}

// A key or button the player pressed.
bool press(const PlatformEvent &e) {
    return (e.kind == EVENT_KEY || e.kind == EVENT_PAD_BUTTON || e.kind == EVENT_JOY_BUTTON) && e.value != 0;
}

// ---- Writing ---------------------------------------------------------------

// Bytes written into a buffer of a known room; `over` once something did not fit.
struct Writer {
    std::uint8_t *at;
    int size;
    int room;
    bool over;

    void byte(std::uint32_t b) {
        if (size >= room) {
            over = true;
            return;
        }
        at[size++] = static_cast<std::uint8_t>(b);
    }
    void varint(std::uint32_t v) {
        while (v >= 0x80) {
            byte((v & 0x7f) | 0x80);
            v >>= 7;
        }
        byte(v);
    }
    void zigzag(std::int32_t v) {
        varint((static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v >> 31));
    }
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; i++)
            byte(v >> (8 * i));
    }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; i++)
            byte(static_cast<std::uint32_t>(v >> (8 * i)) & 0xff);
    }
};

void write_input(Writer &w, const PlatformEvent &e) {
    w.byte(static_cast<std::uint32_t>(e.kind & 0x0f) | (e.value & 1) << 4 |
           static_cast<std::uint32_t>(e.mods & 7) << 5);
    w.varint(static_cast<std::uint32_t>(e.code));
    if (e.kind == EVENT_PAD_AXIS) w.zigzag(e.value);
}

// The frames played by now: inside a frame (a game's end, a new game's
// second pump) that frame counts, since what is left of it changes nothing
// of the world; at a frame's first pump, before the update, only the frames
// before it.
std::uint32_t frames_now() {
    return replay.frames + (replay.in_frame ? 1 : 0);
}

// The end of a recording cut at this moment: the pumps since the last
// record, the frames played, the frame the latest game began at and the
// world's checksum now.
struct ReplayEnd {
    std::uint8_t bytes[END_BYTES_MAX];
    int size;
};

ReplayEnd ending_now() {
    ReplayEnd end{};
    Writer w{end.bytes, 0, END_BYTES_MAX, false};
    w.varint(replay.idle);
    w.varint(0);
    w.varint(frames_now());
    w.varint(replay.game_from);
    w.u64(play_checksum());
    end.size = w.size;
    return end;
}

// The end kept from the moment the recording ran out of room: the game it
// describes ends there.
ReplayEnd frozen_end;

// The end a recording handed over now carries: the one kept when it ran out
// of room, else one cut now.
ReplayEnd recording_end() {
    return replay.full ? frozen_end : ending_now();
}

// The pump's inputs as one record, written whole or not at all.
void record_pump(const PlatformEvent *events, int count) {
    static std::uint8_t scratch[RECORD_HEAD_MAX + PUMP_EVENTS_MAX * INPUT_BYTES_MAX];
    int inputs = 0;
    for (int i = 0; i < count; i++)
        inputs += recorded(events[i]);
    if (inputs == 0) {
        replay.idle++;
        return;
    }
    Writer w{scratch, 0, static_cast<int>(sizeof scratch), false};
    w.varint(replay.idle);
    w.varint(static_cast<std::uint32_t>(inputs));
    for (int i = 0; i < count; i++)
        if (recorded(events[i])) write_input(w, events[i]);
    // Room is kept for the end after the last record.
    if (w.over || replay.size + w.size > REPLAY_BYTES_MAX - END_BYTES_MAX) {
        frozen_end  = ending_now();
        replay.full = true;
        std::printf("This game is too long to record: the rest of it is not kept.\n");
        std::fflush(stdout);
        return;
    }
    std::memcpy(replay.bytes + replay.size, scratch, static_cast<std::size_t>(w.size));
    replay.size += w.size;
    replay.idle = 0;
}

// ---- Reading ---------------------------------------------------------------

// Bytes read from a replay; `bad` once a read ran past its end or a number
// did not fit.
struct Reader {
    const std::uint8_t *at;
    int size;
    int pos;
    bool bad;

    std::uint32_t byte() {
        if (pos >= size) {
            bad = true;
            return 0;
        }
        return at[pos++];
    }
    std::uint32_t varint() {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint32_t b = byte();
            if (shift == 28 && b > 0x0f) bad = true; // more than 32 bits
            v |= (b & 0x7f) << shift;
            if ((b & 0x80) == 0) return v;
        }
        bad = true;
        return 0;
    }
    std::int32_t zigzag() {
        const std::uint32_t v = varint();
        return static_cast<std::int32_t>((v >> 1) ^ (0u - (v & 1)));
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; i++)
            v |= byte() << (8 * i);
        return v;
    }
    std::uint64_t u64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; i++)
            v |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return v;
    }
};

// One input of a record, as the pump hands it on; false for bytes that
// make none.
bool read_input(Reader &r, PlatformEvent *e) {
    const std::uint32_t head = r.byte();
    *e                       = PlatformEvent{};
    e->kind                  = static_cast<int>(head & 0x0f);
    e->value                 = static_cast<int>(head >> 4 & 1);
    e->mods                  = static_cast<int>(head >> 5);
    const std::uint32_t code = r.varint();
    if (code > INPUT_COUNT) return false;
    e->code = static_cast<int>(code);
    if (e->kind == EVENT_PAD_AXIS) {
        const std::int32_t v = r.zigzag();
        if (v < -32768 || v > 32767) return false;
        e->value = v;
    }
    return recorded(*e);
}

// The header: the magic, the format, this game's version, the seed, the
// buttons and the screen's size.
int read_header(Reader &r, ReplayStart *start, char (&version)[32]) {
    version[0] = '\0';
    if (r.size < 4 || std::memcmp(r.at, MAGIC, 4) != 0) return REPLAY_NOT_A_REPLAY;
    r.pos = 4;
    if (r.byte() != REPLAY_FORMAT) return r.bad ? REPLAY_DAMAGED : REPLAY_OTHER_FORMAT;
    const std::uint32_t length = r.byte();
    if (r.bad || length > VERSION_TEXT_MAX) return REPLAY_DAMAGED;
    for (std::uint32_t i = 0; i < length; i++)
        version[i] = static_cast<char>(r.byte());
    version[length] = '\0';
    if (r.bad) return REPLAY_DAMAGED;
    if (std::strcmp(version, GAME_VERSION) != 0) return REPLAY_OTHER_GAME;
    start->seed           = r.u32();
    start->fire_button    = r.zigzag();
    start->shields_button = r.zigzag();
    start->bomb_button    = r.zigzag();
    start->width          = static_cast<std::int32_t>(r.varint());
    start->height         = static_cast<std::int32_t>(r.varint());
    return r.bad ? REPLAY_DAMAGED : REPLAY_OK;
}

// Where a replay's steps start and what its end holds.
struct ReplayTail {
    int steps_at;             // the byte after the first record's wait
    std::uint32_t first_wait; // the pumps before the first record
    std::uint32_t frames;     // the frames played
    std::uint32_t from;       // the frame the recorded game began at
    std::uint64_t checksum;   // the world after the last frame
};

// Reads a whole replay: REPLAY_OK with *start and *tail filled when every
// byte of it makes one recording of this game's version, else the error.
int read_replay(const std::uint8_t *bytes, int size, ReplayStart *start, char (&version)[32],
                ReplayTail *tail) {
    Reader r{bytes, size, 0, false};
    const int header = read_header(r, start, version);
    if (header != REPLAY_OK) return header;
    tail->first_wait = r.varint();
    tail->steps_at   = r.pos;
    // Every record, to the end, and nothing after it.
    for (;;) {
        const std::uint32_t count = r.varint();
        if (r.bad) return REPLAY_DAMAGED;
        if (count == 0) break;
        if (count > PUMP_EVENTS_MAX) return REPLAY_DAMAGED;
        PlatformEvent e;
        for (std::uint32_t i = 0; i < count; i++)
            if (!read_input(r, &e) || r.bad) return REPLAY_DAMAGED;
        r.varint(); // the next record's wait
    }
    tail->frames   = r.varint();
    tail->from     = r.varint();
    tail->checksum = r.u64();
    return r.bad || r.pos != r.size || tail->from > tail->frames ? REPLAY_DAMAGED : REPLAY_OK;
}

} // namespace

void reset_replay() {
    replay.size         = 0;
    replay.recording    = false;
    replay.full         = false;
    replay.idle         = 0;
    replay.frames       = 0;
    replay.game_from    = 0;
    replay.in_frame     = false;
    replay.playing      = false;
    replay.read_at      = 0;
    replay.wait         = NEVER;
    replay.end_frames   = 0;
    replay.end_from     = 0;
    replay.end_checksum = 0;
    replay.leave        = false;
    replay.played_out   = false;
    replay.checking     = false;
}

int replay_check(const std::uint8_t *bytes, int size, ReplayStart *start, char (&version)[32]) {
    ReplayTail tail;
    return read_replay(bytes, size, start, version, &tail);
}

const char *replay_error_text(int error) {
    switch (error) {
    case REPLAY_NOT_A_REPLAY:
        return "This is not a replay of Mirovast.";
    case REPLAY_OTHER_FORMAT:
        return "This replay was recorded by a newer Mirovast, which this one cannot play.";
    case REPLAY_OTHER_GAME:
        return "This replay was recorded by another version of Mirovast, which this one cannot play.";
    default:
        return "This replay is damaged or cut short, and cannot be played.";
    }
}

int replay_play(const std::uint8_t *bytes, int size, ReplayStart *start) {
    reset_replay();
    if (size > REPLAY_BYTES_MAX) return REPLAY_DAMAGED;
    char version[32];
    ReplayTail tail;
    const int error = read_replay(bytes, size, start, version, &tail);
    if (error != REPLAY_OK) return error;
    if (bytes != replay.bytes) std::memcpy(replay.bytes, bytes, static_cast<std::size_t>(size));
    replay.read_at      = tail.steps_at;
    replay.wait         = tail.first_wait;
    replay.end_frames   = tail.frames;
    replay.end_from     = tail.from;
    replay.end_checksum = tail.checksum;
    replay.size         = size;
    replay.playing      = true;
    return REPLAY_OK;
}

int replay_take(ReplayStart *start) {
    reset_replay();
    const int size = platform_replay_to_play(replay.bytes, REPLAY_BYTES_MAX);
    if (size <= 0) return 0;
    const int error = replay_play(replay.bytes, size, start);
    if (error != REPLAY_OK) {
        std::fprintf(stderr, "%s\n", replay_error_text(error));
        std::exit(1);
    }
    platform_replay_playing(replay.end_from, replay.end_frames);
    return 1;
}

void replay_begin(std::uint32_t seed, int width, int height) {
    if (!replay.playing && platform_keeps_replays()) replay_record(seed, width, height);
    replay.checking = platform_checks_frames() != 0;
}

void replay_record(std::uint32_t seed, int width, int height) {
    reset_replay();
    Writer w{replay.bytes, 0, REPLAY_BYTES_MAX, false};
    for (std::uint8_t b : MAGIC)
        w.byte(b);
    w.byte(REPLAY_FORMAT);
    const int length = static_cast<int>(std::strlen(GAME_VERSION));
    w.byte(static_cast<std::uint32_t>(length));
    for (int i = 0; i < length; i++)
        w.byte(static_cast<std::uint8_t>(GAME_VERSION[i]));
    w.u32(seed);
    w.zigzag(options.fire_button);
    w.zigzag(options.shields_button);
    w.zigzag(options.bomb_button);
    w.varint(static_cast<std::uint32_t>(width));
    w.varint(static_cast<std::uint32_t>(height));
    replay.size      = w.size;
    replay.recording = true;
}

int replay_pump(PlatformEvent *events, int count, int capacity) {
    if (replay.recording && !replay.full) record_pump(events, count);
    replay.in_frame = true;
    if (!replay.playing) return count;

    // The window's own events stay; the player's inputs only end the replay.
    int kept = 0;
    for (int i = 0; i < count; i++) {
        if (press(events[i])) replay.leave = true;
        if (!recorded(events[i])) events[kept++] = events[i];
    }
    if (replay.wait == NEVER) return kept;
    if (replay.wait > 0) {
        replay.wait--;
        return kept;
    }
    Reader r{replay.bytes, replay.size, replay.read_at, false};
    const std::uint32_t inputs = r.varint();
    if (inputs == 0) {
        replay.wait = NEVER;
        return kept;
    }
    for (std::uint32_t i = 0; i < inputs; i++) {
        PlatformEvent e;
        read_input(r, &e);
        if (kept < capacity) events[kept++] = e;
    }
    replay.wait    = r.varint();
    replay.read_at = r.pos;
    return kept;
}

bool replay_over() {
    return replay.playing && (replay.leave || replay.played_out);
}

void replay_frame_done() {
    replay.frames++;
    replay.in_frame = false;
    if (replay.playing && replay.frames >= replay.end_frames) replay.played_out = true;
    if (replay.checking) platform_frame_checked(play_checksum());
}

void replay_game_begun() {
    replay.game_from = frames_now();
}

void replay_game_ended(std::int32_t score, std::int32_t level) {
    if (!replay.recording) return;
    const ReplayEnd end = recording_end();
    platform_keep_replay(replay.bytes, replay.size, end.bytes, end.size, score, level);
}

int replay_recording(std::uint8_t *out, int room) {
    if (!replay.recording) return 0;
    const ReplayEnd end = recording_end();
    if (replay.size + end.size > room) return 0;
    std::memcpy(out, replay.bytes, static_cast<std::size_t>(replay.size));
    std::memcpy(out + replay.size, end.bytes, static_cast<std::size_t>(end.size));
    return replay.size + end.size;
}

void replay_playback_done() {
    if (!replay.playing) return;
    if (!replay.played_out)
        platform_replay_done(-1);
    else
        platform_replay_done(play_checksum() == replay.end_checksum ? 1 : 0);
}

// The frame-exact replay: one fixed game, the same on the desktop and in the
// browser. A fixed seed, a window of fixed size whose panel glyphs are
// shrunk, no sound, and the keys held as the script below says, frame by
// frame, instead of the player's. After every frame it prints the frame's
// number and a checksum of the window's pixels (red, green, blue, whatever
// the screen's pixel format), so two builds can be compared frame for frame.
// Built natively and with Emscripten from this one file; the keys are held
// at the game's binding table, where both back ends' keys arrive, so the
// game reads them as it reads the player's.

#include <cstdint>
#include <cstdio>
#include <iterator>

#include "game/bindings.h"
#include "game/loop.h"
#include "gfx/panel.h"
#include "gfx/screen.h"
#include "platform/frames.h"
#include "platform/platform.h"

namespace {

constexpr std::uint32_t SEED = 20261222u;
constexpr int FRAMES         = 2400;

enum ScriptKey : unsigned {
    K_LEFT    = 1u << 0,
    K_RIGHT   = 1u << 1,
    K_THRUST  = 1u << 2,
    K_REVERSE = 1u << 3,
    K_FIRE    = 1u << 4,
    K_SHIELDS = 1u << 5,
    K_BOMB    = 1u << 6,
    K_NEW     = 1u << 7,
};

// From its frame on, each step holds its keys until the next step.
struct ScriptStep {
    int frame;
    unsigned keys;
};

// clang-format off
constexpr ScriptStep script[] = {
    {   0, 0},                            // the title flies in
    {  60, K_FIRE},
    { 100, K_FIRE | K_LEFT},
    { 160, K_FIRE | K_THRUST},
    { 190, K_FIRE | K_RIGHT},
    { 260, K_THRUST | K_LEFT},
    { 300, K_FIRE | K_REVERSE},
    { 340, K_SHIELDS | K_FIRE},
    { 380, K_FIRE | K_LEFT},
    { 470, K_BOMB},
    { 472, K_FIRE | K_RIGHT | K_THRUST},
    { 560, 0},
    { 600, K_FIRE | K_LEFT},
    { 760, K_THRUST | K_RIGHT | K_FIRE},
    { 820, K_FIRE},
    { 900, K_NEW},                        // a new game
    { 902, 0},
    { 980, K_FIRE | K_RIGHT},
    {1200, K_THRUST},
    {1230, K_FIRE | K_LEFT | K_SHIELDS},
    {1300, K_FIRE | K_LEFT},
    {1500, K_BOMB | K_FIRE},
    {1505, K_FIRE | K_RIGHT | K_THRUST},
    {1600, K_FIRE | K_REVERSE | K_LEFT},
    {1700, 0},                            // the ship drifts, unguarded
    {1900, K_FIRE | K_RIGHT},
    {2200, K_THRUST | K_FIRE},
};
// clang-format on

int frame_number = 0;

unsigned keys_at(int frame) {
    unsigned keys = 0;
    for (const ScriptStep &step : script)
        if (step.frame <= frame) keys = step.keys;
    return keys;
}

// The game's key for each script key, in the order of their bits.
constexpr int script_keys[] = {INPUT_KEY_LEFT,  INPUT_KEY_RIGHT, INPUT_KEY_UP, INPUT_KEY_DOWN,
                               INPUT_KEY_SPACE, INPUT_KEY_TAB,   INPUT_KEY_S,  INPUT_KEY_F1};

// Holds the script's keys at the binding table, as their keyboard events
// would leave it.
void hold_keys(unsigned keys) {
    for (unsigned i = 0; i < std::size(script_keys); i++)
        hold_input(script_keys[i], ((keys >> i) & 1u) != 0);
}

// FNV-1a over the red, green and blue of every pixel of the window.
std::uint32_t window_checksum() {
    std::uint32_t h = 2166136261u;
    for (int y = 0; y < screen_height(); y++)
        for (int x = 0; x < screen_width(); x++) {
            std::uint8_t rgb[3];
            read_pixel_rgb(&screen, static_cast<unsigned>(x), static_cast<unsigned>(y), &rgb[0], &rgb[1],
                           &rgb[2]);
            for (std::uint8_t c : rgb)
                h = (h ^ c) * 16777619u;
        }
    return h;
}

int replay_frame() {
    hold_keys(keys_at(frame_number));
    const int done = game_frame();
    std::printf("frame %d %08x\n", frame_number, window_checksum());
    frame_number++;
    return done;
}

} // namespace

int main(int argc, char **argv) {
    platform_hold_standard_streams();
    // A benchmark run of FRAMES frames: unpaced, and it ends by itself.
    char frames[16];
    std::snprintf(frames, sizeof frames, "%d", FRAMES);
    char *args[] = {argc > 0 ? argv[0] : const_cast<char *>("mirovast_replay"),
                    const_cast<char *>("-s"),
                    const_cast<char *>("-g"),
                    const_cast<char *>("300x340"),
                    const_cast<char *>("-b"),
                    frames,
                    nullptr};
    game_start(6, args, SEED);
    platform_run_frames(replay_frame, game_stop, 0);
}

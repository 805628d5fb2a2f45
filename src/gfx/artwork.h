// The game's 16 colours and the player ship's outline, as constant data only.
// The game draws the playfield with them and the build-time generator paints
// the status-panel glyphs, the window icon and the desktop icons with them, so
// that the pictures can never drift from what the player sees in play. It
// includes nothing of the game and nothing of SDL, so both sides can read it.
#pragma once

constexpr int ARTWORK_COLOUR_COUNT = 16;

// Red, green and blue of each colour index; 0 is the background.
// clang-format off
inline constexpr int ARTWORK_PALETTE[ARTWORK_COLOUR_COUNT][3] = {
    {  0,   0,   0}, //  0 black
    {128, 128, 128}, //  1 grey
    {192, 192, 192}, //  2 light grey
    {255, 255, 255}, //  3 white
    {128,   0,   0}, //  4 dark red
    {255,   0,   0}, //  5 red
    {  0, 128,   0}, //  6 dark green
    {  0, 255,   0}, //  7 green
    {  0,   0, 128}, //  8 dark blue
    {  0,   0, 255}, //  9 blue
    {128, 128,   0}, // 10 dark yellow
    {255, 255,   0}, // 11 yellow
    {  0, 128, 128}, // 12 dark cyan
    {  0, 255, 255}, // 13 cyan
    {128,   0, 128}, // 14 dark magenta
    {255,   0, 255}, // 15 magenta
};
// clang-format on

// One outline point relative to the ship: the angle from its heading (256 to
// a turn, counter-clockwise) and the distance from its centre in world units.
struct ArtworkPoint {
    int angle;
    int distance;
};

// The ship: an arrowhead with a notch, drawn as one closed line through these
// points (the last is the first again). The rear corners lie 3/8 of a turn
// from the nose on either side.
constexpr int ARTWORK_SHIP_POINTS = 5;
// clang-format off
inline constexpr ArtworkPoint ARTWORK_SHIP_OUTLINE[ARTWORK_SHIP_POINTS] = {
    {  0,   0}, // centre
    {160, 150}, // rear right corner
    {  0, 250}, // nose
    { 96, 150}, // rear left corner
    {  0,   0}, // back to the centre
};
// clang-format on

// The controls as play code sees them: one record of levels, built once a
// frame by the game's binding table from the player's keys, pad and touches
// (the command a frame carries out), and only read below the game layer.
#pragma once

enum ControlId {
    CTRL_NEW_GAME = 0,
    CTRL_SHIELDS  = 1,
    CTRL_BOMB     = 2,
    CTRL_LEFT     = 3,
    CTRL_RIGHT    = 4,
    CTRL_REVERSE  = 5,
    CTRL_THRUST   = 6,
    CTRL_FIRE     = 7,
    CTRL_QUIT     = 8,
};

constexpr int CTRL_COUNT = 9;

// The level of every control, 0.0 when idle: keys and buttons give 1.0, the
// stick gives its deflection.
struct Controls {
    float level[CTRL_COUNT];
};

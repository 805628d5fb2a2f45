// The game flow: the frame's world update in its fixed order, the status
// panel, the steps from one phase of play to the next (new game, level,
// lives), and the flow's part at the end of every frame. Called by the frame
// loop; nothing below the game layer calls it.
#pragma once

#include <cstdint>

// The level every new game starts at: 1, except in a benchmark build told
// to start further on (see main.cpp).
extern std::int32_t first_level;

// One frame of the world, moved, collided and drawn into the screen.
void update_world();
// The extra life earned by points, then the status panel.
void update_status();
// At start-up and when a message ends: a new game, the ship placed again,
// or the next level's rocks.
void start_round();
// Ends the running game with the message of that kind.
void end_game(int kind);
// Called by the frame loop at the end of every frame, after the frame was
// presented: the message countdown, a game over asked for, F1. Returns true
// when F1 ended the game: the frame then handles the events once more.
bool end_of_frame();

// The play state's checksum: every object of every list (the world's and
// each kind's) and the ship, the game's progress, the ship's resources and
// the spawn clocks, hashed in a fixed order. Two runs that played the same
// game have the same checksum after every frame; a replay checks itself
// with it, and the tests pin recorded games by it.
#pragma once

#include <cstdint>

std::uint64_t play_checksum();

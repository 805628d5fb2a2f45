// Swarms: enemy ships that split in two again and again.
#pragma once

#include <cstdint>

#include "world/objects.h"

extern ObjectList swarms;

void spawn_swarm(std::int32_t x, std::int32_t y, std::int32_t angle, std::int32_t members);
void update_swarms();

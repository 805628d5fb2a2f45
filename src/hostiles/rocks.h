// Rocks: made at each level's start, split when shot.
#pragma once

#include <cstdint>

#include "world/objects.h"

extern ObjectList rocks;

void create_rock(std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy, std::int32_t size,
                 int colour, std::int32_t angle, std::int32_t speed, std::int32_t spin);
void split_rock(Object *rock, Object *shot);
void update_rocks();

// Seekers: enemy ships that home in on the ship.
#pragma once

#include <cstdint>

struct Object;

extern std::int32_t seeker_timer;

void spawn_seeker();
void update_seekers();
// Pulls obj's velocity toward the ship, with a drag of one sixteenth.
void home_on_ship(Object *obj);

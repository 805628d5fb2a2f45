// Seekers: enemy ships that home in on the ship.
#pragma once

#include <cstdint>

#include "world/objects.h"

extern ObjectList seekers;

void spawn_seeker();
void update_seekers();
// Pulls obj's velocity toward the ship, with a drag of one sixteenth.
void home_on_ship(Object *obj);

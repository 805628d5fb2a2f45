// Gunships and the shots they fire.
#pragma once

#include <cstdint>

#include "world/objects.h"

extern ObjectList gunships;
extern ObjectList enemy_shots;

void spawn_gunship();
void fire_enemy_shot(const Object *gunship);
void update_gunships();
void update_enemy_shots();

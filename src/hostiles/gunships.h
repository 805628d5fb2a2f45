// Gunships and the shots they fire.
#pragma once

#include <cstdint>

struct Object;

void spawn_gunship();
void fire_enemy_shot(const Object *gunship);
void update_gunships();
void update_enemy_shots();

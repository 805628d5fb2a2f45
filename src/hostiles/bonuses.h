// Bonus stars: they home in on the ship and give something when collected.
#pragma once

#include <cstdint>

#include "world/objects.h"

enum BonusKind {
    BONUS_POINTS = 1,
    BONUS_SHIELD = 2,
    BONUS_BOMB   = 3,
    BONUS_LIFE   = 4,
    BONUS_CANNON = 5,
    BONUS_RANGE  = 6,
};

constexpr std::int32_t BONUS_KINDS = BONUS_RANGE - BONUS_POINTS + 1;

extern ObjectList bonuses;

void spawn_bonus();
void update_bonuses();

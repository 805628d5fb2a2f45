// Test support of the hostiles layer: a fresh world with the spawn clocks
// wound back, rocks made as the game makes them, and the checksum of the
// whole play state (the game's own, play_checksum). Links nothing above
// hostiles.
#pragma once

#include <cstdint>

#include "hostiles/checksum.h"
#include "support/verbs.h"

// A rock of the given size made by create_rock at (x, y) with velocity
// (dx, dy) and the given spin (the random part of create_rock undone).
Object *add_rock(std::int32_t x, std::int32_t y, std::int32_t size, int colour = 10, std::int32_t dx = 0,
                 std::int32_t dy = 0, std::int32_t spin = 0);

// The records the world accounts for and those in every kind's list:
// POOL_SIZE when nothing leaked.
int records_accounted_for();

// fresh_world, then the hostiles' reset: every kind's list empty and the
// spawn clocks wound back as the program starts them.
void fresh_hostiles(std::uint32_t seed = 12345, int w = 480, int h = 480);

// A world test whose hostiles start as the program's do.
class HostileTest : public WorldTest {
  protected:
    void SetUp() override;
};

// The same, with the sound of SoundTest.
class HostileSoundTest : public SoundTest {
  protected:
    void SetUp() override;
};

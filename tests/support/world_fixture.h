// Test support of the world layer: a fresh world on a test screen, the
// controls record scripted as the game's binding table would fill it, and
// the pool's bookkeeping. Links nothing above world.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "support/screen_fixture.h"
#include "world/controls.h"

// A fresh world as the program starts it: every record of the world through
// its reset (the objects and the pool, the game state, the ship's), the
// layout redone for the screen at w by h with the panel due for a full
// redraw, and the generator seeded. The screen (make_test_screen or
// open_display) must exist.
void fresh_world(std::uint32_t seed = 12345, int w = 480, int h = 480);

// The controls play code reads, scripted: a button control held (level 1.0)
// or let go, and the stick's deflection, from about -1 to 1 on each axis
// (negative x is left, negative y is forward). As the binding table gives
// them, a held control reports 1.0 whatever the stick says.
void hold_control(int control, bool held = true);
void hold_stick(float x, float y);
// Every control let go and the stick centred.
void release_controls();

// Two lists of the tests' own, for objects of no kind above the world;
// fresh_world empties them.
struct ObjectList;
extern ObjectList test_list;
extern ObjectList other_list;

// Number of records in a list, and of the records the world accounts for
// (the pool, the world's lists and the two test lists, the ship): POOL_SIZE
// in a world test when nothing leaked. The hostiles' support adds their
// kinds' lists (records_accounted_for).
int list_length(const ObjectList &list);
int world_records_accounted_for();

// A test that owns a fresh 480 by 480 32-bit world.
class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
};

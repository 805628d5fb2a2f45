// Test support of the hostiles layer.

#include "support/hostile_fixture.h"

#include <initializer_list>

#include "hostiles/hits.h"
#include "hostiles/kinds.h"
#include "hostiles/rocks.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/state.h"

// Builds the hostiles' test state on top of the world's: each set-up lets the world layer reset
// first and then resets the hostiles, and the record count adds the list of every kind to the
// world's own total.
Object *add_rock(std::int32_t x, std::int32_t y, std::int32_t size, int colour, std::int32_t dx,
                 std::int32_t dy, std::int32_t spin) {
    create_rock(x, y, dx, dy, size, colour, 0, 0, spin);
    Object *rock = rocks.head;
    // Written over whatever create_rock chose, so the spin is exactly the one asked for.
    rock->spin   = spin;
    return rock;
}

int records_accounted_for() {
    int n = world_records_accounted_for();
    for (const KindInfo &kind : KIND_INFO)
        n += list_length(*kind.list);
    return n;
}

void fresh_hostiles(std::uint32_t seed, int w, int h) {
    fresh_world(seed, w, h);
    reset_hostiles();
}

void HostileTest::SetUp() {
    WorldTest::SetUp();
    reset_hostiles();
}

void HostileSoundTest::SetUp() {
    SoundTest::SetUp();
    reset_hostiles();
}

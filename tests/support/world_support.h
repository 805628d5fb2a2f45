// Helpers for the world-core tests: objects made by hand, pixels looked up
// by world point, and a saved generator state to replay random draws.
#pragma once

#include <cstdint>
#include <vector>

#include "world/objects.h"
#include "world/random.h"

// A namespace of its own: other areas' support files share the library.
namespace world_core {

// The whole state of the random generator, to draw ahead and come back.
struct RngState {
    std::uint32_t s1, s2;
    std::uint32_t table[RNG_TABLE_SIZE];
    int index;
};
RngState save_rng();
void restore_rng(const RngState &state);

// A shape point given as (angle, distance).
struct ShapeSpec {
    std::int32_t angle, distance;
};

// Takes a record from the pool, sets position, velocity, life, colour and
// shape (everything else zero, angle and spin included) and pushes it onto
// list; nullptr when the pool is empty.
Object *add_object(ObjectList *list, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                   std::int32_t life, int colour, const std::vector<ShapeSpec> &shape);

// Colour index at the window pixel a world point is drawn on (-1 when the
// pixel holds none of the colours, or lies outside the surface).
int colour_at_world(std::int32_t wx, std::int32_t wy);

// Number of pixels of `screen` that hold colour c.
int count_colour(int c);

// Number of pixels inside the playfield that are not black.
int lit_playfield_pixels();

// Moves the pool down to `keep` free records by parking the rest in a list
// of the caller's.
void drain_pool(ObjectList *parking, int keep);

// The objects of a list from head to tail.
std::vector<Object *> list_objects(const ObjectList &list);
// The objects of a list walked from the tail by `prev`, given back in
// head-to-tail order so that both walks compare directly.
std::vector<Object *> list_objects_backward(const ObjectList &list);

} // namespace world_core

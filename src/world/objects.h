// Objects, the intrusive lists that hold them, and the fixed object pool.
#pragma once

#include <cstdint>

#include "gfx/draw.h"

constexpr int SHAPE_MAX = 8;
constexpr int POOL_SIZE = 200;

// One outline point, relative to the object's position and heading.
struct ShapePoint {
    std::int32_t angle;
    std::int32_t distance;
};

struct Object {
    Object *next;
    Object *prev;
    std::int32_t x, y;
    std::int32_t dx, dy;
    std::int32_t mass;
    std::int32_t angle; // unreduced; lookups use angle & 255
    std::int32_t spin;
    std::int32_t life; // drawn only while positive
    std::int32_t counter;
    std::uint8_t colour;
    std::uint8_t point_count;
    std::uint8_t on_screen; // 1 once drawn: `drawn` holds the points it last showed
    ShapePoint shape[SHAPE_MAX];
    Point drawn[SHAPE_MAX];
};

struct ObjectList {
    Object *head;
    Object *tail;
};

extern Object pool_records[POOL_SIZE];
extern ObjectList object_pool;

extern ObjectList ship_shots;
extern ObjectList sparks; // sparks, debris and thrust flame
extern ObjectList letters;
// Each kind of hostile keeps its own list, beside it in hostiles/.

extern Object *ship; // taken from the pool once; never in a list

void list_push_front(ObjectList *list, Object *obj);
Object *list_pop_front(ObjectList *list);
void list_unlink(ObjectList *list, Object *obj);

// Takes a record from the pool for a new object (nothing of it on the
// screen yet), or returns nullptr when the pool is empty.
Object *take_object();
// Ends an object: unlinks it from its list and gives it back to the pool.
void end_object(ObjectList *list, Object *obj);

// Every record zeroed, the pool and the world's own lists empty, no ship:
// the state before world_init. The lists of the layers above are theirs to
// empty, in their own reset after the world's.
void reset_objects();

// Called once by world_init: every record into the pool, then the ship's
// record taken out of it.
void objects_init();

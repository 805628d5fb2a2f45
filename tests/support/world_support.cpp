// Helpers for the world-core tests.

#include "support/world_support.h"

#include <SDL.h>
#include <cstring>

#include "gfx/layout.h"
#include "gfx/screen.h"
#include "support/game_fixture.h"

namespace world_core {

// Builds objects by hand, inspects the drawn screen and captures the random generator for the
// world tests. Objects come out of the shared pool and go onto a list, which can then be read back
// in both directions to compare its links. The generator snapshot is a plain copy of its globals,
// so a test can save, draw ahead, restore and get the same draws again.
RngState save_rng() {
    RngState state{};
    state.s1 = rng_s1;
    state.s2 = rng_s2;
    std::memcpy(state.table, rng_table, sizeof rng_table);
    state.index = rng_index;
    return state;
}

void restore_rng(const RngState &state) {
    rng_s1 = state.s1;
    rng_s2 = state.s2;
    std::memcpy(rng_table, state.table, sizeof rng_table);
    rng_index = state.index;
}

Object *add_object(ObjectList *list, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                   std::int32_t life, int colour, const std::vector<ShapeSpec> &shape) {
    Object *obj = take_object();
    if (!obj) return nullptr;
    obj->x           = x;
    obj->y           = y;
    obj->dx          = dx;
    obj->dy          = dy;
    obj->mass        = 0;
    obj->angle       = 0;
    obj->spin        = 0;
    obj->life        = life;
    obj->counter     = 0;
    obj->colour      = static_cast<std::uint8_t>(colour);
    obj->point_count = static_cast<std::uint8_t>(shape.size());
    for (std::size_t i = 0; i < shape.size() && i < SHAPE_MAX; i++)
        obj->shape[i] = ShapePoint{shape[i].angle, shape[i].distance};
    list_push_front(list, obj);
    return obj;
}

int colour_at_world(std::int32_t wx, std::int32_t wy) {
    // The view column and row are shifted by the playfield's corner to give a window pixel. The
    // bounds check below comes before the read because a world point may fall off the surface.
    const int x = field_left + world_column(wx);
    const int y = field_top + world_row(wy);
    if (x < 0 || y < 0 || x >= screen->w || y >= screen->h) return -1;
    return colour_at(x, y);
}

int count_colour(int c) {
    int n = 0;
    for (int y = 0; y < screen->h; y++)
        for (int x = 0; x < screen->w; x++)
            if (colour_at(x, y) == c) n++;
    return n;
}

int lit_playfield_pixels() {
    int n = 0;
    for (int y = field_top; y < field_top + view_height; y++)
        for (int x = field_left; x < field_left + view_width; x++)
            if (colour_at(x, y) != COLOUR_BLACK) n++;
    return n;
}

// With keep at 0 the pool ends up empty, which is how a test can make add_object return nullptr.
void drain_pool(ObjectList *parking, int keep) {
    while (list_length(object_pool) > keep)
        list_push_front(parking, list_pop_front(&object_pool));
}

std::vector<Object *> list_objects(const ObjectList &list) {
    std::vector<Object *> out;
    for (Object *obj = list.head; obj; obj = obj->next)
        out.push_back(obj);
    return out;
}

// Each object goes in at the front, so the tail-first walk comes out head-first. A broken prev
// link then shows as a difference from list_objects.
std::vector<Object *> list_objects_backward(const ObjectList &list) {
    std::vector<Object *> out;
    for (Object *obj = list.tail; obj; obj = obj->prev)
        out.insert(out.begin(), obj);
    return out;
}

} // namespace world_core

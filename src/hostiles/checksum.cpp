// The play state's checksum: FNV-1a over the values of the state, each as
// 8 little-endian bytes.

#include "hostiles/checksum.h"

#include <initializer_list>

#include "hostiles/hits.h"
#include "hostiles/kinds.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/state.h"

namespace {

struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void value(std::int64_t v) {
        const auto u = static_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; i++) {
            h ^= (u >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
};

void hash_object(Fnv &f, const Object &o) {
    for (std::int64_t v :
         {std::int64_t{o.x}, std::int64_t{o.y}, std::int64_t{o.dx}, std::int64_t{o.dy}, std::int64_t{o.mass},
          std::int64_t{o.angle}, std::int64_t{o.spin}, std::int64_t{o.life}, std::int64_t{o.counter},
          std::int64_t{o.colour}, std::int64_t{o.point_count}})
        f.value(v);
    for (int i = 0; i < o.point_count && i < SHAPE_MAX; i++) {
        f.value(o.shape[i].angle);
        f.value(o.shape[i].distance);
    }
}

// A list starts with a mark, so that objects cannot pass from one list to
// the next unseen.
void hash_list(Fnv &f, const ObjectList &list) {
    f.value(-1);
    for (const Object *obj = list.head; obj; obj = obj->next)
        hash_object(f, *obj);
}

} // namespace

std::uint64_t play_checksum() {
    Fnv f;
    for (const ObjectList *list : {&ship_shots, &sparks, &letters})
        hash_list(f, *list);
    for (const KindInfo &kind : KIND_INFO)
        hash_list(f, *kind.list);
    if (ship) hash_object(f, *ship);
    for (std::int64_t v : {std::int64_t{game.level}, std::int64_t{game.score},
                           std::int64_t{game.hostiles_left}, std::int64_t{play.message_active},
                           std::int64_t{play.message_timer}, std::int64_t{ship_state.shield_energy},
                           std::int64_t{ship_state.bombs}, std::int64_t{ship_state.cannons}})
        f.value(v);
    // The clocks of the kinds a clock brings, in the order of their rows;
    // the others stand still at 0.
    for (int kind = 0; kind < KIND_COUNT; kind++) {
        const SpawnClock &clock = KIND_INFO[kind].clock;
        if (clock.first != 0 || clock.base != 0 || clock.spread != 0) f.value(spawn_clocks.wait[kind]);
    }
    return f.h;
}

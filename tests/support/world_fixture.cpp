// Test support of the world layer.

#include "support/world_fixture.h"

#include <initializer_list>

#include "gfx/dirty.h"
#include "gfx/layout.h"
#include "gfx/panel.h"
#include "gfx/playfield.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/state.h"

// Keeps a world test's starting state and a scripted player whose input stands in for the real
// controls. The hold and release calls change one shared script and then rebuild every level from
// it, so play code sees the whole script at once. The counting helpers walk the lists by next, to
// show whether a record was lost.
ObjectList test_list;
ObjectList other_list;

void fresh_world(std::uint32_t seed, int w, int h) {
    reset_world();
    // The heads are just dropped, without returning records one by one: reset_world has already
    // remade the pool.
    test_list  = ObjectList{nullptr, nullptr};
    other_list = ObjectList{nullptr, nullptr};
    release_controls();
    reset_layout(w, h);
    layout_playfield();
    reset_panel();
    dirty_clear();
    rng_init(seed);
}

namespace {

// The scripted player: the controls held, and the stick.
struct ScriptedControls {
    bool held[CTRL_COUNT];
    float x, y;
};

ScriptedControls scripted = {};

// The levels as the binding table makes them: a held control is 1.0, the
// turn and thrust controls otherwise the stick's half.
void rebuild_controls() {
    // Entries 3 to 6 stand for left, right, back and forward. With the stick at x = -0.5, y = 0,
    // entry 3 becomes 0.5 and the others stay 0.
    const float stick[CTRL_COUNT] = {0.0f,
                                     0.0f,
                                     0.0f,
                                     scripted.x < 0.0f ? -scripted.x : 0.0f,
                                     scripted.x > 0.0f ? scripted.x : 0.0f,
                                     scripted.y > 0.0f ? scripted.y : 0.0f,
                                     scripted.y < 0.0f ? -scripted.y : 0.0f,
                                     0.0f,
                                     0.0f};
    for (int c = 0; c < CTRL_COUNT; c++)
        controls.level[c] = scripted.held[c] ? 1.0f : stick[c];
}

} // namespace

void hold_control(int control, bool held) {
    if (control >= 0 && control < CTRL_COUNT) scripted.held[control] = held;
    rebuild_controls();
}

void hold_stick(float x, float y) {
    scripted.x = x;
    scripted.y = y;
    rebuild_controls();
}

void release_controls() {
    scripted = ScriptedControls{};
    rebuild_controls();
}

int list_length(const ObjectList &list) {
    int n = 0;
    for (const Object *obj = list.head; obj; obj = obj->next)
        n++;
    return n;
}

int world_records_accounted_for() {
    int n = ship ? 1 : 0;
    for (const ObjectList *list : {&object_pool, &ship_shots, &sparks, &letters, &test_list, &other_list})
        n += list_length(*list);
    return n;
}

void WorldTest::SetUp() {
    // The screen comes first, because fresh_world lays the playfield out for it.
    make_test_screen(480, 480, 32);
    fresh_world();
}

void WorldTest::TearDown() {
    // The script outlives the test object, so a control left held would reach the next test.
    release_controls();
}

// Moving and drawing objects, and the per-frame loops of the kinds that only age.
#pragma once

#include <cstdint>

struct Object;
struct ObjectList;

constexpr std::int32_t SHOT_BOX_EMPTY = 32767; // beyond every world coordinate

// Bounds of the ship shots' positions this frame, for the hit tests.
struct ShotBox {
    std::int32_t min_x, max_x, min_y, max_y;
};

constexpr ShotBox NO_SHOTS = {SHOT_BOX_EMPTY, SHOT_BOX_EMPTY, SHOT_BOX_EMPTY, SHOT_BOX_EMPTY};

extern ShotBox shot_box; // rebuilt every frame; NO_SHOTS while there are none

void move_and_draw(Object *obj);
void update_sparks();
void update_ship_shots();
void update_letters();
// Erases and ends every object of a hostile list when a game ends. They are
// cleared, not killed: the count of hostiles left is the caller's to reset.
void clear_hostile_list(ObjectList *list);

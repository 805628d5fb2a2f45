// The smart bomb: dropped by the player, it throws sparks on every enemy
// ship while it is pending and then destroys them all, without score.

#include "hostiles/bomb.h"

#include "hostiles/hits.h"
#include "hostiles/kinds.h"
#include "platform/sound.h"
#include "world/explode.h"
#include "world/objects.h"
#include "world/ship.h"
#include "world/state.h"

constexpr std::int32_t BOMB_FUSE = 5; // frames from the drop to the blast

// Sparks on every live object of the kind while the bomb is pending.
static void bomb_flash(const KindInfo &kind) {
    for (Object *obj = kind.list->head; obj; obj = obj->next)
        if (obj->life != 0) make_sparks(obj);
}

// Destroys every object of the kind, without score or sound of its own.
static void bomb_kill(const KindInfo &kind) {
    while (Object *obj = kind.list->head) {
        kill_hostile(obj);
        shatter(obj);
        end_object(kind.list, obj);
    }
}

void update_smart_bomb() {
    if (ship->life <= 0) return;
    if (ship_state.bomb_timer > 0) {
        ship_state.bomb_timer -= 1;
        const bool blast = ship_state.bomb_timer == 0;
        for (const KindInfo &kind : KIND_INFO) {
            if (!kind.bombed) continue;
            if (blast)
                bomb_kill(kind);
            else
                bomb_flash(kind);
        }
        if (blast) play_sound(CHANNEL_ALERTS, SOUND_EXPLODE2);
    } else if (ship_state.bombs != 0 && controls.level[CTRL_BOMB] != 0.0f) {
        ship_state.bomb_timer = BOMB_FUSE;
        ship_state.bombs -= 1;
    }
}

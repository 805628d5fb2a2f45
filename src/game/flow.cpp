// The game flow: one frame of the world in its fixed order, the steps from
// one phase to the next (new game, level, lives, messages), and the flow's
// part at the end of every frame.

#include "game/flow.h"

#include "game/events.h"
#include "game/replay.h"
#include "game/version.h"

#include "gfx/panel.h"
#include "gfx/screen.h"
#include "hostiles/bomb.h"
#include "hostiles/kinds.h"
#include "hostiles/rocks.h"
#include "platform/sound.h"
#include "world/controls.h"
#include "world/explode.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/ship.h"
#include "world/state.h"

constexpr std::int32_t EXTRA_LIFE_POINTS = 100000;

std::int32_t first_level = 1;

// One frame of the world. The ship moves and fires first, so that its new
// shots are in shot_box before any hostile is tested; the smart bomb goes
// between its shield and its flight, as a control of the ship; then each
// kind of hostile in the order of its row; letters come last, drawn over
// everything else.
void update_world() {
    lock_screen();
    update_ship_shield();
    update_smart_bomb();
    update_ship_flight();
    update_sparks();
    update_ship_shots();
    for (const KindInfo &kind : KIND_INFO)
        kind.update();
    update_letters();
    unlock_screen();
}

// The extra life earned by points, then the status panel.
void update_status() {
    if (game.score - game.extra_life_score > EXTRA_LIFE_POINTS) {
        award_extra_life();
        game.extra_life_score = game.score;
    }
    const std::int32_t lives = ship->life < 0 ? -ship->life : ship->life;
    draw_panel(game.level, game.score, lives, ship_state.shield_energy, ship_state.bombs);
}

// Ends the running game: the ship bursts, the hostiles go, and the message
// of that kind starts. Shots, sparks, letters, enemy shots and bonuses live
// out their time.
void end_game(int kind) {
    const bool game_running = ship->life != 0;
    lock_screen();
    ship_state.shield.colour = 0;
    play.game_over_pending   = 0;
    ship->life               = 0;
    shatter(ship);
    ship->colour = COLOUR_WHITE;
    show_message(kind);
    // Cleared, not killed: no level message, and the count starts again.
    for (const KindInfo &hostile : KIND_INFO)
        if (hostile.counted) clear_hostile_list(hostile.list);
    game.hostiles_left = 0;
    unlock_screen();
    // The recording of the game that ended is the host's to keep.
    if (game_running) replay_game_ended(game.score, game.level);
}

// Decides from the ship's lives and the hostiles left what comes next: a
// new game, the ship placed again, and the next level's rocks.
void start_round() {
    if (ship->life == 0) {
        write_text(GAME_VERSION, 0, -4246, 0, 150, COLOUR_YELLOW, 800);
        write_text("MIROVAST", 0, 4246, 0, -150, COLOUR_YELLOW, 800);
        play_sound_pair(CHANNEL_HITS, CHANNEL_ENEMY_FIRE, SOUND_TITLE);
        ship->life            = 3;
        game.score            = 0;
        game.extra_life_score = 0;
        game.level            = first_level - 1;
        give_new_game_resources();
        replay_game_begun();
    } else if (ship->life < 0) {
        ship->life = -ship->life;
    }

    ship->x      = 0;
    ship->y      = 0;
    ship->dx     = 0;
    ship->dy     = 0;
    ship->angle  = 64;
    ship->spin   = 0;
    ship->colour = COLOUR_WHITE;

    ship_state.spawn_shield_timer = 30;
    ship_state.shield.colour      = COLOUR_GREEN;

    for (Object *shot = ship_shots.head; shot; shot = shot->next)
        shot->life = 1;

    if (game.hostiles_left == 0) {
        const std::int32_t n = game.level + 6;
        game.level += 1;
        for (std::int32_t i = 0; i < n; i++) {
            const std::int32_t x       = rnd(16384) - 8192;
            const std::int32_t y       = rnd(16384) - 8192;
            const std::int32_t speed   = 30 + rnd(8 * game.level);
            const std::int32_t heading = rnd(16384);
            const int colour           = rnd(2) != 0 ? COLOUR_DARK_YELLOW : COLOUR_GREY;
            const std::int32_t size    = 6 + rnd(2);
            create_rock(x, y, 0, 0, size, colour, heading, speed, 0);
        }
    }
}

// The running message counts down even while paused; its end resumes the
// game (and the audio with it) and decides what comes next. Then a game over
// that the frame asked for ends the game, and F1 is not looked at in that
// frame; else F1 held ends it, and a new one follows when the message it
// started runs out.
bool end_of_frame() {
    if (play.message_active) {
        play.message_timer -= 1;
        if (play.message_timer <= 0) {
            play.message_active = 0;
            set_paused(0);
            start_round();
        }
    }

    if (play.game_over_pending) {
        end_game(MSG_GAME_OVER);
        return false;
    }
    if (controls.level[CTRL_NEW_GAME] == 0.0f) return false;
    end_game(MSG_NONE);
    return true;
}

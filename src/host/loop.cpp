// The frame loop's pacing and the body of one frame (the Game Loop).

#include "host/loop.h"

#include <SDL.h>

#include "host/input.h"
#include "world/game.h"

std::uint32_t last_frame_ticks = 0;

// Sleeps out the rest of the 50 ms period, measured from the end of the
// previous wait. Lost time is never made up.
void frame_pace() {
    if (last_frame_ticks != 0) {
        const std::uint32_t elapsed = SDL_GetTicks() - last_frame_ticks;
        if (static_cast<std::int32_t>(elapsed) < static_cast<std::int32_t>(FRAME_PERIOD_MS))
            SDL_Delay(FRAME_PERIOD_MS - elapsed);
    }
    last_frame_ticks = SDL_GetTicks();
}

int run_frame() {
    update_frame();
    return finish_frame();
}

void update_frame() {
    if (!paused) {
        update_world();
        update_status();
    }
}

int finish_frame() {
    process_events();

    // The running message counts down even while paused; its end resumes
    // the game (and the audio with it) and decides what comes next.
    if (message_active) {
        message_timer -= 1;
        if (message_timer <= 0) {
            message_active = 0;
            set_paused(0);
            start_round();
        }
    }

    if (game_over_pending) {
        end_game(MSG_GAME_OVER);
    } else if (control_level(CTRL_NEW_GAME) != 0.0f) {
        end_game(MSG_NONE);
        process_events();
    }

    return control_level(CTRL_QUIT) != 0.0f;
}

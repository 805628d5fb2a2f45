// The web back end's events: the pad's changes and the page's queued
// events (keys and touch controls, visibility, the stage's size) as the
// game's, and the page's pause.
//
// A page is hidden where a desktop window is minimised, and its hiding
// pauses the game as a minimise does; but a phone's player who comes back
// to the page has not yet taken the controls again, so the game stays
// paused ("tap to resume") until the player acts: a key, a tap or a click,
// or a pad button. That act resumes the game and does nothing else. A
// pause the player made is the player's own: hiding and showing the page
// leave it as it is. While the page holds its pause, a game that resumes
// by itself (the end of a message) is paused again.

#include <cstdint>

#include "platform/platform.h"
#include "platform/web_backend.h"
#include "platform/web_js.h"

namespace {

// The page's pause, for the whole run.
struct PagePause {
    bool game_paused; // as the game last said it is
    bool hidden;      // the page is hidden now
    bool held;        // the page's pause holds the game: hidden, or back and waiting for the player
    bool pause_again; // the game resumed by itself while held
    std::uint8_t swallowed[INPUT_TOUCH_END]; // the keys and touch controls whose press resumed the game
};

PagePause page_pause = {};

// The game's event of a window minimised (0) or back (1).
int active_event(PlatformEvent *event, int shown) {
    event->kind  = EVENT_ACTIVE;
    event->value = shown;
    return 1;
}

// The player acted while the page's pause held the game: the game resumes.
int player_back(PlatformEvent *event) {
    page_pause.held = false;
    web_show_resume(0);
    return active_event(event, 1);
}

bool waiting_for_player() {
    return page_pause.held && !page_pause.hidden;
}

// A key or touch control: the game's key event, or the player's act that
// resumes a held game (whose release then goes unreported too).
int key_event(const WebEvent &e, PlatformEvent *event) {
    const bool down = e.type == WEB_EVENT_KEY_DOWN;
    if (down && waiting_for_player()) {
        page_pause.swallowed[e.key] = 1;
        return player_back(event);
    }
    if (!down && page_pause.swallowed[e.key]) {
        page_pause.swallowed[e.key] = 0;
        return 0;
    }
    event->kind  = EVENT_KEY;
    event->code  = e.key;
    event->value = down;
    event->mods  = ((e.mods & WEB_MOD_ALT) ? KEY_MOD_ALT : 0) | ((e.mods & WEB_MOD_CTRL) ? KEY_MOD_CTRL : 0) |
                  (!down && e.a == 1 ? KEY_MOD_LIFTED : 0);
    return 1;
}

// The page hidden or shown again: hiding pauses a running game, showing
// asks the player to resume a game the hiding paused.
int visibility_event(const WebEvent &e, PlatformEvent *event) {
    const bool hidden = e.a == 0;
    if (hidden == page_pause.hidden) return 0;
    page_pause.hidden = hidden;
    if (!hidden) {
        if (page_pause.held) web_show_resume(1);
        return 0;
    }
    if (page_pause.game_paused || page_pause.held) return 0;
    page_pause.held = true;
    return active_event(event, 0);
}

// One page event as the game's event; 0 for one the game does not see.
int page_event(const WebEvent &e, PlatformEvent *event) {
    switch (e.type) {
    case WEB_EVENT_KEY_DOWN:
    case WEB_EVENT_KEY_UP:
        if (e.key < 0 || e.key >= INPUT_TOUCH_END) return 0;
        return key_event(e, event);
    case WEB_EVENT_VISIBILITY:
        return visibility_event(e, event);
    case WEB_EVENT_RESIZE:
        if (e.a < 1 || e.b < 1) return 0;
        event->kind   = EVENT_RESIZE;
        event->width  = e.a;
        event->height = e.b;
        return 1;
    case WEB_EVENT_PLAYER:
        return waiting_for_player() ? player_back(event) : 0;
    default:
        return 0;
    }
}

} // namespace

void web_events_start() {
    page_pause = PagePause{};
}

void platform_pump_events() {
    web_pads_read();
}

// The page shows the pause beside the canvas.
void platform_game_paused(int paused) {
    page_pause.game_paused = paused != 0;
    if (!paused && page_pause.held) page_pause.pause_again = true;
    web_show_paused(paused);
}

// The page's pause first, then the pad's changes since the pump read it,
// then the page's events in order. A pad button pressed while the game
// waits for the player is the player's act.
int platform_next_event(PlatformEvent *event) {
    *event = PlatformEvent{};
    if (page_pause.pause_again) {
        page_pause.pause_again = false;
        return active_event(event, 0);
    }
    if (web_pads_next_event(event)) {
        const bool press =
            (event->kind == EVENT_PAD_BUTTON || event->kind == EVENT_JOY_BUTTON) && event->value;
        if (press && waiting_for_player()) {
            *event = PlatformEvent{};
            return player_back(event);
        }
        return 1;
    }
    WebEvent e;
    while (web_next_event(&e)) {
        *event = PlatformEvent{};
        if (page_event(e, event)) return 1;
    }
    *event = PlatformEvent{};
    return 0;
}

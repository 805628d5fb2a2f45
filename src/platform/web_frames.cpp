// The browser's frame loop: the page's thread returns to the browser between
// frames, and the page's timer (web_core.js) wakes each frame. Normal play is
// paced by deadline, by the rule the game's own pacing keeps on the desktop,
// taken where the desktop takes it, at the end of a frame's work: a frame
// that ends before the next one is due lets the timer wake the next at its
// deadline, and the one after that is due a period after the deadline,
// however late the timer fired; a frame that ends past the deadline has the
// next start at once, due a period from then, so that a late frame never
// makes up the time it lost. A benchmark run wakes each frame as soon as the
// previous one returned, still letting the page draw in between. While the
// page plays a replay back, a tick may run more game frames than one, or
// none (web_frame_wanted).

#include "platform/frames.h"

#include <cstdlib>
#include <emscripten/eventloop.h>

#include "platform/web_js.h"

namespace {

int (*frame_fn)() = nullptr;
void (*stop_fn)() = nullptr;
bool paced        = true;
bool started      = false;
double due_ms     = 0.0; // when the next frame is due, on the page's clock

constexpr double FRAME_PERIOD_MS = 50.0;
constexpr double AT_ONCE         = -1.0; // web_next_frame's wait for as soon as the page allows

// The program's end, from a frame: the runner stops and shutdown runs.
void end_program() {
    web_stop_frames();
    stop_fn();
    std::exit(0);
}

// One tick of the runner: in play one frame, while a replay is watched as
// many as the page asks for (web_frame_wanted).
void one_tick() {
    if (!started) due_ms = web_clock_ms() + FRAME_PERIOD_MS;
    started              = true;
    const double tick_ms = web_clock_ms();
    for (int i = 0;; i++) {
        const int wanted = web_frame_wanted(i, web_clock_ms() - tick_ms);
        if (wanted == 0) break;
        if (wanted < 0) end_program();
        web_frame_stamp();
        if (frame_fn()) end_program();
    }
    if (!paced) {
        web_next_frame(AT_ONCE);
        return;
    }
    const double now  = web_clock_ms();
    const bool early  = due_ms > now;
    const double wait = early ? due_ms - now : AT_ONCE;
    due_ms            = (early ? due_ms : now) + FRAME_PERIOD_MS;
    web_next_frame(wait);
}

} // namespace

// Hands the page's thread back to the browser: main never returns.
void platform_run_frames(int (*frame)(), void (*stop)(), int paced_frames) {
    frame_fn = frame;
    stop_fn  = stop;
    paced    = paced_frames != 0;
    web_run_frames(one_tick);
    emscripten_unwind_to_js_event_loop();
}

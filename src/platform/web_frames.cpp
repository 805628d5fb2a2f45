// The browser's frame loop: the page's thread returns to the browser between
// frames, and the browser's timer calls one frame every 50 ms (or, for a
// benchmark run, each frame as soon as the previous one returned, still
// letting the page draw in between).

#include "platform/frames.h"

#include <cstdlib>
#include <emscripten.h>

#include "platform/web_js.h"

namespace {

int (*frame_fn)() = nullptr;
void (*stop_fn)() = nullptr;
bool unpaced      = false;
bool started      = false;

constexpr int FRAMES_PER_SECOND = 20;

void one_frame() {
    // A benchmark run: the next frame follows as soon as the page allows.
    if (!started && unpaced) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    started = true;
    web_frame_stamp();
    if (frame_fn()) {
        emscripten_cancel_main_loop();
        stop_fn();
        std::exit(0);
    }
}

} // namespace

// Hands the page's thread back to the browser: main never returns.
void platform_run_frames(int (*frame)(), void (*stop)(), int paced) {
    frame_fn = frame;
    stop_fn  = stop;
    unpaced  = !paced;
    emscripten_set_main_loop(one_frame, FRAMES_PER_SECOND, 1);
    std::abort();
}

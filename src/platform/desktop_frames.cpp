// The desktop's frame loop: the program's own thread runs every frame.

#include "platform/frames.h"

#include <cstdlib>

// frame() sleeps out its own period, so pacing needs nothing here.
void platform_run_frames(int (*frame)(), void (*stop)(), int /*paced*/) {
    while (!frame()) {
    }
    stop();
    std::exit(0);
}

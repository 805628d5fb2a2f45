// Who owns the frame loop. On the desktop the program's own thread runs it;
// in a browser the page's thread must return to the browser between frames,
// so the loop is handed to the browser's timer. Either way the game sees one
// call of frame() per frame and one call of stop() at the end.
#pragma once

// Called once by main after start-up: calls frame() once a frame until it
// returns non-zero, then stop(), which ends the process. paced is 1 for
// normal play (frame() paces itself on the desktop; the browser calls it
// every 50 ms) and 0 for a benchmark run, which runs the frames back to back.
[[noreturn]] void platform_run_frames(int (*frame)(), void (*stop)(), int paced);

// End-to-end support for Wayland: a desktop of its own per test, weston on
// its X11 back end in a private Xvfb (the X server gives weston its seat, a
// keyboard and a pointer that XTest drives), with a runtime folder and a
// socket name of its own. The game runs in it as a Wayland client with no X
// display to fall back on; what weston shows is read back from its window
// on the X server.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/xserver.h"

class Weston {
  public:
    // width and height are the size of weston's output, in pixels.
    explicit Weston(int width = 1024, int height = 768);
    ~Weston();
    Weston(const Weston &)            = delete;
    Weston &operator=(const Weston &) = delete;

    bool ok() const { return failure_.empty(); }
    const std::string &failure() const { return failure_; }
    const XServer &x() const { return x_; }
    // Weston's window on the X server: what its output shows.
    const std::string &output_window() const { return window_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // The game's environment on this desktop: the Wayland display and the
    // runtime folder, no X display and no driver chosen (SDL picks its
    // Wayland driver itself), then extra on top.
    std::vector<std::string> game_env(const std::vector<std::string> &extra = {}) const;

    // Presses a key in weston's window, which has had the X focus since
    // weston came up (an X keysym name, "ctrl+z" for chords), held for
    // hold_ms: weston hands it to the window it gave the keyboard, as a
    // desktop's keyboard does.
    bool press_key(const std::string &key, int hold_ms = 200) const;

    // What weston shows now.
    Picture screenshot() const;

  private:
    XServer x_;
    TempDir runtime_;
    pid_t pid_ = -1;
    int width_, height_;
    std::string window_;
    std::string failure_;
};

// Where the game's red border stands in a picture of the desktop: its
// lines' columns and rows, left, top, right and bottom; false without one.
// In a window of 480 by 480 they are columns 8 and 472, rows 16 and 479.
struct Box {
    int left = 0, top = 0, right = -1, bottom = -1;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};
bool find_border(const Picture &picture, Box &border);

// Waits up to timeout_ms for the game's border to show on the desktop.
bool wait_for_border(const Weston &weston, Box &border, int timeout_ms = PATIENCE_MS);

// End-to-end support: a private X server (Xvfb) per test, the built game
// started in it as a child, keys typed into its window with xdotool, and
// the window's pixels read back through ImageMagick's import.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/version.h"
#include "support/process.h"

// An Xvfb of its own on a display number the server picks itself
// (-displayfd), so tests can run side by side. Killed when destroyed.
class XServer {
  public:
    // screen is Xvfb's WxHxD, e.g. "1280x1024x24".
    explicit XServer(const std::string &screen = "1280x1024x24");
    ~XServer();
    XServer(const XServer &)            = delete;
    XServer &operator=(const XServer &) = delete;

    // Starts a small window manager (evilwm) on the server and waits until
    // it has announced itself; full screen, for one, needs one to act.
    bool start_window_manager();

    // Ends the server (and its window manager) now, under its clients.
    void stop();

    bool ok() const { return !display_.empty(); }
    const std::string &display() const { return display_; } // ":N"
    const std::string &failure() const { return failure_; } // why it did not start

  private:
    pid_t pid_    = -1;
    pid_t wm_pid_ = -1;
    std::string display_;
    std::string failure_;
};

// Runs an X client (xdotool, import, xwininfo, ...) against the server.
ProcessResult x_tool(const XServer &x, const std::vector<std::string> &argv, int timeout_ms = 10000);

// A private temporary directory, removed with everything in it when destroyed.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &)            = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }

  private:
    std::string path_;
};

// The game running as a child in an X server: standard output and the error
// stream go to files, read after it has ended. The child gets DISPLAY, the
// x11 video driver and the dummy audio driver, then extra_env on top ("NAME=VALUE"
// sets, a bare "NAME" removes). Killed when destroyed if still running.
class GameProcess {
  public:
    // program is the file run, argv[0] when empty (argv[0] may then be
    // any text, as a shell that found the program on PATH passes it).
    GameProcess(const XServer &x, const std::vector<std::string> &argv,
                const std::vector<std::string> &extra_env = {}, const std::string &cwd = "",
                const std::string &program = "");
    ~GameProcess();
    GameProcess(const GameProcess &)            = delete;
    GameProcess &operator=(const GameProcess &) = delete;

    bool started() const { return pid_ > 0; }
    // Waits up to timeout_ms for the child to end; true when it has.
    bool wait(int timeout_ms);
    bool running();
    int status() const { return status_; } // exit status, 128 + signal, -1 while running
    std::string out() const;
    std::string err() const;
    pid_t pid() const { return pid_; }

  private:
    TempDir files_;
    pid_t pid_   = -1;
    int status_  = -1;
    bool reaped_ = false;
};

// The game's binary, the same game with a fixed random seed, and its build
// directory (with bmp/ and sounds/).
std::string game_binary();
std::string fixed_seed_binary();
std::string game_build_dir();
// A helper program (or preload) built beside the end-to-end tests, by name.
std::string e2e_helper(const std::string &name);

// The id of the first window whose name matches, waiting up to timeout_ms;
// "" when none appeared.
std::string find_window(const XServer &x, const std::string &name = GAME_CAPTION,
                        int timeout_ms = PATIENCE_MS);

// Gives the window the input focus, then presses the key (an X keysym name,
// with modifiers as in "alt+Return") and holds it for hold_ms before letting
// go, in one xdotool run, so that no process start stretches the hold. The
// game takes a press shorter than a frame too; a longer hold is the length
// of time the key is down, as in turning the ship.
bool press_key(const XServer &x, const std::string &window, const std::string &key, int hold_ms = 200);
// The two halves of a press, for looking at the window while a key is held.
bool key_down(const XServer &x, const std::string &window, const std::string &key);
bool key_up(const XServer &x, const std::string &key);

// The window's inner size from xwininfo; false when it cannot be read.
bool window_size(const XServer &x, const std::string &window, int &width, int &height);
// The window's name (WM_NAME) or icon name (WM_ICON_NAME) through xprop.
std::string window_property(const XServer &x, const std::string &window, const std::string &property);
// The window's WM_CLASS through xprop: its instance and class names, as window
// managers match them against a desktop entry's StartupWMClass; false when
// the window has none.
bool window_class(const XServer &x, const std::string &window, std::string &instance, std::string &name);
// Asks the X server to resize the window, as a window manager would.
bool resize_window(const XServer &x, const std::string &window, int width, int height);
// Sends the window manager's close request (WM_DELETE_WINDOW).
bool close_window(const XServer &x, const std::string &window);
// True when some client (the game) holds the pointer grab.
bool pointer_grabbed(const XServer &x);

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A screenshot: 8-bit RGB, row by row.
struct Picture {
    int width  = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    bool empty() const { return width == 0 || height == 0; }
    Rgb at(int x, int y) const;
    // Counts pixels of a rectangle that are near the colour (each channel
    // within tolerance; 16-bit screens read back slightly off).
    int count(int x0, int y0, int x1, int y1, Rgb colour, int tolerance = 24) const;
    // Counts pixels of a rectangle that are not near black.
    int count_lit(int x0, int y0, int x1, int y1, int tolerance = 24) const;
    bool same_as(const Picture &other) const {
        return width == other.width && height == other.height && rgb == other.rgb;
    }
};

// Reads the window's pixels (import -window ID ppm:-); empty on failure.
Picture screenshot(const XServer &x, const std::string &window);
// Writes the window's picture to a PNG file.
bool save_screenshot(const XServer &x, const std::string &window, const std::string &path);

// What a test watches of the game: a window's picture, or only its part
// from column x0 to x1 and row y0 to y1 (the playfield, say, where the rest
// of the picture has a life of its own). Pictures of two sizes, or an empty
// one, are never alike.
struct View {
    const XServer &x;
    std::string window;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1; // the part compared; the whole picture while x1 < x0

    Picture shoot() const { return screenshot(x, window); }
    bool alike(const Picture &a, const Picture &b) const;
};

// The time between two pictures that show the game standing still: four
// frames (at 20 a second) in which a running game would have moved.
constexpr int STILL_MS = 200;

// The first picture of the view unlike before, taken within timeout_ms;
// empty when none came.
Picture wait_for_change(const View &view, const Picture &before, int timeout_ms = PATIENCE_MS);
// Whether the view's picture moves: a first picture, then one unlike it.
bool picture_moves(const View &view, int timeout_ms = PATIENCE_MS);
// A picture of the view once it has stopped moving: one alike to the
// picture taken STILL_MS before it. Empty when it never stops in timeout_ms.
Picture wait_until_still(const View &view, int timeout_ms = PATIENCE_MS);
// Whether the view goes on showing the still picture, and nothing else, for
// span_ms. The span is that of a check that nothing happens, after the still
// picture was reached by condition: on a busy machine it can only pass more
// easily, never fail for want of time.
bool stays_still(const View &view, const Picture &still, int span_ms);
// Waits up to timeout_ms for the game in the window to run its frames: its
// picture changes twice (start-up shows the window once before the first
// frame), so that a key pressed now is taken by a running frame loop.
bool wait_for_frames(const XServer &x, const std::string &window, int timeout_ms = PATIENCE_MS);

// Near the given colour, each channel within tolerance.
bool near_colour(Rgb a, Rgb b, int tolerance = 24);

// Copies the game's binary and its data (bmp/, sounds/) into dir, so a test
// can remove or spoil one file; returns the binary's path in dir.
std::string copy_game_to(const std::string &dir, bool with_data = true);

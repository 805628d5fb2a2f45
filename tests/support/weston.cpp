// End-to-end support for Wayland: weston in a private Xvfb, the game's
// environment there, keys through weston's window, and its picture.
#include "support/weston.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "support/process.h"

namespace {

// The socket's name in the private runtime folder.
constexpr char SOCKET_NAME[] = "mirovast-test";

// Weston as a plain desktop: no panel, no on-screen keyboard, no lock
// screen, no animations (a picture taken shows the frame as it stands), and
// a background that is not black.
constexpr char CONFIG[] = "[core]\n"
                          "idle-time=0\n"
                          "[shell]\n"
                          "panel-position=none\n"
                          "background-color=0xff203040\n"
                          "animation=none\n"
                          "startup-animation=none\n"
                          "close-animation=none\n"
                          "focus-animation=none\n"
                          "locking=false\n"
                          "[input-method]\n"
                          "path=\n";

} // namespace

Weston::Weston(int width, int height) : width_(width), height_(height) {
    if (!x_.ok()) {
        failure_ = "no X server: " + x_.failure();
        return;
    }
    if (runtime_.path().empty()) {
        failure_ = "no runtime folder";
        return;
    }
    chmod(runtime_.path().c_str(), 0700);
    const std::string config = runtime_.path() + "/weston.ini";
    std::ofstream(config) << CONFIG;
    const std::string log = runtime_.path() + "/weston.log";

    // In a group of its own, so that its clients (the shell) end with it.
    const std::vector<std::string> env = environment_with({
        {"DISPLAY=" + x_.display(), "XDG_RUNTIME_DIR=" + runtime_.path(), "WAYLAND_DISPLAY",
         "WAYLAND_SOCKET"}
    });
    pid_ = start_quiet({"/usr/bin/weston", "--backend=x11-backend.so", "--use-pixman",
                        std::string("--socket=") + SOCKET_NAME, "--width=" + std::to_string(width),
                        "--height=" + std::to_string(height), "--config=" + config, "--log=" + log},
                       env, true);
    if (pid_ < 0) {
        failure_ = "fork failed";
        return;
    }

    // Ready once its socket is there and its output window is on the X
    // server.
    const std::string socket = runtime_.path() + "/" + SOCKET_NAME;
    const long long deadline = now_ms() + 20000;
    while (now_ms() < deadline) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_     = -1;
            failure_ = "weston ended at start-up (its log: " + log + ")";
            return;
        }
        struct stat st;
        if (window_.empty() && stat(socket.c_str(), &st) == 0) {
            const ProcessResult r = x_tool(x_, {"/usr/bin/xdotool", "search", "--class", "Weston"}, 5000);
            if (r.status == 0 && !r.out.empty()) window_ = r.out.substr(0, r.out.find('\n'));
        }
        // Its window takes the X focus now, before any client: weston takes
        // the keyboard from its clients when the window loses the focus, and
        // a client mapped later keeps it, as no focus moves again.
        if (!window_.empty() && !screenshot().empty() &&
            x_tool(x_, {"/usr/bin/xdotool", "windowfocus", "--sync", window_}).status == 0)
            return;
        pause_ms(50);
    }
    failure_ = "weston did not come up";
}

Weston::~Weston() {
    stop_child(pid_, true);
}

std::vector<std::string> Weston::game_env(const std::vector<std::string> &extra) const {
    std::vector<std::string> env = {"DISPLAY", "SDL_VIDEODRIVER",
                                    std::string("WAYLAND_DISPLAY=") + SOCKET_NAME,
                                    "XDG_RUNTIME_DIR=" + runtime_.path()};
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

bool Weston::press_key(const std::string &key, int hold_ms) const {
    return ::press_key(x_, window_, key, hold_ms);
}

Picture Weston::screenshot() const {
    return ::screenshot(x_, window_);
}

// The border is four lines of the game's own red, exactly; a red object in
// the field or a few red pixels elsewhere make no line of that length.
bool find_border(const Picture &picture, Box &border) {
    constexpr int LINE_MIN = 100;
    constexpr Rgb RED{255, 0, 0};
    border = Box{picture.width, picture.height, -1, -1};
    for (int x = 0; x < picture.width; x++) {
        if (picture.count(x, 0, x, picture.height - 1, RED, 5) < LINE_MIN) continue;
        if (x < border.left) border.left = x;
        border.right = x;
    }
    for (int y = 0; y < picture.height; y++) {
        if (picture.count(0, y, picture.width - 1, y, RED, 5) < LINE_MIN) continue;
        if (y < border.top) border.top = y;
        border.bottom = y;
    }
    return border.right > border.left && border.bottom > border.top;
}

bool wait_for_border(const Weston &weston, Box &border, int timeout_ms) {
    return eventually([&] { return find_border(weston.screenshot(), border) && border.width() > 100; },
                      timeout_ms);
}

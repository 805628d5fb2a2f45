// End-to-end support: Xvfb, the game as a child, keys, window queries and
// screenshots.
#include "support/xserver.h"

#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Folds both ways of ending into one number, as a shell does: an exit code stands as it is, and a
// signal adds 128, so a child ended by SIGKILL (9) gives 137.
int status_of(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

} // namespace

// Lets Xvfb choose a free display itself and report it through a pipe, so that tests running side
// by side never compete for a number. Each way of failing leaves its reason in failure_.
XServer::XServer(const std::string &screen) {
    int ready[2];
    if (pipe(ready) != 0) {
        failure_ = "no pipe";
        return;
    }
    // Only the write end is meant for Xvfb, so the read end closes at its exec; the write end must
    // stay inheritable, as its number is passed on the command line.
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    const std::string fd_text = std::to_string(ready[1]);
    pid_                      = start_quiet(
                             {"/usr/bin/Xvfb", "-displayfd", fd_text, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    // With this copy of the write end closed, the read below sees end of file if Xvfb dies early,
    // instead of waiting out the whole deadline.
    close(ready[1]);
    if (pid_ < 0) {
        close(ready[0]);
        failure_ = "fork failed";
        return;
    }

    // Xvfb writes its display number once it accepts connections.
    std::string number;
    const long long deadline = now_ms() + 15000;
    // The number can arrive in pieces, so only the newline ends it: "7" and then "\n" give display
    // ":7".
    while (number.find('\n') == std::string::npos) {
        const long long left = deadline - now_ms();
        if (left <= 0) break;
        pollfd p{ready[0], POLLIN, 0};
        // A timeout or an interrupted poll goes round again, where the deadline decides.
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buffer[32];
        const ssize_t n = read(ready[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    close(ready[0]);
    if (number.find('\n') == std::string::npos) {
        failure_ = "Xvfb gave no display number";
        return;
    }
    // Set before the probe, since x_tool finds the server by this name; it is cleared again if no
    // client gets an answer.
    display_ = ":" + number.substr(0, number.find('\n'));

    // And it answers a client.
    if (eventually([&] { return x_tool(*this, {"/usr/bin/xdpyinfo"}, 5000).status == 0; }, PATIENCE_MS, 100))
        return;
    failure_ = "Xvfb on " + display_ + " does not answer";
    display_.clear();
}

XServer::~XServer() {
    stop();
}

void XServer::stop() {
    stop_child(wm_pid_);
    // The window manager goes first, as it is a client of the server. Both ids are then forgotten,
    // so the destructor, which calls this again, cannot signal a process that has since been given
    // an old id.
    stop_child(pid_);
    wm_pid_ = pid_ = -1;
}

bool XServer::start_window_manager() {
    // Refuses a second window manager while one is recorded. If the wait below runs out, the id
    // stays set and stop() ends the process.
    if (!ok() || wm_pid_ > 0) return false;
    std::vector<std::string> env = environment_with({{"DISPLAY=" + display_}});
    // The window manager draws its titles in a font it asks the server for,
    // and exits at once when the server has none of that name. "fixed" is
    // one of the server's own built-in fonts, there whatever font packages
    // the machine has, so asking for it keeps the tests independent of them
    // (the default font comes only with an extra font package).
    wm_pid_ = start_quiet({"/usr/bin/evilwm", "-fn", "fixed"}, env);
    if (wm_pid_ < 0) return false;
    // A running child is not yet a managing one: the window manager is ready when the root window
    // carries this property, which xprop prints with the words "window id".
    return eventually([&] {
        const ProcessResult r = x_tool(*this, {"/usr/bin/xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
        return r.status == 0 && r.out.find("window id") != std::string::npos;
    });
}

ProcessResult x_tool(const XServer &x, const std::vector<std::string> &argv, int timeout_ms) {
    return run_process(argv, {"DISPLAY=" + x.display()}, timeout_ms);
}

TempDir::TempDir() {
    char pattern[] = "/tmp/mirovast-e2e-XXXXXX";
    // mkdtemp writes the chosen name over the X's, hence a writable array. On failure path_ stays
    // empty, which GameProcess and Weston check before using the folder.
    if (mkdtemp(pattern)) path_ = pattern;
}

TempDir::~TempDir() {
    if (path_.empty()) return;
    // The error code overload reports a failed removal instead of throwing, which a destructor
    // must not do.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

// Prepares every string, vector and descriptor before the fork, so that the child has only system
// calls left to make before it becomes the game. Without arguments or a temporary folder nothing
// is started.
GameProcess::GameProcess(const XServer &x, const std::vector<std::string> &argv,
                         const std::vector<std::string> &extra_env, const std::string &cwd,
                         const std::string &program) {
    if (argv.empty() || files_.path().empty()) return;
    std::vector<std::string> args = argv;
    std::vector<std::string> env  = environment_with({
         {"DISPLAY=" + x.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy"},
         extra_env
    });
    // These arrays point into the strings of args and env, which must therefore stay unchanged
    // until execve.
    std::vector<char *> c_args    = c_vector(args);
    std::vector<char *> c_env     = c_vector(env);
    const std::string out_path    = files_.path() + "/out";
    const std::string err_path    = files_.path() + "/err";
    // Output goes to files rather than pipes, so a talkative game can never block on a full pipe.
    // The close-on-exec flag drops these descriptors in the game, while the copies dup2 makes do
    // not carry it.
    const int out_fd              = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err_fd              = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int null_fd             = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const char *dir               = cwd.empty() ? nullptr : cwd.c_str();
    // The file to run may differ from argv[0], so a test can start the game under another name.
    const std::string file        = program.empty() ? argv[0] : program;

    pid_ = fork();
    if (pid_ == 0) {
        dup2(null_fd, STDIN_FILENO);
        dup2(out_fd, STDOUT_FILENO);
        dup2(err_fd, STDERR_FILENO);
        // _exit leaves without running the test program's exit handlers or flushing its buffers a
        // second time. 126 tells of a bad folder, 127 of a program that could not be run.
        if (dir && chdir(dir) != 0) _exit(126);
        execve(file.c_str(), c_args.data(), c_env.data());
        _exit(127);
    }
    for (int fd : {out_fd, err_fd, null_fd})
        if (fd >= 0) close(fd);
}

GameProcess::~GameProcess() {
    // Once reaped, the id may belong to another process, so it is signalled only while the child
    // is still unreaped.
    if (pid_ > 0 && !reaped_) {
        kill(pid_, SIGKILL);
        int wait_status = 0;
        reap(pid_, 5000, wait_status);
    }
}

bool GameProcess::wait(int timeout_ms) {
    if (pid_ <= 0) return false;
    // A child can be reaped only once, so later calls answer from the recorded result.
    if (reaped_) return true;
    int wait_status = 0;
    if (!reap(pid_, timeout_ms, wait_status)) return false;
    reaped_ = true;
    status_ = status_of(wait_status);
    return true;
}

bool GameProcess::running() {
    // Asking also reaps a game that has ended and records its status, as a wait of 0 ms does.
    return pid_ > 0 && !wait(0);
}

std::string GameProcess::out() const {
    return read_file(files_.path() + "/out");
}
std::string GameProcess::err() const {
    return read_file(files_.path() + "/err");
}

std::string game_binary() {
    return MIROVAST_BINARY;
}
std::string game_build_dir() {
    return fs::path(MIROVAST_BINARY).parent_path().string();
}
std::string fixed_seed_binary() {
    return game_build_dir() + "/mirovast_fixed_seed";
}

std::string e2e_helper(const std::string &name) {
    return std::string(MIROVAST_BUILD_DIR) + "/tests/e2e/" + name;
}

std::string find_window(const XServer &x, const std::string &name, int timeout_ms) {
    const long long deadline = now_ms() + timeout_ms;
    // Searches at least once, even with a timeout of 0. Of several matching windows the first id
    // printed is taken.
    do {
        const ProcessResult r = x_tool(x, {"/usr/bin/xdotool", "search", "--name", name}, 5000);
        if (r.status == 0 && !r.out.empty()) return r.out.substr(0, r.out.find('\n'));
        pause_ms(50);
    } while (now_ms() < deadline);
    return "";
}

bool key_down(const XServer &x, const std::string &window, const std::string &key) {
    // The key goes to whichever window has the focus, so focus must have arrived before it is
    // sent. The key stays down until key_up.
    if (x_tool(x, {"/usr/bin/xdotool", "windowfocus", "--sync", window}).status != 0) return false;
    return x_tool(x, {"/usr/bin/xdotool", "keydown", key}).status == 0;
}

bool key_up(const XServer &x, const std::string &key) {
    return x_tool(x, {"/usr/bin/xdotool", "keyup", key}).status == 0;
}

bool press_key(const XServer &x, const std::string &window, const std::string &key, int hold_ms) {
    if (x_tool(x, {"/usr/bin/xdotool", "windowfocus", "--sync", window}).status != 0) return false;
    char seconds[32];
    // The zero padding matters: 50 ms must become "0.050", not "0.50", and 1250 ms becomes
    // "1.250".
    std::snprintf(seconds, sizeof seconds, "%d.%03d", hold_ms / 1000, hold_ms % 1000);
    // One xdotool run does all three steps, so the time to start a process does not lengthen the
    // hold.
    return x_tool(x, {"/usr/bin/xdotool", "keydown", key, "sleep", seconds, "keyup", key}).status == 0;
}

bool window_size(const XServer &x, const std::string &window, int &width, int &height) {
    const ProcessResult r = x_tool(x, {"/usr/bin/xwininfo", "-id", window});
    if (r.status != 0) return false;
    const std::size_t w = r.out.find("Width: ");
    const std::size_t h = r.out.find("Height: ");
    if (w == std::string::npos || h == std::string::npos) return false;
    // Skips the label itself, 7 characters for "Width: " and 8 for "Height: "; atoi stops at the
    // line's end.
    width  = std::atoi(r.out.c_str() + w + 7);
    height = std::atoi(r.out.c_str() + h + 8);
    return true;
}

std::string window_property(const XServer &x, const std::string &window, const std::string &property) {
    const ProcessResult r  = x_tool(x, {"/usr/bin/xprop", "-id", window, property});
    const std::size_t open = r.out.find('"');
    const std::size_t shut = r.out.rfind('"');
    // An unset property prints no quotes and gives "", the same as an empty value or a failed
    // call. A single quote, where both searches meet, does too.
    if (r.status != 0 || open == std::string::npos || shut == open) return "";
    return r.out.substr(open + 1, shut - open - 1);
}

bool window_class(const XServer &x, const std::string &window, std::string &instance, std::string &name) {
    // One line: WM_CLASS(STRING) = "instance", "class"
    const ProcessResult r     = x_tool(x, {"/usr/bin/xprop", "-id", window, "WM_CLASS"});
    const std::string opening = "WM_CLASS(STRING) = \"";
    const std::string between = "\", \"";
    const std::string closing = "\"\n";
    const std::string &line   = r.out;
    // The size check keeps the opening and closing from sharing a quote: they need 20 and 2
    // characters, so a shorter line would make the length below wrap round.
    if (r.status != 0 || line.rfind(opening, 0) != 0 || line.size() < opening.size() + closing.size() ||
        line.compare(line.size() - closing.size(), closing.size(), closing) != 0)
        return false;
    const std::string both  = line.substr(opening.size(), line.size() - opening.size() - closing.size());
    // For "game", "Game" the outer quotes are already gone, and the split falls at offset 4,
    // between the two names.
    const std::size_t split = both.find(between);
    if (split == std::string::npos) return false;
    instance = both.substr(0, split);
    name     = both.substr(split + between.size());
    return true;
}

bool resize_window(const XServer &x, const std::string &window, int width, int height) {
    // Success means the request was sent; the window may take its new size a little later.
    return x_tool(x,
                  {"/usr/bin/xdotool", "windowsize", window, std::to_string(width), std::to_string(height)})
               .status == 0;
}

bool close_window(const XServer &x, const std::string &window) {
    return x_tool(x, {e2e_helper("e2e_wm_close"), window}).status == 0;
}

bool pointer_grabbed(const XServer &x) {
    // Only the probe's status 3 means a grab; any other result, a probe that failed included,
    // reads as no grab.
    return x_tool(x, {e2e_helper("e2e_grab_probe")}).status == 3;
}

Rgb Picture::at(int x, int y) const {
    // Outside points give -1 in each channel, a value no real pixel has, so callers may scan past
    // the edges.
    if (x < 0 || y < 0 || x >= width || y >= height) return Rgb{-1, -1, -1};
    // Rows follow each other without padding, three bytes a pixel: in a picture 480 wide, point
    // (2, 1) starts at (480 + 2) * 3 = 1446.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool near_colour(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

int Picture::count(int x0, int y0, int x1, int y1, Rgb colour, int tolerance) const {
    int n = 0;
    // Both corners belong to the box, and a box with its corners reversed counts 0.
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++)
            if (near_colour(at(x, y), colour, tolerance)) n++;
    return n;
}

int Picture::count_lit(int x0, int y0, int x1, int y1, int tolerance) const {
    int n = 0;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            const Rgb c = at(x, y);
            // Points outside the picture are left out by their -1; with tolerance 0 they would
            // otherwise count as lit.
            if (c.r >= 0 && !near_colour(c, Rgb{0, 0, 0}, tolerance)) n++;
        }
    return n;
}

// Reads one number of a PPM header, skipping blanks and comments.
static bool ppm_number(const std::string &data, std::size_t &pos, int &value) {
    // A comment stops at its newline, which the next round skips as a blank, so comments and
    // blanks may alternate freely.
    while (pos < data.size()) {
        if (data[pos] == '#') {
            while (pos < data.size() && data[pos] != '\n')
                pos++;
        } else if (std::isspace(static_cast<unsigned char>(data[pos]))) {
            pos++;
        } else {
            break;
        }
    }
    if (pos >= data.size() || !std::isdigit(static_cast<unsigned char>(data[pos]))) return false;
    value = 0;
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])))
        value = value * 10 + (data[pos++] - '0');
    return true;
}

Picture screenshot(const XServer &x, const std::string &window) {
    Picture picture;
    const ProcessResult r = x_tool(x, {"/usr/bin/import", "-window", window, "-depth", "8", "ppm:-"}, 15000);
    if (r.status != 0 || r.out.compare(0, 2, "P6") != 0) return picture;
    std::size_t pos = 2;
    int w = 0, h = 0, maxval = 0;
    if (!ppm_number(r.out, pos, w) || !ppm_number(r.out, pos, h) || !ppm_number(r.out, pos, maxval))
        return picture;
    // Skipping more than one would eat pixels, whose bytes can look like blanks. For "P6\n480
    // 480\n255\n" the pixels start at byte 15.
    pos++; // the one blank after the header
    const std::size_t size = static_cast<std::size_t>(w) * h * 3;
    // A maximum of 255 means one byte per channel, which the size above counts on. Output cut
    // short is refused before anything is copied, so a failure returns an empty picture.
    if (maxval != 255 || r.out.size() < pos + size) return picture;
    picture.width  = w;
    picture.height = h;
    picture.rgb.assign(r.out.begin() + static_cast<long>(pos), r.out.begin() + static_cast<long>(pos + size));
    return picture;
}

bool save_screenshot(const XServer &x, const std::string &window, const std::string &path) {
    return x_tool(x, {"/usr/bin/import", "-window", window, path}, 15000).status == 0;
}

bool View::alike(const Picture &a, const Picture &b) const {
    // A failed shot is alike to nothing, not even to another failed one, so it can never pass for
    // a still picture.
    if (a.empty() || b.empty() || a.width != b.width || a.height != b.height) return false;
    // An area with x1 below x0 stands for the whole picture.
    if (x1 < x0) return a.rgb == b.rgb;
    const int left = std::max(x0, 0), right = std::min(x1, a.width - 1);
    const int top = std::max(y0, 0), bottom = std::min(y1, a.height - 1);
    // An area wholly outside the picture has no pixels that could differ.
    if (right < left || bottom < top) return true;
    const std::size_t row_bytes = static_cast<std::size_t>(right - left + 1) * 3;
    for (int y = top; y <= bottom; y++) {
        const std::size_t at = (static_cast<std::size_t>(y) * a.width + left) * 3;
        if (std::memcmp(a.rgb.data() + at, b.rgb.data() + at, row_bytes) != 0) return false;
    }
    return true;
}

// An empty picture means the time ran out. Given an empty before, the first shot that succeeds
// counts as the change.
Picture wait_for_change(const View &view, const Picture &before, int timeout_ms) {
    Picture next;
    if (eventually(
            [&] {
                next = view.shoot();
                return !next.empty() && !view.alike(before, next);
            },
            timeout_ms))
        return next;
    return Picture{};
}

bool picture_moves(const View &view, int timeout_ms) {
    Picture first;
    // The first shot and the change each get the full timeout, so the call can last about twice as
    // long.
    if (!eventually([&] { return !(first = view.shoot()).empty(); }, timeout_ms)) return false;
    return !wait_for_change(view, first, timeout_ms).empty();
}

Picture wait_until_still(const View &view, int timeout_ms) {
    const long long deadline = now_ms() + timeout_ms;
    Picture last             = view.shoot();
    while (now_ms() < deadline) {
        pause_ms(STILL_MS);
        Picture next = view.shoot();
        // Compares neighbouring shots only, so stillness means two good shots in a row that agree.
        // After a failed shot both comparisons with it fail, and the wait goes on.
        if (view.alike(last, next)) return next;
        last = std::move(next);
    }
    return Picture{};
}

bool stays_still(const View &view, const Picture &still, int span_ms) {
    const long long end = now_ms() + span_ms;
    for (;;) {
        // Read before the shot, so that the last picture is taken at or after the end of the span;
        // even a span of 0 compares one.
        const bool last = now_ms() >= end;
        if (!view.alike(still, view.shoot())) return false;
        if (last) return true;
        pause_ms(50);
    }
}

bool wait_for_frames(const XServer &x, const std::string &window, int timeout_ms) {
    const View view{x, window};
    // The empty start makes the first picture count, and two further changes must follow: three
    // different frames in turn show a game that is drawing. Each step has its own timeout.
    Picture shown = wait_for_change(view, Picture{}, timeout_ms);
    for (int change = 0; change < 2 && !shown.empty(); change++)
        shown = wait_for_change(view, shown, timeout_ms);
    return !shown.empty();
}

std::string copy_game_to(const std::string &dir, bool with_data) {
    const fs::path build(game_build_dir());
    const fs::path binary = fs::path(dir) / "mirovast";
    // The copy always takes the same name, whatever the built file is called, and replaces one
    // already there. The data folders are copied without that option, so files already present in
    // them make the copy throw.
    fs::copy_file(game_binary(), binary, fs::copy_options::overwrite_existing);
    if (with_data) {
        fs::copy(build / "bmp", fs::path(dir) / "bmp", fs::copy_options::recursive);
        fs::copy(build / "sounds", fs::path(dir) / "sounds", fs::copy_options::recursive);
    }
    return binary.string();
}

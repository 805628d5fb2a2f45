// Every image and every sample in turn replaced by something that is not
// it: nothing at all, a file cut short, a directory, a file the program may
// not read, and random bytes. Each time the game says which file failed and
// ends with status 1, or, where SDL's reader accepts what is left, plays on;
// it never crashes. Then faults from outside: a window too wide for its
// rows, closed or full output streams, a FIFO as a data file and bitmaps
// declaring sizes beyond the bound.

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/images.h"
#include "support/process.h"
#include "support/xserver.h"

namespace fs = std::filesystem;

namespace {

enum class Fault { EMPTY, TRUNCATED, DIRECTORY, UNREADABLE, RANDOM_BYTES };

const char *fault_name(Fault f) {
    switch (f) {
    case Fault::EMPTY:
        return "an empty file";
    case Fault::TRUNCATED:
        return "a file cut to half";
    case Fault::DIRECTORY:
        return "a directory";
    case Fault::UNREADABLE:
        return "a file without read permission";
    case Fault::RANDOM_BYTES:
        return "random bytes";
    }
    return "";
}

std::vector<char> read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path &path, const std::vector<char> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Replaces the file by the fault; returns false when the fault cannot be
// made here (no file is unreadable to root).
bool spoil(const fs::path &file, Fault fault) {
    const std::vector<char> original = read_file(file);
    switch (fault) {
    case Fault::EMPTY:
        write_file(file, {});
        return true;
    case Fault::TRUNCATED:
        write_file(file, std::vector<char>(original.begin(), original.begin() + original.size() / 2));
        return true;
    case Fault::DIRECTORY:
        fs::remove(file);
        fs::create_directory(file);
        return true;
    case Fault::UNREADABLE:
        chmod(file.c_str(), 0);
        return geteuid() != 0;
    case Fault::RANDOM_BYTES: {
        std::vector<char> noise(original.size());
        std::uint32_t state = 2463534242u;
        for (char &c : noise) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            c = static_cast<char>(state);
        }
        write_file(file, noise);
        return true;
    }
    }
    return false;
}

struct FaultCase {
    std::string file; // relative name, as the game reports it
    Fault fault;
};

std::vector<FaultCase> all_cases() {
    std::vector<std::string> files;
    for (int d = 0; d < 10; d++)
        files.push_back("bmp/num" + std::to_string(d) + ".bmp");
    for (const char *g : {"blank", "bomb", "level", "life", "plus", "score", "shield", "icon"})
        files.push_back(std::string("bmp/") + g + ".bmp");
    for (const char *s : {"pshot", "thrust", "explode", "explode2", "bshot", "phit", "title", "newbonus",
                          "newbad", "bonusgot", "bwound", "swarmsplit"})
        files.push_back(std::string("sounds/") + s + ".wav");
    std::vector<FaultCase> cases;
    for (const std::string &f : files)
        for (Fault fault :
             {Fault::EMPTY, Fault::TRUNCATED, Fault::DIRECTORY, Fault::UNREADABLE, Fault::RANDOM_BYTES})
            cases.push_back({f, fault});
    return cases;
}

void PrintTo(const FaultCase &c, std::ostream *os) {
    *os << fault_name(c.fault) << " for " << c.file;
}

class DataFileFaults : public ::testing::TestWithParam<FaultCase> {};

} // namespace

TEST_P(DataFileFaults, ReportedByNameNeverACrash) {
    const FaultCase &c = GetParam();
    TempDir home, work;
    const std::string binary = copy_game_to(home.path());
    const fs::path file      = fs::path(home.path()) / c.file;
    const bool faulty        = spoil(file, c.fault);

    // Started from another directory, the game finds its data beside itself.
    const ProcessResult r = run_process(
        {binary, "-b", "3"}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 60000, work.path());
    chmod(file.c_str(), 0755);
    ASSERT_FALSE(r.timed_out);
    EXPECT_LT(r.status, 128) << "ended by a signal: " << r.err;
    EXPECT_FALSE(sanitizer_reported(r.err)) << r.err;

    const bool image = c.file.rfind("bmp/", 0) == 0;
    const std::string message =
        image ? "Error loading image " + c.file + "!\n" : "Fatal: Couldn't load sample " + c.file + ".\n";
    // SDL's sample reader plays what there is of a WAV file cut short.
    const bool still_loads = !faulty || (!image && c.fault == Fault::TRUNCATED);
    if (still_loads) {
        EXPECT_EQ(r.status, 0) << fault_name(c.fault) << " for " << c.file << ": " << r.err;
        EXPECT_NE(r.out.find("3 frames in"), std::string::npos) << r.out;
    } else {
        EXPECT_EQ(r.status, 1) << fault_name(c.fault) << " for " << c.file;
        EXPECT_EQ(r.err, message) << fault_name(c.fault) << " for " << c.file;
    }
}

// A test name such as bmp_num3_bmp_truncated.
std::string case_name(const ::testing::TestParamInfo<FaultCase> &info) {
    static const char *const faults[] = {"empty", "truncated", "directory", "unreadable", "random"};
    std::string name                  = info.param.file;
    for (char &ch : name)
        if (ch == '/' || ch == '.') ch = '_';
    return name + "_" + faults[static_cast<int>(info.param.fault)];
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DataFileFaults, ::testing::ValuesIn(all_cases()), case_name);

namespace {

const std::vector<std::string> DUMMY = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};

// The game run through the shell, so that redirect can close or redirect
// its standard streams ("exec game ARGS REDIRECT").
ProcessResult run_redirected(const std::string &binary, const std::string &args, const std::string &redirect,
                             const std::vector<std::string> &env, const std::string &cwd = "") {
    return run_process({"/bin/sh", "-c", "exec \"$0\" " + args + " " + redirect, binary}, env, 20000, cwd);
}

void put_le(std::vector<char> &bytes, std::size_t at, std::uint32_t value, int size) {
    for (int i = 0; i < size; i++)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// A BMP file of size bytes whose info header declares w by h pixels at
// bpp bits, compression, and pixels starting at offset.
std::vector<char> bmp_header(std::size_t size, int w, int h, int bpp, int compression, int offset) {
    std::vector<char> b(size, 0);
    b[0] = 'B';
    b[1] = 'M';
    put_le(b, 2, static_cast<std::uint32_t>(size), 4);
    put_le(b, 10, static_cast<std::uint32_t>(offset), 4);
    put_le(b, 14, 40, 4);
    put_le(b, 18, static_cast<std::uint32_t>(w), 4);
    put_le(b, 22, static_cast<std::uint32_t>(h), 4);
    put_le(b, 26, 1, 2);
    put_le(b, 28, static_cast<std::uint32_t>(bpp), 2);
    put_le(b, 30, static_cast<std::uint32_t>(compression), 4);
    return b;
}

// A valid 24-bit BMP of w by h black pixels.
std::vector<char> bmp_of_size(int w, int h) {
    const std::size_t row = (static_cast<std::size_t>(w) * 3 + 3) / 4 * 4;
    return bmp_header(54 + row * h, w, h, 24, 0, 54);
}

// A 64-byte run-length 8-bit BMP that declares w by h pixels: one palette
// entry and the end-of-bitmap mark.
std::vector<char> rle_declaring(int w, int h) {
    std::vector<char> b = bmp_header(64, w, h, 8, 1, 58); // BI_RLE8
    put_le(b, 34, 6, 4);
    put_le(b, 46, 1, 4);      // one colour
    put_le(b, 58, 0x0100, 2); // end of bitmap
    return b;
}

} // namespace

// A window wider than SDL opens is refused as a video mode, at start-up,
// with the program's line; the widest that SDL opens still plays.
TEST(OutsideFaults, WindowTooWideToOpenIsAFailedMode) {
    const ProcessResult wide =
        run_process({MIROVAST_BINARY, "-s", "-g", "16385x30", "-b", "3"}, DUMMY, 60000);
    EXPECT_EQ(wide.status, 1);
    EXPECT_EQ(wide.err.rfind("Couldn't set 16385x30 video mode: ", 0), 0u) << wide.err;
    const ProcessResult fits =
        run_process({MIROVAST_BINARY, "-s", "-g", "16384x30", "-b", "3"}, DUMMY, 60000);
    EXPECT_EQ(fits.status, 0) << fits.err;
}

// Output that cannot be written is reported and ends with status 1.
TEST(OutsideFaults, LostOutputIsReported) {
    struct Case {
        std::string args, redirect, message;
    };
    const Case cases[] = {
        {"-h",      ">/dev/full", "Couldn't write to standard output: No space left on device\n"},
        {"-v",      ">&-",        "Couldn't write to standard output: Bad file descriptor\n"    },
        {"-s -b 3", ">/dev/full", "Couldn't write to standard output: No space left on device\n"},
        {"-s -b 3", ">&-",        "Couldn't write to standard output: Bad file descriptor\n"    },
        {"-s -b 3", ">/dev/null", ""                                                            },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args + " " + c.redirect);
        const ProcessResult r = run_redirected(MIROVAST_BINARY, c.args, c.redirect, DUMMY);
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, c.message.empty() ? 0 : 1);
        EXPECT_EQ(r.err, c.message);
    }
}

// The close request and TERM end the game at once; output that could not be
// written is reported there too, with status 1.
TEST(OutsideFaults, LostOutputIsReportedWhenTheWindowCloses) {
    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    for (const bool term : {false, true}) {
        SCOPED_TRACE(term ? "TERM" : "close request");
        GameProcess game(x, {"/bin/sh", "-c", "exec \"$0\" -s -b 100000000 >/dev/full", MIROVAST_BINARY});
        const std::string window = find_window(x);
        ASSERT_NE(window, "");
        if (term)
            ASSERT_EQ(kill(game.pid(), SIGTERM), 0);
        else
            ASSERT_TRUE(close_window(x, window));
        ASSERT_TRUE(game.wait(10000)) << "still running";
        EXPECT_EQ(game.status(), 1);
        EXPECT_EQ(game.err(), "Couldn't write to standard output: No space left on device\n");
    }
}

// The display lost under the running game: the connection killed (a window
// manager's force-quit does that), the server gone, or the window destroyed
// by another client. The game ends at once with status 1, never spinning on
// the dead connection or aborting in Xlib; a lost window is said so (a lost
// connection is reported by Xlib itself).
TEST(OutsideFaults, LostDisplayOrWindowEndsWithStatusOne) {
    enum class Loss { CONNECTION_KILLED, SERVER_GONE, WINDOW_DESTROYED };
    struct Case {
        const char *name;
        Loss loss;
    };
    const Case cases[] = {
        {"the connection killed", Loss::CONNECTION_KILLED},
        {"the server gone",       Loss::SERVER_GONE      },
        {"the window destroyed",  Loss::WINDOW_DESTROYED },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XServer x;
        ASSERT_TRUE(x.ok()) << x.failure();
        GameProcess game(x, {game_binary(), "-s"});
        const std::string window = find_window(x);
        ASSERT_NE(window, "");
        switch (c.loss) {
        case Loss::CONNECTION_KILLED:
            ASSERT_EQ(x_tool(x, {"/usr/bin/xdotool", "windowkill", window}).status, 0);
            break;
        case Loss::SERVER_GONE:
            x.stop();
            break;
        case Loss::WINDOW_DESTROYED:
            ASSERT_EQ(x_tool(x, {"/usr/bin/xdotool", "windowclose", window}).status, 0);
            break;
        }
        ASSERT_TRUE(game.wait(10000)) << "still running without its display";
        EXPECT_EQ(game.status(), 1) << game.err();
        const std::string err = game.err();
        EXPECT_FALSE(sanitizer_reported(err)) << err;
        EXPECT_EQ(err.find("Assertion"), std::string::npos) << err;
        if (c.loss == Loss::WINDOW_DESTROYED)
            EXPECT_EQ(err.rfind("Lost the window: Bad", 0), 0u) << err;
        else
            EXPECT_EQ(err.find("Lost the window"), std::string::npos) << err;
    }
}

// An outside resize to a size whose surface SDL cannot make (23171 by 23171
// pixels of 4 bytes are more bytes than an int counts) sends the window back
// to the size it had: the game goes on there, drawn whole, and says nothing.
TEST(OutsideFaults, ResizeBeyondASurfaceKeepsTheWindowsSize) {
    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    GameProcess game(x, {game_binary(), "-s"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    ASSERT_EQ(x_tool(x, {"/usr/bin/xdotool", "windowsize", window, "23171", "23171"}).status, 0);
    int w = 0, h = 0;
    eventually([&] { return !game.running() || (window_size(x, window, w, h) && w == 480 && h == 480); });
    ASSERT_TRUE(game.running()) << game.err();
    EXPECT_EQ(w, 480);
    EXPECT_EQ(h, 480);
    // The border stands where it does in a new window, once drawn again.
    int border = 0;
    eventually([&] { return (border = screenshot(x, window).count(8, 16, 8, 479, Rgb{255, 0, 0})) == 464; });
    EXPECT_EQ(border, 464);
    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
    EXPECT_EQ(game.err(), "");
}

// With standard input and the error stream closed, /dev/null holds their
// descriptors, so the display connection cannot take one and get the
// program's messages: the game plays and quits, and a missing bitmap still
// ends it with status 1.
TEST(OutsideFaults, ClosedStandardStreamsAreHeldByDevNull) {
    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    TempDir home;
    const std::string binary = copy_game_to(home.path());
    {
        GameProcess game(x, {"/bin/sh", "-c", "exec \"$0\" -s 0<&- 2>&-", binary}, {}, home.path());
        const std::string window = find_window(x);
        ASSERT_NE(window, "");
        for (int fd : {0, 2}) {
            const std::string link = "/proc/" + std::to_string(game.pid()) + "/fd/" + std::to_string(fd);
            std::error_code ec;
            EXPECT_EQ(fs::read_symlink(link, ec).string(), "/dev/null") << "descriptor " << fd;
        }
        ASSERT_TRUE(press_key(x, window, "Escape"));
        ASSERT_TRUE(game.wait(5000));
        EXPECT_EQ(game.status(), 0);
    }
    fs::remove(fs::path(home.path()) / "bmp/level.bmp");
    const std::vector<std::string> env{"DISPLAY=" + x.display(), "SDL_AUDIODRIVER=dummy"};
    const ProcessResult missing = run_redirected(binary, "-s -b 20", "2>&-", env, home.path());
    ASSERT_FALSE(missing.timed_out) << "the game hung";
    EXPECT_EQ(missing.status, 1);
}

// A FIFO in place of a data file is not opened for reading: the file's
// load error, status 1, no wait for a writer.
TEST(OutsideFaults, FifoAsDataFileIsALoadError) {
    for (const std::string file : {"bmp/level.bmp", "sounds/pshot.wav"}) {
        SCOPED_TRACE(file);
        TempDir home;
        const std::string binary = copy_game_to(home.path());
        const fs::path path      = fs::path(home.path()) / file;
        fs::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        const ProcessResult r = run_process({binary, "-b", "3"}, DUMMY, 20000, home.path());
        ASSERT_FALSE(r.timed_out) << "the game blocked on the FIFO";
        EXPECT_EQ(r.status, 1);
        const bool image = file.rfind("bmp/", 0) == 0;
        EXPECT_EQ(r.err, image ? "Error loading image " + file + "!\n"
                               : "Fatal: Couldn't load sample " + file + ".\n");
    }
}

// Bitmaps are refused by the size they declare, before decoding: an icon
// or glyph up to BITMAP_SIDE_MAX on each side loads, a larger one, or a
// short run-length file declaring a huge image, is the file's load error.
TEST(OutsideFaults, BitmapsBeyondTheSideBoundAreRefused) {
    struct Case {
        std::string file;
        std::vector<char> bytes;
        bool loads;
    };
    const int max      = BITMAP_SIDE_MAX;
    const Case cases[] = {
        {"bmp/icon.bmp", bmp_of_size(max,     max),     true },
        {"bmp/icon.bmp", bmp_of_size(max + 1, 32),      false},
        {"bmp/icon.bmp", bmp_of_size(32,      max + 1), false},
        {"bmp/icon.bmp", bmp_of_size(2048,    2048),    false},
        {"bmp/num4.bmp", rle_declaring(20000, 20000),   false},
        {"bmp/num4.bmp", rle_declaring(32767, -32767),  false},
        {"bmp/num4.bmp", rle_declaring(16,    16),      true },
    };
    for (const Case &c : cases) {
        TempDir home;
        const std::string binary = copy_game_to(home.path());
        write_file(fs::path(home.path()) / c.file, c.bytes);
        const ProcessResult r = run_process({binary, "-s", "-b", "3"}, DUMMY, 60000, home.path());
        SCOPED_TRACE(c.file + " of " + std::to_string(c.bytes.size()) + " bytes");
        ASSERT_FALSE(r.timed_out);
        EXPECT_EQ(r.status, c.loads ? 0 : 1) << r.err;
        EXPECT_EQ(r.err, c.loads ? "" : "Error loading image " + c.file + "!\n");
    }
}

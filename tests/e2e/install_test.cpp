// The installed game: `cmake --install` of the build tree into a temporary
// DESTDIR, in the layout the tree was configured with (the two builds of the
// suite use the default layout and the games layout), then the installed
// `mirovast` started by name through PATH from a directory that holds none of
// its data, the way a player starts it from a shell. Also the installed
// desktop entry (and the window class it names, read from the running game in
// a real X server), icons, metainfo file and manual page.
#include "support/process.h"
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The configured install directories, as absolute paths.
const std::string PREFIX      = INSTALL_PREFIX;
const std::string BINDIR      = INSTALL_FULL_BINDIR;
const std::string LIBEXECDIR  = INSTALL_FULL_LIBEXECDIR;
const std::string PROGRAMDIR  = INSTALL_FULL_PROGRAMDIR;
const std::string DATADIR     = INSTALL_FULL_DATADIR;
const std::string DATAROOTDIR = INSTALL_FULL_DATAROOTDIR;
const std::string MANDIR      = INSTALL_FULL_MANDIR;
const std::string DOCDIR      = INSTALL_FULL_DOCDIR;

const std::string DESKTOP_ENTRY = DATAROOTDIR + "/applications/org.mirovast.Mirovast.desktop";
const std::string METAINFO      = DATAROOTDIR + "/metainfo/org.mirovast.Mirovast.metainfo.xml";
const std::string ICONS         = DATAROOTDIR + "/icons/hicolor/";
const std::string GAME_DATA     = DATADIR + "/mirovast/";

// Every file an install puts in place, by its absolute path, and nothing else.
std::set<std::string> expected_files() {
    std::set<std::string> files = {
        BINDIR + "/mirovast",
        PROGRAMDIR + "/mirovast",
        MANDIR + "/man6/mirovast.6",
        DOCDIR + "/LICENSE",
        DESKTOP_ENTRY,
        METAINFO,
        ICONS + "scalable/apps/mirovast.svg",
    };
    for (const char *size : {"48x48", "64x64", "128x128", "256x256"})
        files.insert(ICONS + size + "/apps/mirovast.png");
    for (int digit = 0; digit <= 9; ++digit)
        files.insert(GAME_DATA + "bmp/num" + std::to_string(digit) + ".bmp");
    for (const char *glyph : {"blank", "bomb", "level", "life", "plus", "score", "shield", "icon"})
        files.insert(GAME_DATA + "bmp/" + glyph + ".bmp");
    for (const char *sound : {"pshot", "thrust", "explode", "explode2", "bshot", "phit", "title", "newbonus",
                              "newbad", "bonusgot", "bwound", "swarmsplit"})
        files.insert(GAME_DATA + "sounds/" + sound + ".wav");
    return files;
}

// The build tree's own copy of an installed file, or "" for one the install makes.
std::string built_copy(const std::string &file) {
    if (file.rfind(GAME_DATA, 0) == 0) return file.substr(GAME_DATA.size());
    if (file.rfind(ICONS, 0) == 0) return "icons/hicolor/" + file.substr(ICONS.size());
    if (file == DOCDIR + "/LICENSE") return MIROVAST_SOURCE_DIR "/LICENSE";
    return "";
}

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The build tree's install manifest is what `make uninstall` removes, so the
// test's own install (to /usr/local under a scratch DESTDIR) must not replace
// the one a real install left there. A lock on the build tree keeps parallel
// test processes from interleaving save and restore.
class ManifestGuard {
  public:
    ManifestGuard() : manifest_(fs::path(MIROVAST_BUILD_DIR) / "install_manifest.txt") {
        lock_fd_ = open((fs::path(MIROVAST_BUILD_DIR) / "install_test.lock").c_str(),
                        O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (lock_fd_ >= 0) flock(lock_fd_, LOCK_EX);
        had_manifest_ = fs::exists(manifest_);
        if (had_manifest_) saved_ = read_file(manifest_);
    }
    ~ManifestGuard() {
        if (had_manifest_) {
            std::ofstream(manifest_, std::ios::binary | std::ios::trunc) << saved_;
        } else {
            std::error_code ignored;
            fs::remove(manifest_, ignored);
        }
        if (lock_fd_ >= 0) close(lock_fd_);
    }
    ManifestGuard(const ManifestGuard &)            = delete;
    ManifestGuard &operator=(const ManifestGuard &) = delete;

  private:
    fs::path manifest_;
    bool had_manifest_ = false;
    std::string saved_;
    int lock_fd_ = -1;
};

class Installed : public ::testing::Test {
  protected:
    // One install per test process, into a fresh scratch root.
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "mirovast-install-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root_      = pattern;
        elsewhere_ = root_ / "elsewhere";
        fs::create_directories(elsewhere_);
        ManifestGuard guard;
        install_ = new ProcessResult(run_process({CMAKE_COMMAND_PATH, "--install", MIROVAST_BUILD_DIR},
                                                 {"DESTDIR=" + root_.string()}, 60000));
    }
    static void TearDownTestSuite() {
        delete install_;
        install_ = nullptr;
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }
    void SetUp() override {
        ASSERT_FALSE(root_.empty()) << "no scratch directory";
        ASSERT_NE(install_, nullptr);
        ASSERT_EQ(0, install_->status) << install_->out << install_->err;
    }

    // Runs `mirovast <words>` as a shell would: looked up in PATH with the
    // installed bin/ first, argv[0] "mirovast", from a directory without data.
    static ProcessResult run_by_name(const std::vector<std::string> &words) {
        const char *path = std::getenv("PATH");
        std::vector<std::string> argv{"/usr/bin/env", "mirovast"};
        argv.insert(argv.end(), words.begin(), words.end());
        return run_process(argv,
                           {"PATH=" + installed(BINDIR).string() + ":" + (path ? path : "/usr/bin:/bin"),
                            "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                           20000, elsewhere_.string());
    }

    // Where an absolute install path lies under the scratch root.
    static fs::path installed(const std::string &path) { return root_ / fs::path(path).relative_path(); }

    static fs::path root_;
    static fs::path elsewhere_;
    static ProcessResult *install_;
};

fs::path Installed::root_;
fs::path Installed::elsewhere_;
ProcessResult *Installed::install_ = nullptr;

TEST_F(Installed, PutsEveryFileInItsPlaceAndNothingElse) {
    std::set<std::string> found;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root_)) {
        if (entry.is_directory()) continue;
        found.insert("/" + fs::relative(entry.path(), root_).string());
    }
    EXPECT_EQ(expected_files(), found);

    for (const std::string &program : {BINDIR + "/mirovast", PROGRAMDIR + "/mirovast"}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(0, access(installed(program).c_str(), X_OK));
    }
    // The data, the icons and the licence are the tree's own files, unchanged.
    for (const std::string &file : expected_files()) {
        const std::string built = built_copy(file);
        if (built.empty()) continue;
        SCOPED_TRACE(file);
        const std::string copy = read_file(installed(file));
        EXPECT_FALSE(copy.empty());
        EXPECT_EQ(read_file(fs::path(MIROVAST_BUILD_DIR) / built), copy);
    }
    // Each PNG is as large as its folder says.
    for (const int size : {48, 64, 128, 256}) {
        const std::string side = std::to_string(size);
        const std::string png  = read_file(installed(ICONS + side + "x" + side + "/apps/mirovast.png"));
        SCOPED_TRACE(size);
        ASSERT_GE(png.size(), 24u);
        EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n", 8), png.substr(0, 8));
        EXPECT_EQ(std::string("IHDR", 4), png.substr(12, 4));
        const std::string be = {0, 0, static_cast<char>(size >> 8), static_cast<char>(size & 255)};
        EXPECT_EQ(be + be, png.substr(16, 8));
    }
}

// The game program lies where the layout keeps a private program: GNU's
// layout (the Release build's) in libexec, Debian's games layout (the
// sanitizer build's and the package's: the command in games/, the data in
// share/games/) in lib/games/<game>, as Debian's games checklist asks.
TEST_F(Installed, KeepsTheGameProgramWhereItsLayoutAsks) {
    struct Layout {
        const char *name;
        std::string bindir, datadir, programdir;
    };
    const Layout layouts[] = {
        {"GNU",   PREFIX + "/bin",   PREFIX + "/share",       LIBEXECDIR + "/mirovast"      },
        {"games", PREFIX + "/games", PREFIX + "/share/games", PREFIX + "/lib/games/mirovast"},
    };
    for (const Layout &layout : layouts) {
        if (BINDIR != layout.bindir || DATADIR != layout.datadir) continue;
        SCOPED_TRACE(layout.name);
        EXPECT_EQ(layout.programdir, PROGRAMDIR);
        EXPECT_EQ(0, access(installed(layout.programdir + "/mirovast").c_str(), X_OK));
        return;
    }
    GTEST_SKIP() << "a layout of its own: " << BINDIR << ", " << DATADIR;
}

// The benchmark notice and report for `frames` frames, the whole of standard
// output: "\r%10d frames in %5.2f seconds, %f fps.\n" after the notice.
bool is_benchmark_output(const std::string &out, int frames) {
    const std::string notice = "Running in benchmark mode (" + std::to_string(frames) + " frames)\n";
    if (out.rfind(notice, 0) != 0) return false;
    std::string report = out.substr(notice.size());
    std::string count  = std::to_string(frames) + " frames in ";
    count.insert(0, count.size() < 10 + 11 ? 10 + 11 - count.size() : 0, ' ');
    const std::string fps = " fps.\n";
    return report.rfind("\r" + count, 0) == 0 && report.find(" seconds, ") != std::string::npos &&
           report.size() > fps.size() && report.compare(report.size() - fps.size(), fps.size(), fps) == 0 &&
           report.find('\n') == report.size() - 1;
}

// The game finds its data although neither the working directory nor the
// program name (no slash, so no program directory) leads to it, and its
// messages name the program as typed.
TEST_F(Installed, RunsByNameFromAnyDirectory) {
    struct Case {
        std::vector<std::string> words;
        int status;
        std::string out; // standard output, or how it starts; for a benchmark, the notice and report
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"-b", "50", "-s"}, 0, "BENCHMARK 50",                                    ""                                                                        },
 // With sound on (the dummy audio device), every sample is found too.
        {{"-b", "50"},       0, "BENCHMARK 50",                                    ""                                                                        },
        {{"-h"},             0, "Usage: mirovast [options]\n\n  -f, --fullscreen", ""                                                                        },
        {{"--bogus"},        1, "",                                                "Unrecognized option: --bogus.\nRun 'mirovast -h' for more information.\n"},
        {{"-g", "10x10"},    2, "",                                                "mirovast: Too small window. Minimum size is 30x30.\n"                    },
    };
    for (const Case &c : cases) {
        std::string shown = "mirovast";
        for (const std::string &w : c.words)
            shown += " " + w;
        SCOPED_TRACE(shown);
        const ProcessResult r = run_by_name(c.words);
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(c.status, r.status);
        if (c.out == "BENCHMARK 50") {
            EXPECT_TRUE(is_benchmark_output(r.out, 50)) << r.out;
        } else if (c.out.empty()) {
            EXPECT_EQ("", r.out);
        } else {
            EXPECT_EQ(c.out, r.out.substr(0, c.out.size()));
        }
        EXPECT_EQ(c.err, r.err);
    }
    // Started by its full path, the argument vector still reaches the game unchanged.
    const std::string full = installed(BINDIR + "/mirovast").string();
    const ProcessResult r  = run_process({full, "-h"}, {}, 20000, elsewhere_.string());
    EXPECT_EQ(0, r.status);
    const std::string usage = "Usage: " + full + " [options]\n";
    EXPECT_EQ(usage, r.out.substr(0, usage.size()));
}

// A launcher without its installation around it says so in one line and ends
// as a command that cannot be run does.
TEST_F(Installed, LauncherWithoutTheGameFailsInOneLine) {
    const fs::path lonely = root_ / "lonely/bin";
    fs::create_directories(lonely);
    fs::copy_file(installed(BINDIR + "/mirovast"), lonely / "mirovast");
    const ProcessResult r =
        run_process({(lonely / "mirovast").string(), "-h"}, {}, 20000, elsewhere_.string());
    EXPECT_EQ(127, r.status);
    EXPECT_EQ("", r.out);
    ASSERT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(0u, r.err.find((lonely / "mirovast").string() + ": cannot ")) << r.err;
    fs::remove_all(root_ / "lonely");
}

TEST_F(Installed, DesktopEntryIsValidAndNamesTheInstalledFiles) {
    const fs::path entry  = installed(DESKTOP_ENTRY);
    const ProcessResult r = run_process({"/usr/bin/desktop-file-validate", entry.string()});
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", r.out + r.err);

    const std::string text = read_file(entry);
    for (const char *line : {"Type=Application\n", "Name=Mirovast\n", "Exec=mirovast\n", "Icon=mirovast\n",
                             "Terminal=false\n", "Categories=Game;ArcadeGame;\n"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(std::string::npos, text.find(line));
    }
    // Exec and Icon name what the install put on PATH and in the icon theme.
    EXPECT_TRUE(fs::exists(installed(BINDIR + "/mirovast")));
    EXPECT_TRUE(fs::exists(installed(ICONS + "scalable/apps/mirovast.svg")));
}

// A window manager ties the running game's window to its menu entry by the
// window's class: StartupWMClass must be both names of WM_CLASS of the game
// that the installed command starts.
TEST_F(Installed, DesktopEntryNamesTheWindowClassOfTheRunningGame) {
    const std::string text = read_file(installed(DESKTOP_ENTRY));
    const std::string key  = "\nStartupWMClass=";
    const std::size_t at   = text.find(key);
    ASSERT_NE(std::string::npos, at) << text;
    const std::size_t from     = at + key.size();
    const std::string wm_class = text.substr(from, text.find('\n', from) - from);
    ASSERT_NE("", wm_class);

    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    // Without SDL_VIDEO_X11_WMCLASS, SDL names the class after the program file.
    GameProcess game(x, {"mirovast", "-s"}, {"SDL_VIDEO_X11_WMCLASS"}, elsewhere_.string(),
                     installed(BINDIR + "/mirovast").string());
    const std::string window = find_window(x);
    ASSERT_NE("", window) << game.err();
    std::string instance, name;
    ASSERT_TRUE(window_class(x, window, instance, name));
    EXPECT_EQ(wm_class, instance);
    EXPECT_EQ(wm_class, name);

    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(10000));
    EXPECT_EQ(0, game.status());
    EXPECT_EQ("", game.err());
}

// The metainfo file passes the validator and names the desktop entry and the licence.
TEST_F(Installed, MetainfoIsValidAndNamesTheDesktopEntry) {
    const fs::path file   = installed(METAINFO);
    const ProcessResult r = run_process({"/usr/bin/appstreamcli", "validate", "--no-net", file.string()});
    EXPECT_EQ(0, r.status) << r.out << r.err;
    const std::string text = read_file(file);
    for (const std::string &part :
         {std::string("<id>org.mirovast.Mirovast</id>"),
          std::string("<project_license>MIT</project_license>"),
          "<launchable type=\"desktop-id\">" + fs::path(DESKTOP_ENTRY).filename().string() + "</launchable>",
          std::string("<content_rating type=\"oars-1.1\">"), std::string("<screenshot type=\"default\">")}) {
        SCOPED_TRACE(part);
        EXPECT_NE(std::string::npos, text.find(part));
    }
}

// The manual page renders without a warning and documents every option and
// key the game's own help lists.
TEST_F(Installed, ManualPageRendersAndCoversTheHelp) {
    const std::string page = installed(MANDIR + "/man6/mirovast.6").string();
    const ProcessResult rendered =
        run_process({"/usr/bin/groff", "-man", "-ww", "-Tutf8", "-P-cbou", page}, {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(0, rendered.status);
    EXPECT_EQ("", rendered.err);
    const ProcessResult man = run_process({"/usr/bin/man", "-l", page}, {"MANWIDTH=80", "LC_ALL=C.UTF-8"});
    EXPECT_EQ(0, man.status);
    EXPECT_EQ("", man.err);
    EXPECT_NE(std::string::npos, man.out.find("mirovast - arcade shooter"));

    const std::string &text = rendered.out;
    for (const char *section :
         {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "EXIT STATUS", "FILES", "COPYRIGHT"}) {
        SCOPED_TRACE(section);
        EXPECT_NE(std::string::npos, text.find(std::string("\n") + section + "\n"));
    }
    // FILES names the paths of this install, whatever its layout.
    const std::string files = text.substr(text.find("\nFILES\n"));
    for (const std::string &path : {GAME_DATA + "bmp/", GAME_DATA + "sounds/", BINDIR + "/mirovast",
                                    PROGRAMDIR + "/mirovast", DOCDIR + "/LICENSE"}) {
        SCOPED_TRACE(path);
        // The whole path as a word: after a space, before the line's end or a full stop.
        const std::size_t at = files.find(" " + path);
        ASSERT_NE(std::string::npos, at) << files;
        const char after = files[at + 1 + path.size()];
        EXPECT_TRUE(after == '\n' || after == '.') << files;
    }

    const ProcessResult help = run_by_name({"-h"});
    ASSERT_EQ(0, help.status);
    std::istringstream lines(help.out);
    std::string line;
    int options = 0;
    int keys    = 0;
    // "  -x, --long ..." for an option; a key line has its key in columns 2 to 35.
    while (std::getline(lines, line)) {
        if (line.rfind("  -", 0) == 0 && line.size() > 8 && line.compare(4, 4, ", --") == 0) {
            ++options;
            const std::string forms = line.substr(2, line.find(' ', 8) - 2);
            EXPECT_NE(std::string::npos, text.find(forms)) << line;
        } else if (line.size() > 36 && line.compare(0, 2, "  ") == 0 && line[2] != ' ' && line[2] != '-') {
            ++keys;
            const std::string key = line.substr(2, line.find_last_not_of(' ', 35) - 1);
            EXPECT_NE(std::string::npos, text.find(key)) << line;
        }
    }
    EXPECT_EQ(12, options);
    EXPECT_EQ(8, keys);
    for (const char *extra : {"Alt+Return", "Backspace", "Ctrl+g", "Ctrl+z"})
        EXPECT_NE(std::string::npos, text.find(extra)) << extra;
}

} // namespace

// Where the game finds its images and samples: the current directory, the
// ".\" prefix, and the directory it was started from; and what it says when
// an image or a sample is missing or cannot be read. The binary and its data
// are copied into private directories, and the game is started from another
// working directory, in a real window.
#include "support/xserver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each case arranges two fresh directories: home, where the binary lives,
// and work, the working directory it is started from.
struct Layout {
    fs::path home;
    fs::path work;
    // Passed as argv[0] apart from the file that is run, so a case can give the game a name that
    // leads to no directory, or to a relative one, and still start it.
    std::string argv0;  // what the program is started as (default: home/mirovast)
    // A relative path here is taken from work, because that is the directory the process is
    // started in.
    std::string binary; // the file run
};

// Leaves a file that exists and opens but starts with neither a BMP nor a WAV signature, so
// loading fails on the content and not on a missing name.
void spoil(const fs::path &file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << "this is not the file you are looking for\n";
}

// Copies the build tree's data directories to dir.
void copy_data(const fs::path &dir, const std::string &prefix = "") {
    const fs::path build(game_build_dir());
    // The prefix is joined to the name before the path is built. With ".\" the result is a single
    // directory called ".\bmp", since a backslash is an ordinary character in a POSIX file name.
    // Existing files are not overwritten: copying twice to the same place would throw.
    fs::copy(build / "bmp", dir / (prefix + "bmp"), fs::copy_options::recursive);
    fs::copy(build / "sounds", dir / (prefix + "sounds"), fs::copy_options::recursive);
}

// One row of the table: how to set up the directories, and what the run must then return and
// print.
struct DataCase {
    const char *name;
    std::vector<std::string> options;
    // Runs once the binary is in home and argv0 is set. It takes the layout by reference, so it
    // can change the start name and the file run as well as the data.
    std::function<void(Layout &)> arrange;
    // Expected exit status; it also selects which check is made on standard output.
    int status;
    std::string err; // the whole error stream
};

const std::string RAN = ""; // a run that loads everything writes nothing on the error stream

TEST(E2eDataFiles, FoundInSearchOrderOrReportedByName) {
    const DataCase cases[] = {
        {"everything beside the program",                                         {}, [](Layout &l) { copy_data(l.home); },        0, RAN},
        {"everything in the working directory",                                   {}, [](Layout &l) { copy_data(l.work); },        0, RAN},
        {"everything behind the .\\ prefix",                                      {}, [](Layout &l) { copy_data(l.work, ".\\"); }, 0, RAN},
        {"a spoilt copy in the working directory, a good one beside the program",
         {},
         [](Layout &l) {
             copy_data(l.home);
             copy_data(l.work);
             // One image and one sample are spoilt only in work. Status 0 with an empty error
             // stream then shows that a copy that fails to load does not end the search, and the
             // one in home is used.
             spoil(l.work / "bmp/num3.bmp");
             spoil(l.work / "sounds/phit.wav");
         },                                                                                                                        0,
         RAN                                                                                                                             },
        {"started by a relative path",
         {},
         [](Layout &l) {
             fs::create_directories(l.work / "games/bin");
             // Must come before the assignment below, while l.binary still names the copy in home.
             fs::copy_file(l.binary, l.work / "games/bin/mirovast");
             copy_data(l.work / "games/bin");
             l.argv0 = l.binary = "games/bin/mirovast";
         },                                                                                                                        0,
         RAN                                                                                                                             },
        {"started by a name with no slash: nothing beside it is looked at",
         {},
         [](Layout &l) {
             copy_data(l.home);
             // Only the name changes; binary keeps its full path, so the program still starts. The
             // data lies in home, yet the first image is reported as not found.
             l.argv0 = "mirovast";
         },                                                                                                                        1,
         "Error loading image bmp/num0.bmp!\n"                                                                                           },
        {"an image missing",
         {},
         [](Layout &l) {
             copy_data(l.home);
             // All other files stay in place, so the message has to name exactly this one.
             fs::remove(l.home / "bmp/level.bmp");
         },                                                                                                                        1,
         "Error loading image bmp/level.bmp!\n"                                                                                          },
        {"an image missing, sound off",
         {"-s"},
         [](Layout &l) {
             copy_data(l.home);
             // Turning sound off does not excuse a missing image.
             fs::remove(l.home / "bmp/icon.bmp");
         },                                                                                                                        1,
         "Error loading image bmp/icon.bmp!\n"                                                                                           },
        {"an image spoilt",
         {},
         [](Layout &l) {
             copy_data(l.home);
             // An unreadable image gives the same message as a missing one.
             spoil(l.home / "bmp/num5.bmp");
         },                                                                                                                        1,
         "Error loading image bmp/num5.bmp!\n"                                                                                           },
        {"a sample missing",
         {},
         [](Layout &l) {
             copy_data(l.home);
             fs::remove(l.home / "sounds/bshot.wav");
         },                                                                                                                        1,
         "Fatal: Couldn't load sample sounds/bshot.wav.\n"                                                                               },
        {"a sample spoilt",
         {},
         [](Layout &l) {
             copy_data(l.home);
             spoil(l.home / "sounds/swarmsplit.wav");
         },                                                                                                                        1,
         "Fatal: Couldn't load sample sounds/swarmsplit.wav.\n"                                                                          },
        {"no samples at all, sound off",
         {"-s"},
         [](Layout &l) {
             copy_data(l.home);
             // With -s the samples are not needed, so the run succeeds without their directory.
             fs::remove_all(l.home / "sounds");
         },                                                                                                                        0,
         RAN                                                                                                                             },
    };

    XServer x;
    ASSERT_TRUE(x.ok()) << x.failure();
    for (const DataCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home, work;
        Layout layout{home.path(), work.path(), "", copy_game_to(home.path(), false)};
        // The default has to be set before arrange runs, or it would undo a case's own argv0.
        layout.argv0 = layout.binary;
        c.arrange(layout);

        // Three benchmark frames let a successful run end without any key press.
        std::vector<std::string> argv{layout.argv0, "-b", "3"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        GameProcess game(x, argv, {}, work.path(), layout.binary);
        // Fatal on timeout, because the status and output checked below mean something only once
        // the process has ended.
        ASSERT_TRUE(game.wait(20000));
        EXPECT_EQ(game.status(), c.status);
        EXPECT_EQ(game.err(), c.err);
        // The frame count is right-aligned in ten columns, so 3 follows nine spaces. A failed load
        // must leave the opening notice as the whole output, with no report after it.
        if (c.status == 0)
            EXPECT_NE(game.out().find("         3 frames in"), std::string::npos) << game.out();
        else
            EXPECT_EQ(game.out(), "Running in benchmark mode (3 frames)\n");
    }
}

} // namespace

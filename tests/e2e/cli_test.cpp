// The command line through the built executable, typed as "./mirovast ..." in
// its build directory: output streams and exit status, byte for byte. Only
// command lines that end before the window opens are run here.
#include "game/version.h"
#include "support/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The program name as typed, which every message quotes.
const std::string PROGRAM = "./mirovast";

// Runs ./mirovast with the given words from the directory it was built in.
ProcessResult run_game(const std::vector<std::string> &words) {
    // Only the directory of this path is used; the file name comes from PROGRAM. The executable
    // must therefore be called mirovast and lie in that directory, or the relative name in argv
    // finds nothing.
    const std::filesystem::path binary(MIROVAST_BINARY);
    // The first word becomes argv[0], so the expected messages can quote PROGRAM exactly. The
    // case's words follow unchanged, empty ones included.
    std::vector<std::string> argv{PROGRAM};
    argv.insert(argv.end(), words.begin(), words.end());
    // The empty braces stand where the benchmark level test passes its environment variable: these
    // runs add none.
    return run_process(argv, {}, 20000, binary.parent_path().string());
}

// Labels a failing case with its command line. The quotes make an empty word visible: "-g" and ""
// give ./mirovast '-g' ''. A word over 40 bytes is cut and marked with dots, since some cases pass
// words of 100000 letters.
std::string shown(const std::vector<std::string> &words) {
    std::string out = PROGRAM;
    for (const std::string &w : words)
        out += " '" + w.substr(0, 40) + (w.size() > 40 ? "...'" : "'");
    return out;
}

// -h: the header, the option list in its columns, then the key help.
const std::string USAGE = "Usage: ./mirovast [options]\n"
                          "\n"
                          "  -f, --fullscreen                  Start in fullscreen mode.\n"
                          "  -g, --geometry ARG                Open a window of the specified size. ARG\n"
                          "                                    is specified as WIDTHxHEIGHT.\n"
                          "  -b, --benchmark ARG               Run in benchmark mode. Display ARG frames\n"
                          "                                    without delay and quit.\n"
                          "  -s, --nosound                     Don't initialize the sound.\n"
                          "  -l, --list-joysticks              Exit after listing all the joysticks.\n"
                          "  -n, --joynr ARG                   The index of the joystick to use. All\n"
                          "                                    available joysticks are listed\n"
                          "                                    Mirovast starts.\n"
                          "  -j, --joystick ARG                Force the use of this joystick device. If\n"
                          "                                    valid, it will become joystick 0.\n"
                          "  -0, --fire ARG                    Button for firing main guns. Default = 0.\n"
                          "  -1, --shields ARG                 Button for enabling shields. Default=1.\n"
                          "  -2, --bomb ARG                    Button for firing smartbomb. Default=2.\n"
                          "  -h, --help                        Print usage information and exit.\n"
                          "  -v, --version                     Print version number and exit.\n"
                          "\n"
                          "Ship control keys:\n"
                          "  Cursor Left/Right                 Spin the ship left or right.\n"
                          "  Cursor Up/Down                    Forward or reverse thrust.\n"
                          "  Space                             Fire guns.\n"
                          "  Tab                               Use shields.\n"
                          "  s                                 Use smartbomb (kill all enemy ships).\n"
                          "\n"
                          "Other keys:\n"
                          "  Esc or q                          Quit the game.\n"
                          "  Pause                             Pause / unpause the game.\n"
                          "  F1                                Start a new game.\n";

// Adjacent literals are joined at compile time, so MIROVAST_VERSION has to be a string literal.
// Taking it from the header lets the version change without an edit here.
const std::string BANNER = "Mirovast " MIROVAST_VERSION " by the Mirovast developers.\n"
                           "\n"
                           "Derived from the vector arcade games of an earlier era,\n"
                           "with thanks to everyone who made them and kept them playing.\n";

// Expected on stderr once for each joystick option read, so two such options give it twice. It
// comes before the message of a later bad option.
const std::string JOYSTICK_NOTICE = "*** setenv() function missing. To change the device\n"
                                    "*** set the environment variable SDL_JOYSTICK_DEVICE\n"
                                    "*** to the path to your joystick.\n";

// The text is the part the program quotes back, which is not always the typed word. A short option
// is named by its letter alone, so "-fz" gives "-z", while a long one is quoted whole, with its
// value: "--zzz=1".
std::string unrecognized(const std::string &text) {
    return "Unrecognized option: " + text + ".\nRun './mirovast -h' for more information.\n";
}
// Unlike the unrecognized message, this one has no full stop after the option. The rejected value
// is left out too: "-bx" is reported as "-b".
std::string missing(const std::string &text) {
    return "Missing argument for option: " + text + "\nRun './mirovast -h' for more information.\n";
}
// This message and the next start with the program name and carry no second line pointing to -h.
std::string ambiguous(const std::string &text) {
    return "./mirovast: Ambiguous option: " + text + "\n";
}
// A long option is quoted with its prefix and value, as in "--without-joynr=2". A short one loses
// its attached value: "-b4294967296" is reported as "-b".
std::string invalid(const std::string &text) {
    return "./mirovast: Invalid argument for option: " + text + "\n";
}

// Both geometry errors exit with status 2, where the other option errors exit with 1.
const std::string BAD_GEOMETRY = "./mirovast: Invalid geometry specification. Should be WIDTHxHEIGHT.\n";
// The limit is inclusive and applies to each side: 30x30 passes, while 29x400 and 400x29 are
// refused.
const std::string SMALL_WINDOW = "./mirovast: Too small window. Minimum size is 30x30.\n";

// The tables fill this by position, so the order of the fields must stay as it is.
struct CliCase {
    // The words after the program name, which run_game puts in front.
    std::vector<std::string> words;
    int status;
    std::string out;
    std::string err;
};

// Each case gets a new process, so nothing carries over from one row to the next. The checks are
// EXPECT and not ASSERT so that one wrong row doesn't hide the rows after it.
void expect_runs(const std::vector<CliCase> &cases) {
    for (const CliCase &c : cases) {
        // The checks below sit on the same lines for every row, so this trace is what tells which
        // command line failed.
        SCOPED_TRACE(shown(c.words));
        const ProcessResult r = run_game(c.words);
        // A run that hangs shows up here by name, not merely as a wrong status or cut output.
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(c.status, r.status);
        EXPECT_EQ(c.out, r.out);
        EXPECT_EQ(c.err, r.err);
    }
}

// Options take effect in the order read, and the first -h or -v ends the process: "-vh" prints the
// banner, and the -z after -h is not reported. Long names match in either case and may be
// shortened, so "--HE" is enough for help.
TEST(CommandLine, HelpAndVersion) {
    expect_runs({
        {{"-h"},                                0, USAGE,  ""},
        {{"--help"},                            0, USAGE,  ""},
        {{"--HE"},                              0, USAGE,  ""},
        {{"-h", "-z"},                          0, USAGE,  ""},
        {{"-vh"},                               0, BANNER, ""},
        {{"-v"},                                0, BANNER, ""},
        {{"--version"},                         0, BANNER, ""},
        {{"--version=3"},                       0, BANNER, ""},
        {{"-fs", "--disable-fullscreen", "-v"}, 0, BANNER, ""},
        {{"-v", "--"},                          0, BANNER, ""},
    });
}

// A shortened name must fit one option: "--joy" fits both joystick and joynr, "--f" both
// fullscreen and fire, and the empty names in "--=5" and "--enable-" fit them all. -b takes only
// something like a number, so "x" counts as no argument. A separate "-5" is also refused, although
// the benchmark tests accept "--benchmark=-5".
TEST(CommandLine, ParseErrors) {
    expect_runs({
        {{"-z"},                 1, "", unrecognized("-z")           },
        {{"-fz"},                1, "", unrecognized("-z")           },
        {{"--zzz=1"},            1, "", unrecognized("--zzz=1")      },
        {{"--fullscreenx"},      1, "", unrecognized("--fullscreenx")},
        {{"--joy"},              1, "", ambiguous("--joy")           },
        {{"--f"},                1, "", ambiguous("--f")             },
        {{"--=5"},               1, "", ambiguous("--=5")            },
        {{"--enable-"},          1, "", ambiguous("--enable-")       },
        {{"-b"},                 1, "", missing("-b")                },
        {{"-bx"},                1, "", missing("-b")                },
        {{"-fb", "x"},           1, "", missing("-b")                },
        {{"--benchmark", "-5"},  1, "", missing("--benchmark")       },
        {{"--joystick"},         1, "", missing("--joystick")        },
        {{"-g", "-f"},           1, "", missing("-g")                },
        {{"--enable-benchmark"}, 1, "", invalid("--enable-benchmark")},
        {{"--without-joynr=2"},  1, "", invalid("--without-joynr=2") },
 // The first error ends the process: a later -h is never reached.
        {{"-z", "-h"},           1, "", unrecognized("-z")           },
        {{"-fz", "-v"},          1, "", unrecognized("-z")           },
    });
}

// The accepted sizes are followed by -v, which ends the run before a window opens. Text after the
// second number is ignored, as in 640x480x8, but the separator must be a small x. A negative side
// is read as a number and so is too small, not malformed. An empty word or a lone dash counts as
// an argument given, hence a bad geometry and not a missing argument.
TEST(CommandLine, Geometry) {
    expect_runs({
        {{"-g", "640x480", "-v"},      0, BANNER, ""          },
        {{"-g", "30x30", "-v"},        0, BANNER, ""          },
        {{"-g", "640x480x8", "-v"},    0, BANNER, ""          },
        {{"--geometry=800x600", "-v"}, 0, BANNER, ""          },
        {{"-g", "29x400"},             2, "",     SMALL_WINDOW},
        {{"-g", "400x29"},             2, "",     SMALL_WINDOW},
        {{"-g-40x400"},                2, "",     SMALL_WINDOW},
        {{"-g", "640"},                2, "",     BAD_GEOMETRY},
        {{"-g", "640X480"},            2, "",     BAD_GEOMETRY},
        {{"-g", "x480"},               2, "",     BAD_GEOMETRY},
        {{"-g", ""},                   2, "",     BAD_GEOMETRY},
        {{"-g", "-"},                  2, "",     BAD_GEOMETRY},
        {{"--without-geometry"},       2, "",     BAD_GEOMETRY},
 // An unusable size ends the process before later options are read.
        {{"-g", "29x400", "-h"},       2, "",     SMALL_WINDOW},
        {{"-g", "640", "-z"},          2, "",     BAD_GEOMETRY},
    });
}

// A number an int cannot hold is an invalid argument, after -b's notice; a
// window side beyond int is an invalid size. What an int holds keeps atoi's
// reading.
TEST(CommandLine, NumbersBeyondInt) {
    // 2147483648 and -2147483649 lie one step outside a 32-bit int. 4294967326 is 2^32 + 30: cut
    // to 32 bits it would become 30, an allowed side, so that row fails if the number is wrapped
    // instead of refused. Likewise 4294967296 would wrap to 0.
    expect_runs({
        {{"-b", "2147483648"},      1, "Running in benchmark mode (2147483648 frames)\n", invalid("-b")},
        {{"-b4294967296"},          1, "Running in benchmark mode (4294967296 frames)\n", invalid("-b")},
        {{"-n-2147483649"},         1, "",                                                invalid("-n")},
        {{"-0", "99999999999"},     1, "",                                                invalid("-0")},
        {{"-g", "4294967326x480"},  2, "",                                                BAD_GEOMETRY },
        {{"-g", "640x99999999999"}, 2, "",                                                BAD_GEOMETRY },
    });
    // Leading zeros don't make a number too large: the value here is 5, and the notice repeats the
    // digits as typed.
    expect_runs({
        {{"-b", "00000000005", "-v"}, 0, "Running in benchmark mode (00000000005 frames)\n" + BANNER, ""},
        {{"--without-nosound", "-v"}, 0, BANNER,                                                      ""},
    });
}

// The benchmark notice goes to stdout and the joystick notice to stderr, each as its option is
// read, so they stay even when a later option fails. The count is echoed as text: "0042" keeps its
// zeros and an empty value leaves a blank. The two streams are compared separately, so their order
// relative to each other isn't tested.
TEST(CommandLine, Notices) {
    expect_runs({
        {{"-b", "500", "-v"},                        0, "Running in benchmark mode (500 frames)\n" + BANNER, ""                                  },
        {{"-b500", "-h"},                            0, "Running in benchmark mode (500 frames)\n" + USAGE,  ""                                  },
        {{"--benchmark=", "-v"},                     0, "Running in benchmark mode ( frames)\n" + BANNER,    ""                                  },
        {{"--bench", "0042", "-z"},                  1, "Running in benchmark mode (0042 frames)\n",         unrecognized("-z")                  },
        {{"-j", "/dev/input/js0", "-v"},             0, BANNER,                                              JOYSTICK_NOTICE                     },
        {{"--joys=/dev/input/js1", "-j", "x", "-v"}, 0, BANNER,                                              JOYSTICK_NOTICE + JOYSTICK_NOTICE   },
        {{"-j", "/dev/input/js0", "-z"},             1, "",                                                  JOYSTICK_NOTICE + unrecognized("-z")},
    });
}

TEST(CommandLine, BadInput) {
    // Plain words are passed over, however many there are, and the -v behind them must still be
    // reached.
    std::vector<std::string> many(5000, "word");
    many.push_back("-v");
    // Short options are read byte by byte, so for "-f" followed by a two-byte letter the message
    // quotes just the first byte, 0xc3. Long names are quoted whole. The long words stay below the
    // 128 KiB that Linux allows for a single argument on common systems.
    expect_runs({
        {{"", "-", "=", "x=y", "-v"},            0,      BANNER,                                 ""                                    },
        {{"--="},                                1,      "",                                     ambiguous("--=")                      },
        {{"-="},                                 1,      "",                                     unrecognized("-=")                    },
        {{"-\xff"},                              1,      "",                                     unrecognized("-\xff")                 },
        {{"-f\xc3\xa9"},                         1,      "",                                     unrecognized("-\xc3")                 },
        {{"--\xc3\xa9t\xc3\xa9"},                1,      "",                                     unrecognized("--\xc3\xa9t\xc3\xa9")   },
        {{"-" + std::string(100000, 'f') + "v"}, 0,      BANNER,                                 ""                                    },
        {{"--" + std::string(100000, 'x')},      1,      "",                                     unrecognized("--" + std::string(100000, 'x'))},
        {{"-j", "/" + std::string(100000, 'j'), "-v"},                                      0, BANNER, JOYSTICK_NOTICE                                },
        {many,                                      0,                                         BANNER,                                         ""},
    });
}

// The benchmark build starts its games at the level MIROVAST_BENCH_LEVEL
// names and refuses anything else with its line; the player's program reads
// no environment, so the same variable changes nothing there.
TEST(CommandLine, BenchmarkLevelOnlyInTheBenchmarkBuild) {
    // Both programs are started from this directory, so the player's build has to lie beside the
    // fixed-seed one.
    const std::filesystem::path fixed_seed(MIROVAST_FIXED_SEED_BINARY);
    // -v ends an accepted run at once, without a window. An empty level still sets the variable,
    // to an empty value, which is not the same as leaving it unset.
    const auto run = [&](const std::string &program, const std::string &level) {
        return run_process({"./" + program, "-v"}, {"MIROVAST_BENCH_LEVEL=" + level}, 20000,
                           fixed_seed.parent_path().string());
    };
    // Both ends of the range, 1 and 1000, are accepted, and so is an empty value.
    for (const std::string level : {"30", "1", "1000", ""}) {
        const ProcessResult r = run("mirovast_fixed_seed", level);
        EXPECT_EQ(r.status, 0) << level;
        EXPECT_EQ(r.out, BANNER) << level;
    }
    // 0 and 1001 lie just outside the range. "30x" and " 30" need a check of the whole text,
    // because atoi would read both as 30.
    for (const std::string level : {"0", "1001", "-3", "abc", "30x", " 30"}) {
        const ProcessResult r = run("mirovast_fixed_seed", level);
        EXPECT_EQ(r.status, 1) << level;
        // Empty output despite -v shows that the level is checked before the version is printed.
        EXPECT_EQ(r.out, "") << level;
        EXPECT_EQ(r.err, "MIROVAST_BENCH_LEVEL must be a level from 1 to 1000, not \"" + level + "\"\n");
        // The same value goes to the player's program as a control: it must still print the banner
        // and exit with 0.
        const ProcessResult player = run("mirovast", level);
        EXPECT_EQ(player.status, 0) << level;
        EXPECT_EQ(player.out, BANNER) << level;
    }
}

} // namespace

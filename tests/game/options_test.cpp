// The program's options in-process: the values parse_options leaves, the
// callback's answers, option_error's wording, and the cases that end the
// process (death tests, with standard output sent to a file).
#include "game/options.h"
#include "game/version.h"
#include "support/argv_words.h"
#include "support/captured_output.h"
#include "support/memory_cap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds the command line that a failing case shows in its trace. The quotes make empty words and
// spaces visible: the words "-g" and "" become prog '-g' ''.
std::string joined(const std::vector<std::string> &words) {
    std::string out = "prog";
    for (const std::string &w : words)
        out += " '" + w + "'";
    return out;
}

// Reads a whole file ("" when it is missing).
std::string file_text(const std::string &path) {
    // Binary mode keeps the bytes as the child process wrote them, so the comparison is exact. A
    // missing file and an empty one both give "", so a case that expects no output does not tell
    // the two apart.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The option values, in their declaration order.
struct Values {
    // The order matters: current_values, DEFAULTS and the rows of accept_cases all fill this
    // aggregate by position, and since the members share one type the compiler would not notice a
    // swap. The joystick_index_given flag is left out and has its own test.
    std::int32_t fullscreen, benchmark_frames, no_sound, geometry_width, geometry_height, joystick_index,
        fire_button, shields_button, bomb_button, list_joysticks;
    bool operator==(const Values &) const = default;
};

Values current_values() {
    return {options.fullscreen,      options.benchmark_frames, options.no_sound,    options.geometry_width,
            options.geometry_height, options.joystick_index,   options.fire_button, options.shields_button,
            options.bomb_button,     options.list_joysticks};
}

// GoogleTest finds this operator through the type's namespace and prints both sides with it when a
// comparison of Values fails.
std::ostream &operator<<(std::ostream &os, const Values &v) {
    return os << "{f=" << v.fullscreen << " b=" << v.benchmark_frames << " s=" << v.no_sound
              << " g=" << v.geometry_width << "x" << v.geometry_height << " n=" << v.joystick_index
              << " buttons=" << v.fire_button << "," << v.shields_button << "," << v.bomb_button
              << " l=" << v.list_joysticks << "}";
}

// Only the shields and bomb buttons start at something other than zero, 1 and 2, so that with fire
// at 0 the three buttons differ from the start.
constexpr Values DEFAULTS = {0, 0, 0, 0, 0, 0, 0, 1, 2, 0};

// Sets every value to something no parse leaves, to show that parsing resets them.
void scramble_values() {
    // Without this, a parse that forgot to reset a value would still pass whenever the case before
    // it had left the expected number there. No expected row contains 77, so a leftover shows up
    // as a mismatch.
    options.fullscreen = options.benchmark_frames = options.no_sound = options.geometry_width =
        options.geometry_height                                      = 77;
    options.joystick_index = options.fire_button = options.shields_button = options.bomb_button =
        options.list_joysticks                                            = 77;
}

const std::string JOYSTICK_NOTICE = "*** setenv() function missing. To change the device\n"
                                    "*** set the environment variable SDL_JOYSTICK_DEVICE\n"
                                    "*** to the path to your joystick.\n";

// One command line that parse_options returns from, with the values and the exact text it leaves
// on both streams. The program name is not among the words. Rows worth knowing: in "-fsl" one word
// sets three flags; "-b5abc" stores 5 but echoes the argument as typed; an empty argument gives
// one more than the default, so "--benchmark=" leaves 1 and "--bomb=" leaves 3; words after "--"
// are not read as options.
struct AcceptCase {
    std::vector<std::string> words;
    Values values;
    std::string out;
    std::string err;
};

// clang-format off
const AcceptCase accept_cases[] = {
    {{},                                 DEFAULTS,                                    "", ""},
    {{"a", "-", "--", "-f", "-h"},       DEFAULTS,                                    "", ""},
    {{"-f"},                             {1, 0,   0, 0,   0,   0, 0, 1, 2, 0},        "", ""},
    {{"--FULL"},                         {1, 0,   0, 0,   0,   0, 0, 1, 2, 0},        "", ""},
    {{"--disable-fullscreen"},           {1, 0,   0, 0,   0,   0, 0, 1, 2, 0},        "", ""},
    {{"-fsl"},                           {1, 0,   1, 0,   0,   0, 0, 1, 2, 1},        "", ""},
    {{"--nosound", "--l-j"},             {0, 0,   1, 0,   0,   0, 0, 1, 2, 1},        "", ""},
    {{"-g", "640x480"},                  {0, 0,   0, 640, 480, 0, 0, 1, 2, 0},        "", ""},
    {{"-g30x30"},                        {0, 0,   0, 30,  30,  0, 0, 1, 2, 0},        "", ""},
    {{"-g", "640x480x8"},                {0, 0,   0, 640, 480, 0, 0, 1, 2, 0},        "", ""},
    {{"--geometry=800x600"},             {0, 0,   0, 800, 600, 0, 0, 1, 2, 0},        "", ""},
    {{"-b", "500"},                      {0, 500, 0, 0,   0,   0, 0, 1, 2, 0},        "Running in benchmark mode (500 frames)\n", ""},
    {{"-b500", "-b", "7"},               {0, 7,   0, 0,   0,   0, 0, 1, 2, 0},        "Running in benchmark mode (500 frames)\n"
                                                                                      "Running in benchmark mode (7 frames)\n", ""},
    {{"--bench=0042"},                   {0, 42,  0, 0,   0,   0, 0, 1, 2, 0},        "Running in benchmark mode (0042 frames)\n", ""},
    {{"-b", "00000000005"},              {0, 5,   0, 0,   0,   0, 0, 1, 2, 0},        "Running in benchmark mode (00000000005 frames)\n", ""},
    {{"-b5abc"},                         {0, 5,   0, 0,   0,   0, 0, 1, 2, 0},        "Running in benchmark mode (5abc frames)\n", ""},
    {{"--benchmark=-2147483648"},        {0, INT_MIN, 0, 0,  0,   0, 0, 1, 2, 0},     "Running in benchmark mode (-2147483648 frames)\n", ""},
    {{"-g", "2147483647x+30"},           {0, 0,   0, INT_MAX, 30, 0, 0, 1, 2, 0},     "", ""},
    {{"-g", "640x 480x"},                {0, 0,   0, 640, 480, 0, 0, 1, 2, 0},        "", ""},
    {{"--benchmark="},                   {0, 1,   0, 0,   0,   0, 0, 1, 2, 0},        "Running in benchmark mode ( frames)\n", ""},
    {{"--without-benchmark"},            {0, 1,   0, 0,   0,   0, 0, 1, 2, 0},        "Running in benchmark mode ( frames)\n", ""},
    {{"-n", "2", "-03", "-1", "4", "-2", "5"}, {0, 0, 0, 0, 0, 2, 3, 4, 5, 0},        "", ""},
    {{"--joyn=1", "--fire", "7", "--s", "9", "--bomb="}, {0, 0, 0, 0, 0, 1, 7, 9, 3, 0}, "", ""},
    {{"-j", "/dev/input/js0"},           DEFAULTS,                                    "", JOYSTICK_NOTICE},
    {{"--joys=/dev/input/js1", "-n1"},   {0, 0,   0, 0,   0,   1, 0, 1, 2, 0},        "", JOYSTICK_NOTICE},
};
// clang-format on

TEST(ParseOptions, AcceptedCommandLines) {
    for (const AcceptCase &c : accept_cases) {
        SCOPED_TRACE(joined(c.words));
        // This has to come before the parse in every round, because options is shared by all the
        // cases and keeps what the last one stored.
        scramble_values();
        Words argv(c.words);
        std::string err;
        // The captures are nested so that one parse yields both streams: the inner one hands
        // standard error to err, and the outer one returns standard output.
        const std::string out = captured_fd(STDOUT_FILENO, [&] {
            err = captured_fd(STDERR_FILENO, [&] { parse_options(argv.argc(), argv.argv()); });
        });
        EXPECT_EQ(c.values, current_values());
        EXPECT_EQ(c.out, out);
        EXPECT_EQ(c.err, err);
    }
}

// Whether -n was given at all, which its value alone cannot tell: a pad
// plugged in later is opened only at the index chosen.
TEST(ParseOptions, RecordsWhetherTheJoystickIndexWasGiven) {
    // The rows "-f -0 3" and "-n1 -n 0" matter most. In the first, 3 goes to the fire button, so
    // the index counts as not given; in the second the last value wins, and the index is 0
    // although it was given.
    const struct {
        std::vector<std::string> words;
        std::int32_t given, index;
    } cases[] = {
        {{},                 0, 0},
        {{"-n", "0"},        1, 0},
        {{"--joynr=2"},      1, 2},
        {{"-f", "-0", "3"},  0, 0},
        {{"-n1", "-n", "0"}, 1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(joined(c.words));
        // With 77 here beforehand, the rows that expect 0 prove that the parse writes the flag
        // even when -n is absent.
        options.joystick_index_given = 77;
        Words argv(c.words);
        parse_options(argv.argc(), argv.argv());
        EXPECT_EQ(options.joystick_index_given, c.given);
        EXPECT_EQ(options.joystick_index, c.index);
    }
}

// A count of 0 means that even the program name is missing, and the array holds just its
// terminating null. The parse must still replace the scrambled values with the defaults.
TEST(ParseOptions, EmptyArgumentVector) {
    scramble_values();
    char *none[] = {nullptr};
    parse_options(0, none);
    EXPECT_EQ(DEFAULTS, current_values());
}

// Death-test body: parse_options with standard output going to out_path.
// Exits 100 if parse_options returns, which these cases must not do.
void parse_to_file(const std::string &out_path, const std::vector<std::string> &words) {
    // This runs in the death test's child, so the parent's standard output stays as it was. Status
    // 99 marks a file that could not be opened, and like 100 it differs from the 0, 1 and 2 that
    // the cases expect.
    if (std::freopen(out_path.c_str(), "w", stdout) == nullptr) std::_Exit(99);
    Words argv(words);
    parse_options(argv.argc(), argv.argv());
    // _Exit need not flush stdio buffers, so the text is pushed out first; otherwise the file
    // could lack what parse_options printed before it wrongly returned.
    std::fflush(stdout);
    std::_Exit(100);
}

// One command line that ends the process. Mind the order: err comes before out here, while
// AcceptCase has out first. Several rows pin down when things happen: "-b9 -z" prints the
// benchmark line before the error, and "-g 29x400 -h" fails on the size before help is reached. A
// separate word starting with a dash is not taken as a number, so "--benchmark -5" lacks its
// argument, while "--benchmark=-2147483648" is accepted.
struct ExitCase {
    std::vector<std::string> words;
    int status;
    std::string err;
    std::string out;
};

// The text is the single letter with its dash for a short option, "-z" out of "-fz", but the whole
// word for a long one, "--zzz=1".
std::string unrecognized(const std::string &text) {
    return "Unrecognized option: " + text + ".\nRun 'prog -h' for more information.\n";
}
std::string missing(const std::string &text) {
    return "Missing argument for option: " + text + "\nRun 'prog -h' for more information.\n";
}
// Both geometry errors end with status 2, the other errors with 1. This one also covers numbers
// too large for an int: 4294967326 is 2^32 + 30, which cut to 32 bits would become 30 and pass as
// a valid width.
const std::string BAD_GEOMETRY = "prog: Invalid geometry specification. Should be WIDTHxHEIGHT.\n";
const std::string SMALL_WINDOW = "prog: Too small window. Minimum size is 30x30.\n";

// clang-format off
const ExitCase exit_cases[] = {
    {{"-v"},                    0, "",                                   version_banner},
    {{"-b", "5", "-v", "-z"},   0, "",                                   std::string("Running in benchmark mode (5 frames)\n") + version_banner},
    {{"-g", "29x400"},          2, SMALL_WINDOW,                         ""},
    {{"-g", "400x29"},          2, SMALL_WINDOW,                         ""},
    {{"-g", "640"},             2, BAD_GEOMETRY,                         ""},
    {{"-g", "640X480"},         2, BAD_GEOMETRY,                         ""},
    {{"-g", ""},                2, BAD_GEOMETRY,                         ""},
    {{"--without-geometry"},    2, BAD_GEOMETRY,                         ""},
    {{"-g", "29x400", "-h"},    2, SMALL_WINDOW,                         ""},
    {{"-fz"},                   1, unrecognized("-z"),                   ""},
    {{"--zzz=1"},               1, unrecognized("--zzz=1"),              ""},
    {{"--joy"},                 1, "prog: Ambiguous option: --joy\n",    ""},
    {{"-bx"},                   1, missing("-b"),                        ""},
    {{"-s", "-b"},              1, missing("-b"),                        ""},
    {{"--benchmark", "-5"},     1, missing("--benchmark"),               ""},
    {{"--enable-fire"},         1, "prog: Invalid argument for option: --enable-fire\n", ""},
    {{"-z", "-h"},              1, unrecognized("-z"),                   ""},
    {{"-b9", "-z"},             1, unrecognized("-z"),                   "Running in benchmark mode (9 frames)\n"},
    // Numbers an int cannot hold: an invalid argument, or an invalid size.
    {{"-b", "2147483648"},      1, "prog: Invalid argument for option: -b\n", "Running in benchmark mode (2147483648 frames)\n"},
    {{"--bench=4294967296"},    1, "prog: Invalid argument for option: --bench=4294967296\n", "Running in benchmark mode (4294967296 frames)\n"},
    {{"-n-2147483649"},         1, "prog: Invalid argument for option: -n\n", ""},
    {{"--fire=99999999999"},    1, "prog: Invalid argument for option: --fire=99999999999\n", ""},
    {{"-1", "3000000000"},      1, "prog: Invalid argument for option: -1\n", ""},
    {{"-2", "2147483648"},      1, "prog: Invalid argument for option: -2\n", ""},
    {{"-g", "4294967326x480"},  2, BAD_GEOMETRY,                         ""},
    {{"-g", "640x2147483648"},  2, BAD_GEOMETRY,                         ""},
    {{"-g-2147483649x30"},      2, BAD_GEOMETRY,                         ""},
};
// clang-format on

TEST(ParseOptionsDeathTest, EndsTheProcess) {
    int index = 0;
    for (const ExitCase &c : exit_cases) {
        SCOPED_TRACE(joined(c.words));
        // The process id keeps test programs running at the same time apart, and the index keeps
        // the cases of this one apart.
        const std::string out_path = ::testing::TempDir() + "mirovast_options_out_" +
                                     std::to_string(getpid()) + "_" + std::to_string(index++);
        // EXPECT_EXIT looks at the exit status and standard error only, which is why standard
        // output travels through a file and is compared after the child has ended.
        EXPECT_EXIT(parse_to_file(out_path, c.words), ::testing::ExitedWithCode(c.status), exactly(c.err));
        EXPECT_EQ(c.out, file_text(out_path));
        std::remove(out_path.c_str());
    }
}

TEST(ParseOptionsDeathTest, HelpPrintsUsageAndKeys) {
    const std::string out_path = ::testing::TempDir() + "mirovast_options_help_" + std::to_string(getpid());
    // The "-z" after "-h" would be an error if it were reached; status 0 and an empty standard
    // error show that help ends the process first.
    EXPECT_EXIT(parse_to_file(out_path, {"-s", "-h", "-z"}), ::testing::ExitedWithCode(0), exactly(""));
    const std::string out = file_text(out_path);
    std::remove(out_path.c_str());

    // Header, then one usage line per option plus the help texts' continuation lines, then the keys.
    const std::string header = "Usage: prog [options]\n\n";
    // This must stop the test on failure: with shorter output the unsigned subtractions below
    // would wrap around and substr could throw.
    ASSERT_GE(out.size(), header.size() + std::strlen(key_help_text));
    EXPECT_EQ(header, out.substr(0, header.size()));
    EXPECT_EQ(key_help_text, out.substr(out.size() - std::strlen(key_help_text)));
    const std::string listing =
        out.substr(header.size(), out.size() - header.size() - std::strlen(key_help_text));
    // Counts lines, not options, so a new option or one more continuation line in a help text
    // changes the number.
    EXPECT_EQ(17, std::count(listing.begin(), listing.end(), '\n'));
    // The newlines at both ends pin the entry to a whole line, so extra text before or after it
    // fails the search.
    EXPECT_NE(std::string::npos,
              listing.find("\n  -v, --version                     Print version number and exit.\n"));
}

TEST(ParseOptions, VersionBannerShape) {
    // Name, version and credit ending in a full stop, an empty line, then two credit lines.
    const std::string banner(version_banner);
    const std::string first = banner.substr(0, banner.find('\n'));
    EXPECT_EQ(0u, first.find(std::string(GAME_CAPTION) + " "));
    EXPECT_EQ('.', first.back());
    std::vector<std::string> lines;
    std::stringstream in(banner);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(4u, lines.size());
    EXPECT_EQ("", lines[1]);
    EXPECT_FALSE(lines[2].empty());
    EXPECT_FALSE(lines[3].empty());
    // getline yields the same four lines with or without a final newline, so the line count cannot
    // show that it is there.
    EXPECT_EQ('\n', banner.back());
}

// Death-test body: the option library's setup runs out of memory.
void parse_without_memory() {
    // The cap goes first so that the setup's allocation meets it. With INT_MAX entries of 8 bytes
    // each the array would need about 16 GiB. The real argv has one word, so the test relies on
    // setup failing before the remaining entries are read.
    cap_address_space();
    char name[]  = "prog";
    char *argv[] = {name, nullptr};
    // The library sizes its argument array by the count alone.
    parse_options(INT_MAX, argv);
    std::_Exit(100);
}

TEST(ParseOptionsDeathTest, SystemErrorInSetup) {
    if (UNDER_ADDRESS_SANITIZER) GTEST_SKIP() << "no room for the sanitizer under the cap";
    EXPECT_EXIT(parse_without_memory(), ::testing::ExitedWithCode(1),
                exactly("argkit_setup: Cannot allocate memory\n"));
}

// A parse context over "prog -abc --zzz=1" for calling the callbacks directly.
struct Context {
    // Declared before ctx, so the words exist before setup receives them and are destroyed only
    // after the destructor has cleaned the context up. Index 1 is "-abc" and index 2 is "--zzz=1".
    Words argv{
        {"-abc", "--zzz=1"}
    };
    argkit_context *ctx = nullptr;
    Context() {
        argkit_setup(&ctx, 0, argv.argc(), argv.argv(), program_options, option_callback, option_error);
    }
    ~Context() { argkit_cleanup(ctx); }
};

// The index picks the word and the offset the letter in it: 1 and 2 give "-b" out of "-abc", while
// offset 0 gives the whole word. Index 5 lies past the three words and yields empty text.
// ARGKIT_END is no error, so it prints nothing and returns 0.
TEST(OptionError, MessagesByCode) {
    Context c;
    ASSERT_NE(nullptr, c.ctx);
    struct {
        int index, offset, code;
        const char *message;
        int result;
    } const cases[] = {
        {1, 2, ARGKIT_UNRECOGNIZED, "Unrecognized option: -b.\nRun 'prog -h' for more information.\n",        -1},
        {2, 0, ARGKIT_UNRECOGNIZED, "Unrecognized option: --zzz=1.\nRun 'prog -h' for more information.\n",
         -1                                                                                                     },
        {1, 0, ARGKIT_UNRECOGNIZED, "Unrecognized option: -abc.\nRun 'prog -h' for more information.\n",      -1},
        {2, 0, ARGKIT_AMBIGUOUS,    "prog: Ambiguous option: --zzz=1\n",                                      -1},
        {1, 3, ARGKIT_MISSING_ARG,  "Missing argument for option: -c\nRun 'prog -h' for more information.\n",
         -1                                                                                                     },
        {1, 1, ARGKIT_INVALID_ARG,  "prog: Invalid argument for option: -a\n",                                -1},
        {2, 0, ARGKIT_INTERNAL,     "prog: Internal error parsing option: --zzz=1\n",                         -1},
        {1, 1, -7,                  "prog: Internal options parsing error: #-7\n",                            -1},
        {1, 1, 12,                  "prog: Internal options parsing error: #12\n",                            -1},
        {5, 0, ARGKIT_AMBIGUOUS,    "prog: Ambiguous option: \n",                                             -1},
        {1, 1, ARGKIT_END,          "",                                                                       0 },
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.message);
        // Setting the position by hand stands in for a parse that stopped there, so one context
        // serves all the cases.
        c.ctx->opt_index  = k.index;
        c.ctx->opt_offset = k.offset;
        int result        = 0;
        EXPECT_EQ(k.message, captured_stream([&](FILE *stream) {
                      result = option_error(c.ctx, nullptr, k.code, stream);
                  }));
        EXPECT_EQ(k.result, result);
        // With a null stream the result must be the same as when the message is written.
        EXPECT_EQ(k.result, option_error(c.ctx, nullptr, k.code, nullptr));
    }
}

// A result of 0 means the callback dealt with the option itself; 1 asks the library to store the
// argument, as for the plain numbers. 'b' does both: it prints its notice and still returns 1,
// which is why that line appears even when the number is then rejected as too large.
TEST(OptionCallback, HandlesOrAsksToStore) {
    Context c;
    ASSERT_NE(nullptr, c.ctx);
    // Every letter of the table that does not end the process, and one the table lacks.
    struct {
        int letter;
        const char *argument;
        int result;
    } const cases[] = {
        {'f', nullptr,   0},
        {'g', "100x100", 0},
        {'b', "3",       1},
        {'s', nullptr,   0},
        {'l', nullptr,   0},
        {'n', "1",       1},
        {'j', "/dev/x",  0},
        {'0', "1",       1},
        {'1', "1",       1},
        {'2', "1",       1},
        {'x', nullptr,   1},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(static_cast<char>(k.letter));
        const argkit_option *option = nullptr;
        // The table ends at the entry whose letter is -1. For 'x' the search finds nothing, option
        // stays null, and the made-up entry below is passed instead.
        for (const argkit_option *o = program_options; o->letter != -1; ++o) {
            if (o->letter == k.letter) option = o;
        }
        const argkit_option stranger = {k.letter, ARGKIT_FLAG, nullptr, nullptr, nullptr};
        int result                   = 0;
        // The captured text is dropped; the captures just keep the notices of 'b' and 'j' out of
        // the test's own output.
        captured_fd(STDOUT_FILENO, [&] {
            captured_fd(STDERR_FILENO,
                        [&] { result = option_callback(c.ctx, option ? option : &stranger, k.argument); });
        });
        EXPECT_EQ(k.result, result);
    }
}

} // namespace

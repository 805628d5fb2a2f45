// The option library: tokenizing, storing, the handed-back arguments, the
// usage columns and the default error reporter.
#include "options/argkit.h"
#include "support/argv_words.h"
#include "support/captured_output.h"
#include "support/memory_cap.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Brackets around each word keep empty words and embedded spaces visible in a failure trace: the
// words "-g" and "" come out as "[-g] []", where a plain join would hide the second one.
std::string joined(const std::vector<std::string> &words) {
    std::string out;
    for (const std::string &w : words)
        out += (out.empty() ? "" : " ") + ("[" + w + "]");
    return out;
}

// Runs fn with the process's stderr sent to a temporary file and returns what it wrote.
template <typename Fn> std::string captured_stderr(Fn fn) {
    return captured_fd(STDERR_FILENO, fn);
}

// What the callbacks saw during one parse, as "name=arg" words; errors as
// "!name message" with the default reporter's message.
std::string events;
// What the option callback answers (0: handled, 1: store, negative: error).
int option_answer = 0;
// The stream each error was reported to.
FILE *error_stream = nullptr;

// An unrecognized or ambiguous option reaches the error callback as null and becomes "-", which is
// why such cases expect "!- prog: ...". The long name wins over the letter because some table rows
// have letter 0 and could not be named by it.
std::string label(const argkit_option *option) {
    if (option == nullptr) return "-";
    if (option->long_name != nullptr) return option->long_name;
    return std::string(1, static_cast<char>(option->letter));
}

// A null argument adds nothing while an empty one still adds "=", so the cases can tell an
// argument that was left out ("quota") from one given as empty ("benchmark="). The return value
// decides what argkit_parse does next with the option.
int record_option(argkit_context *, const argkit_option *option, const char *argument) {
    events += (events.empty() ? "" : " ") + label(option);
    if (argument != nullptr) events += std::string("=") + argument;
    return option_answer;
}

// Keeps the stream the library passed in, but gives the default reporter a captured one instead.
// The message is therefore recorded even when the library passes null under ARGKIT_QUIET, and the
// caller's parse ends with the same result the default reporter would have given it.
int record_error(argkit_context *ctx, const argkit_option *option, int code, FILE *stream) {
    error_stream    = stream;
    int result      = 0;
    std::string msg = captured_stream([&](FILE *s) { result = argkit_report_error(ctx, option, code, s); });
    // The reporter ends its line with a newline, which would break the one-line event format the
    // tables compare against.
    if (!msg.empty() && msg.back() == '\n') msg.pop_back();
    events += (events.empty() ? "!" : " !") + label(option) + " " + msg;
    return result;
}

// A snapshot of one parse that stays valid after its context is gone. The first entry of rest is
// the program name, so a parse that hands back no arguments still leaves one entry, "prog".
struct Outcome {
    int result = 0;
    std::string events;
    std::vector<std::string> rest;
};

// Parses "prog words..." against table with the recording callbacks.
Outcome parse(const argkit_option *table, const std::vector<std::string> &words, int flags = 0,
              argkit_error_callback on_error = record_error) {
    // Words puts "prog" in front of the given words and must stay alive until the cleanup, because
    // the context keeps the caller's array pointer instead of copying the array.
    Words argv(words);
    // The recording callbacks append to a global, so it has to be emptied before the parse or
    // events of the previous case would run into this one.
    events              = "";
    argkit_context *ctx = nullptr;
    Outcome out;
    // An ASSERT macro returns without a value and so cannot be used in a function that returns
    // Outcome. The expectation records the failure and the null check below does the early return.
    EXPECT_EQ(0, argkit_setup(&ctx, flags, argv.argc(), argv.argv(), table, record_option, on_error));
    if (ctx == nullptr) return out;
    int argc    = argv.argc();
    char **list = argv.argv();
    // Both arguments are in and out: afterwards argc and list describe the handed-back arguments,
    // not the original command line. This holds for failed parses too, where list has what was
    // collected up to the error.
    out.result  = argkit_parse(ctx, &argc, &list);
    EXPECT_EQ(ctx->rest_args, list);
    EXPECT_EQ(nullptr, list[argc]);
    // The strings are copied out before argkit_cleanup because list is the context's own rest_args
    // array.
    for (int i = 0; i < argc; ++i)
        out.rest.emplace_back(list[i]);
    out.events = events;
    argkit_cleanup(ctx);
    return out;
}

// clang-format off
// A table shaped like a small game's command line.
const argkit_option game_table[] = {
    {'f', ARGKIT_FLAG,   "fullscreen",     nullptr, nullptr},
    {'g', ARGKIT_STRING, "geometry",       nullptr, nullptr},
    {'b', ARGKIT_INT,    "benchmark",      nullptr, nullptr},
    {'s', ARGKIT_FLAG,   "nosound",        nullptr, nullptr},
    {'l', ARGKIT_FLAG,   "list-joysticks", nullptr, nullptr},
    {'n', ARGKIT_INT,    "joynr",          nullptr, nullptr},
    {'j', ARGKIT_STRING, "joystick",       nullptr, nullptr},
    {'0', ARGKIT_INT,    "fire",           nullptr, nullptr},
    {'1', ARGKIT_INT,    "shields",        nullptr, nullptr},
    {'2', ARGKIT_INT,    "bomb",           nullptr, nullptr},
    {'h', ARGKIT_FLAG,   "help",           nullptr, nullptr},
    {'v', ARGKIT_FLAG,   "version",        nullptr, nullptr},
    {-1,  0,             nullptr,          nullptr, nullptr},
};
// clang-format on

struct TokenCase {
    // The command line without the program name, which Words adds.
    std::vector<std::string> words;
    // The expected text in the format of the recording callbacks: events in the order they
    // happened, parted by single spaces. For "-fz" that is "fullscreen !- prog: Unrecognized
    // option: -z", so options accepted before an error are checked as well.
    const char *events;
    std::vector<std::string> rest; // after "prog"
    // What argkit_parse returns: 0 for a complete parse, or the error callback's result, which is
    // -1 for the errors in these tables.
    int result;
};

// clang-format off
const TokenCase game_cases[] = {
    // Short options alone, in clusters, with attached and separate arguments.
    {{"-f"},                  "fullscreen",                                                 {},              0},
    {{"-fs"},                 "fullscreen nosound",                                         {},              0},
    {{"-f", "-s", "-v"},      "fullscreen nosound version",                                 {},              0},
    {{"-b100"},               "benchmark=100",                                              {},              0},
    {{"-b", "100"},           "benchmark=100",                                              {},              0},
    {{"-fb100", "x"},         "fullscreen benchmark=100",                                   {"x"},           0},
    {{"-fb", "100"},          "fullscreen benchmark=100",                                   {},              0},
    {{"-b-5"},                "benchmark=-5",                                               {},              0},
    {{"-b", "-"},             "benchmark=-",                                                {},              0},
    {{"-gfoo"},               "geometry=foo",                                               {},              0},
    {{"-gf"},                 "geometry=f",                                                 {},              0},
    {{"-g", "x"},             "geometry=x",                                                 {},              0},
    {{"-g", "-"},             "geometry=-",                                                 {},              0},
    {{"-g", ""},              "geometry=",                                                  {},              0},
    {{"-g", "a=b"},           "geometry=a=b",                                               {},              0},
    {{"-01", "-12"},          "fire=1 shields=2",                                           {},              0},
    // When an argument is missing, and which option the message names.
    {{"-bx"},                 "!benchmark prog: Missing argument for option: -b",           {},             -1},
    {{"-b", "x"},             "!benchmark prog: Missing argument for option: -b",           {},             -1},
    {{"-b", "-5"},            "!benchmark prog: Missing argument for option: -b",           {},             -1},
    {{"-b", "-f"},            "!benchmark prog: Missing argument for option: -b",           {},             -1},
    {{"-b", ""},              "!benchmark prog: Missing argument for option: -b",           {},             -1},
    {{"-fb"},                 "fullscreen !benchmark prog: Missing argument for option: -b", {},            -1},
    {{"-g"},                  "!geometry prog: Missing argument for option: -g",            {},             -1},
    {{"-g", "-f"},            "!geometry prog: Missing argument for option: -g",            {},             -1},
    // Unknown letters, reported as "-x" even inside a cluster.
    {{"-z"},                  "!- prog: Unrecognized option: -z",                           {},             -1},
    {{"-fz"},                 "fullscreen !- prog: Unrecognized option: -z",                {},             -1},
    {{"-="},                  "!- prog: Unrecognized option: -=",                           {},             -1},
    {{"-\xc3\xa9"},           "!- prog: Unrecognized option: -\xc3",                        {},             -1},
    {{"a", "-z", "b"},        "!- prog: Unrecognized option: -z",                           {"a"},          -1},
    // Long options: whole, abbreviated by either walk, any case.
    {{"--fullscreen"},        "fullscreen",                                                 {},              0},
    {{"--FULL"},              "fullscreen",                                                 {},              0},
    {{"--fu"},                "fullscreen",                                                 {},              0},
    {{"--joys", "/dev/js1"},  "joystick=/dev/js1",                                          {},              0},
    {{"--joyn", "2"},         "joynr=2",                                                    {},              0},
    {{"--s", "3"},            "shields=3",                                                  {},              0},
    {{"--nos"},               "nosound",                                                    {},              0},
    {{"--l-j"},               "list-joysticks",                                             {},              0},
    {{"--li-jo"},             "list-joysticks",                                             {},              0},
    {{"--list-"},             "list-joysticks",                                             {},              0},
    {{"--l"},                 "list-joysticks",                                             {},              0},
    {{"--fullscreenx"},       "!- prog: Unrecognized option: --fullscreenx",                {},             -1},
    {{"--l-jx"},              "!- prog: Unrecognized option: --l-jx",                       {},             -1},
    {{"--zzz=1"},             "!- prog: Unrecognized option: --zzz=1",                      {},             -1},
    {{"--\xc3\xa9"},          "!- prog: Unrecognized option: --\xc3\xa9",                   {},             -1},
    // Ambiguity: every match counts, an exact one included; an empty name matches all.
    {{"--joy"},               "!- prog: Ambiguous option: --joy",                           {},             -1},
    {{"--f"},                 "!- prog: Ambiguous option: --f",                             {},             -1},
    {{"--=5"},                "!- prog: Ambiguous option: --=5",                            {},             -1},
    {{"--="},                 "!- prog: Ambiguous option: --=",                             {},             -1},
    {{"--enable-"},           "!- prog: Ambiguous option: --enable-",                       {},             -1},
    {{"--without-=x"},        "!- prog: Ambiguous option: --without-=x",                    {},             -1},
    // "=" values and separate arguments of long options.
    {{"--benchmark=42"},      "benchmark=42",                                               {},              0},
    {{"--benchmark="},        "benchmark=",                                                 {},              0},
    {{"--benchmark", "42"},   "benchmark=42",                                               {},              0},
    {{"--benchmark=-5"},      "benchmark=-5",                                               {},              0},
    {{"--geometry=a=b"},      "geometry=a=b",                                               {},              0},
    {{"--geometry", "-"},     "geometry=-",                                                 {},              0},
    {{"--geometry", ""},      "geometry=",                                                  {},              0},
    {{"--benchmark", "-5"},   "!benchmark prog: Missing argument for option: --benchmark",  {},             -1},
    {{"--benchmark", "-"},    "!benchmark prog: Missing argument for option: --benchmark",  {},             -1},
    {{"--benchmark", "x"},    "!benchmark prog: Missing argument for option: --benchmark",  {},             -1},
    {{"--benchmark"},         "!benchmark prog: Missing argument for option: --benchmark",  {},             -1},
    {{"--geometry", "-x"},    "!geometry prog: Missing argument for option: --geometry",    {},             -1},
    {{"--fullscreen=5"},      "fullscreen",                                                 {},              0},
    // The four prefixes: a flag ignores them; an implied value needs a boolean.
    {{"--disable-fullscreen"}, "fullscreen",                                                {},              0},
    {{"--ENABLE-full"},       "fullscreen",                                                 {},              0},
    {{"--without-fullscreen=1"}, "fullscreen",                                              {},              0},
    {{"--enable-benchmark"},  "!benchmark prog: Invalid argument for option: --enable-benchmark", {},       -1},
    {{"--disable-bench=3"},   "!benchmark prog: Invalid argument for option: --disable-bench=3", {},        -1},
    {{"--with-benchmark"},    "benchmark=yes",                                              {},              0},
    {{"--with-benchmark=7"},  "benchmark=7",                                                {},              0},
    {{"--with-bench", "7"},   "benchmark=yes",                                              {"7"},           0},
    {{"--without-benchmark"}, "benchmark",                                                  {},              0},
    {{"--without-benchmark=7"}, "!benchmark prog: Invalid argument for option: --without-benchmark=7", {},  -1},
    // "--", the lone dash and other words that are not options.
    {{"a", "--", "-f", "b"},  "",                                                           {"a", "-f", "b"}, 0},
    {{"--"},                  "",                                                           {},              0},
    {{"--", "--"},            "",                                                           {"--"},          0},
    {{"-"},                   "",                                                           {"-"},           0},
    {{"-f", "a", "-", "b"},   "fullscreen",                                                 {"a", "-", "b"}, 0},
    {{"", "=", "x=y"},        "",                                                           {"", "=", "x=y"}, 0},
    {{"\xff\xfe"},            "",                                                           {"\xff\xfe"},    0},
};
// clang-format on

// Parses every case against table and checks what the callbacks saw, the
// arguments handed back after "prog" and the result.
template <std::size_t N> void expect_token_cases(const argkit_option *table, const TokenCase (&cases)[N]) {
    // With answer 0 the library treats the option as handled and stores nothing. The rows of
    // game_table have no destination, so an answer of 1 would turn their options into internal
    // errors.
    option_answer = 0;
    for (const TokenCase &c : cases) {
        // Names the failing row by its words, since all rows run inside one test and share the
        // same expectation lines.
        SCOPED_TRACE(joined(c.words));
        const Outcome out = parse(table, c.words);
        // One side is a std::string, so this compares the text and not the pointers.
        EXPECT_EQ(c.events, out.events);
        // The table leaves the program name out of its rest column, but the library hands it back
        // as argument 0, so it is put in front here. The row {"-fb100", "x"} thus expects "prog"
        // and "x".
        std::vector<std::string> rest{"prog"};
        rest.insert(rest.end(), c.rest.begin(), c.rest.end());
        EXPECT_EQ(rest, out.rest);
        EXPECT_EQ(c.result, out.result);
    }
}

TEST(ArgkitTokens, GameTable) {
    // Every row here, the failing ones included, runs in a fresh context, so no row depends on the
    // ones before it.
    expect_token_cases(game_table, game_cases);
}

// Values that the feature table stores into.
int opt_value;
// Used with an optional argument, so a bare "-q" adds one to it and "-q5" replaces it.
int quota_value;
// After a store this points at the argument itself inside the command line, or is null when the
// argument was left out. It can be read just as long as those words exist.
const char *path_value;
// Its row has ARGKIT_COPY_STRING, so after a store it owns a heap copy that the test has to free.
const char *copy_value;
int plain_value;

// clang-format off
// Booleans, optional arguments, copies, camel-case names and byte letters.
const argkit_option feature_table[] = {
    {'o',   ARGKIT_BOOL,                         "opt",           &opt_value,   nullptr},
    {'q',   ARGKIT_INT | ARGKIT_OPTIONAL_ARG,    "quota",         &quota_value, nullptr},
    {'p',   ARGKIT_STRING | ARGKIT_OPTIONAL_ARG, "path",          &path_value,  nullptr},
    {'c',   ARGKIT_STRING | ARGKIT_COPY_STRING,  "copy",          &copy_value,  nullptr},
    {'i',   ARGKIT_INT,                          "int",           &plain_value, nullptr},
    {0,     ARGKIT_FLAG,                         "listJoysticks", nullptr,      nullptr},
    {0,     ARGKIT_FLAG,                         "noSound",       nullptr,      nullptr},
    {0xE9,  ARGKIT_FLAG,                         "eacute",        nullptr,      nullptr},
    {0x1FF, ARGKIT_FLAG,                         "wide",          nullptr,      nullptr},
    {-1,    0,                                   nullptr,         nullptr,      nullptr},
};
// clang-format on

const TokenCase feature_cases[] = {
  // Camel-case names: the capitals walk.
    {{"--lj"},             "listJoysticks",                                            {},      0 },
    {{"--LJ"},             "listJoysticks",                                            {},      0 },
    {{"--listJ"},          "listJoysticks",                                            {},      0 },
    {{"--ns"},             "noSound",                                                  {},      0 },
    {{"--ljo"},            "!- prog: Unrecognized option: --ljo",                      {},      -1},
 // Letters are bytes 0-255: 0xE9 matches, 0x1FF and 0 never do.
    {{"-\xe9"},            "eacute",                                                   {},      0 },
    {{"-\xff"},            "!- prog: Unrecognized option: -\xff",                      {},      -1},
 // An optional argument may be left out; a boolean never needs one.
    {{"-q"},               "quota",                                                    {},      0 },
    {{"-q", "x"},          "quota",                                                    {"x"},   0 },
    {{"-q5"},              "quota=5",                                                  {},      0 },
    {{"--quota"},          "quota",                                                    {},      0 },
    {{"--quota", "x"},     "quota",                                                    {"x"},   0 },
    {{"-p", "x"},          "path=x",                                                   {},      0 },
    {{"--path", "-q"},     "path quota",                                               {},      0 },
    {{"-o", "yes"},        "opt",                                                      {"yes"}, 0 },
    {{"-o0"},              "opt=0",                                                    {},      0 },
    {{"-o", "0"},          "opt=0",                                                    {},      0 },
    {{"--opt", "yes"},     "opt",                                                      {"yes"}, 0 },
    {{"--enable-opt"},     "opt=true",                                                 {},      0 },
    {{"--disable-opt"},    "opt=false",                                                {},      0 },
    {{"--enable-opt=yes"}, "!opt prog: Invalid argument for option: --enable-opt=yes", {},      -1},
    {{"--without-opt"},    "opt",                                                      {},      0 },
};

TEST(ArgkitTokens, FeatureTable) {
    // The rows have real destinations, yet the variables keep their values here because the
    // callback answers 0. This run checks tokenizing alone: "-o0" passes as "opt=0", while storing
    // the same argument is an error in store_cases.
    expect_token_cases(feature_table, feature_cases);
}

// Turns a possibly null string into something comparable without building a std::string from null,
// which is undefined. Null becomes a bare null and the empty string becomes a pair of quotes, so
// "--path" and "--path=" cannot be mistaken for each other.
std::string shown(const char *text) {
    return text != nullptr ? "\"" + std::string(text) + "\"" : "null";
}

// One command line and the state it must leave in all the destinations, not just in the one it
// names. A store into the wrong variable therefore fails the row too.
struct StoreCase {
    std::vector<std::string> words;
    int result;
    // Values after the parse. A variable the row doesn't touch keeps its starting value: 7 for
    // opt, 10 for quota and plain.
    int opt, quota, plain;
    // Stays "default" when no path option is given, and is null when the option came without an
    // argument.
    const char *path;
    const char *message; // the default reporter's line, or "" without an error
};

// clang-format off
const StoreCase store_cases[] = {
    // Booleans: the six words in any case, empty or absent means true.
    {{"--opt"},            0,  1, 10, 10, "default", ""},
    {{"--opt=off"},        0,  0, 10, 10, "default", ""},
    {{"--opt=OFF"},        0,  0, 10, 10, "default", ""},
    {{"--opt=No"},         0,  0, 10, 10, "default", ""},
    {{"--opt=false"},      0,  0, 10, 10, "default", ""},
    {{"--opt=Yes"},        0,  1, 10, 10, "default", ""},
    {{"--opt=on"},         0,  1, 10, 10, "default", ""},
    {{"--opt=TRUE"},       0,  1, 10, 10, "default", ""},
    {{"--opt="},           0,  1, 10, 10, "default", ""},
    {{"--disable-opt"},    0,  0, 10, 10, "default", ""},
    {{"--enable-opt"},     0,  1, 10, 10, "default", ""},
    {{"--with-opt=no"},    0,  0, 10, 10, "default", ""},
    {{"--with-opt"},       0,  1, 10, 10, "default", ""},
    {{"--without-opt"},    0,  1, 10, 10, "default", ""},
    {{"-o", "yes"},        0,  1, 10, 10, "default", ""},
    {{"--opt=2"},         -1,  7, 10, 10, "default", "prog: Invalid argument for option: --opt=2\n"},
    {{"--opt=offf"},      -1,  7, 10, 10, "default", "prog: Invalid argument for option: --opt=offf\n"},
    {{"-o0"},             -1,  7, 10, 10, "default", "prog: Invalid argument for option: -o\n"},
    // Integers: atoi, and counting up when the argument is absent or empty.
    {{"-i", "42"},         0,  7, 10, 42, "default", ""},
    {{"-i-3"},             0,  7, 10, -3, "default", ""},
    {{"--int=12abc"},      0,  7, 10, 12, "default", ""},
    {{"--int="},           0,  7, 10, 11, "default", ""},
    {{"-q"},               0,  7, 11, 10, "default", ""},
    {{"-qq", "-q"},        0,  7, 13, 10, "default", ""},
    {{"-q", "0"},          0,  7,  0, 10, "default", ""},
    {{"--quota=5", "-q"},  0,  7,  6, 10, "default", ""},
    // Integers as far as an int holds them, read as atoi reads them: white
    // space, one sign, digits, whatever follows ignored. Beyond int, where
    // atoi's result is undefined, the argument is invalid and nothing is stored.
    {{"-i", "2147483647"},          0,  7, 10, INT_MAX, "default", ""},
    {{"-i-2147483648"},             0,  7, 10, INT_MIN, "default", ""},
    {{"--int= \t+00000000005x"},    0,  7, 10, 5,       "default", ""},
    {{"--int=000000000000002147483647"}, 0, 7, 10, INT_MAX, "default", ""},
    {{"--int=+"},                   0,  7, 10, 0,       "default", ""},
    {{"-i", "2147483648"},         -1,  7, 10, 10,      "default", "prog: Invalid argument for option: -i\n"},
    {{"-i-2147483649"},            -1,  7, 10, 10,      "default", "prog: Invalid argument for option: -i\n"},
    {{"--int=4294967296"},         -1,  7, 10, 10,      "default", "prog: Invalid argument for option: --int=4294967296\n"},
    {{"--int= 99999999999999999999x"}, -1, 7, 10, 10,   "default", "prog: Invalid argument for option: --int= 99999999999999999999x\n"},
    {{"--quota=-4294967295"},      -1,  7, 10, 10,      "default", "prog: Invalid argument for option: --quota=-4294967295\n"},
    // Strings: the argument itself, or null when it was left out.
    {{"-p", "here"},       0,  7, 10, 10, "here",    ""},
    {{"--path="},          0,  7, 10, 10, "",        ""},
    {{"--path"},           0,  7, 10, 10, nullptr,   ""},
    {{"--with-path"},      0,  7, 10, 10, "yes",     ""},
    {{"--without-path"},   0,  7, 10, 10, nullptr,   ""},
};
// clang-format on

TEST(ArgkitStore, ByKind) {
    // Answer 1 asks the library to store the argument itself. The variable is shared by all tests,
    // so it goes back to 0 at the end.
    option_answer = 1;
    for (const StoreCase &c : store_cases) {
        SCOPED_TRACE(joined(c.words));
        // The starting values make a missing store visible: 7 is neither of the two values a
        // boolean can get, and 10 shows counting apart from setting. From 10, the words "-qq" and
        // "-q" give 13, while "-q" with "0" gives 0. They are set again for each row because the
        // previous one may have changed them.
        opt_value   = 7;
        quota_value = 10;
        plain_value = 10;
        path_value  = "default";
        Words argv(c.words);
        argkit_context *ctx = nullptr;
        // The null error callback selects the library's default reporter, so the message column
        // checks what really goes to stderr and not what record_error makes of it.
        ASSERT_EQ(0, argkit_setup(&ctx, 0, argv.argc(), argv.argv(), feature_table, record_option, nullptr));
        // argkit_parse overwrites the count and the array pointer, so it gets local copies and
        // argv keeps describing the original words.
        int argc                  = argv.argc();
        char **list               = argv.argv();
        int result                = 0;
        // The result leaves the lambda by reference because the capture itself returns the written
        // text. A successful row must write nothing at all, which the empty message checks.
        const std::string message = captured_stderr([&] { result = argkit_parse(ctx, &argc, &list); });
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.message, message);
        EXPECT_EQ(c.opt, opt_value);
        EXPECT_EQ(c.quota, quota_value);
        EXPECT_EQ(c.plain, plain_value);
        // Compares the text, not the address. That the pointer is the argument itself is checked
        // in StringIsTheArgumentUnlessCopied.
        EXPECT_EQ(shown(c.path), shown(path_value));
        argkit_cleanup(ctx);
    }
    option_answer = 0;
}

TEST(ArgkitStore, CountingUpWrapsAtTheTop) {
    option_answer = 1;
    // One more than INT_MAX does not fit an int, and a plain signed increment would be undefined
    // there. The test fixes the outcome as wrapping to INT_MIN with a successful parse, unlike a
    // written number beyond int, which is refused as invalid.
    quota_value   = INT_MAX;
    Words argv({"-q"});
    argkit_context *ctx = nullptr;
    ASSERT_EQ(0, argkit_setup(&ctx, 0, argv.argc(), argv.argv(), feature_table, record_option, nullptr));
    int argc    = argv.argc();
    char **list = argv.argv();
    EXPECT_EQ(0, argkit_parse(ctx, &argc, &list));
    EXPECT_EQ(INT_MIN, quota_value);
    argkit_cleanup(ctx);
    option_answer = 0;
}

TEST(ArgkitStore, StringIsTheArgumentUnlessCopied) {
    option_answer = 1;
    // With "prog" at index 0, "here" is word 2 and "--copy=there" is word 3, which the pointer
    // checks below rely on.
    Words argv({"-p", "here", "--copy=there"});
    argkit_context *ctx = nullptr;
    ASSERT_EQ(0, argkit_setup(&ctx, 0, argv.argc(), argv.argv(), feature_table, record_option, nullptr));
    int argc    = argv.argc();
    char **list = argv.argv();
    ASSERT_EQ(0, argkit_parse(ctx, &argc, &list));
    // Compares addresses on purpose: without ARGKIT_COPY_STRING the destination must receive the
    // argument's own pointer.
    EXPECT_EQ(argv.ptrs[2], path_value);
    // Stops here on null, since the string comparison and the range check that follow need a real
    // string.
    ASSERT_NE(nullptr, copy_value);
    EXPECT_STREQ("there", copy_value);
    // The range runs from the start of "--copy=there" to its terminator. An uncopied argument
    // would lie inside it, 7 characters in, just after the "=", so a pointer outside the range
    // shows that the text was really copied.
    EXPECT_TRUE(copy_value < argv.ptrs[3] || copy_value > argv.ptrs[3] + argv.text[3].size());
    // The cleanup comes before the second comparison on purpose: a copy owned by the context would
    // be gone by then.
    argkit_cleanup(ctx);
    // The copy belongs to the caller and outlives the context.
    EXPECT_STREQ("there", copy_value);
    // The copy is released with free, so the library has to allocate it from the malloc family.
    // The cast is needed because the destination is a const char pointer.
    std::free(const_cast<char *>(copy_value));
    copy_value    = nullptr;
    option_answer = 0;
}

// clang-format off
// Records that cannot be stored into.
int odd_value;
// Three records that tokenize well and fail at the store: an integer and a flag without a
// destination, and a record with a destination whose type, 7, is not one the library can store.
const argkit_option broken_table[] = {
    {'n', ARGKIT_INT,  "nowhere", nullptr,    nullptr},
    {'k', 7,           "kind",    &odd_value, nullptr},
    {'f', ARGKIT_FLAG, "flag",    nullptr,    nullptr},
    {-1,  0,           nullptr,   nullptr,    nullptr},
};
// clang-format on

TEST(ArgkitStore, NowhereToStoreIsReported) {
    // The library must be asked to store, or none of these records would fail. The callback runs
    // before the store is tried, so the events show the option first and then the error about it.
    option_answer = 1;
    EXPECT_EQ("nowhere=1 !nowhere prog: Internal error parsing option: -n",
              parse(broken_table, {"-n1"}).events);
    // Even a flag needs a destination once the callback answers 1. A callback that handles flags
    // itself has to answer 0, as the tests on game_table do.
    EXPECT_EQ("flag !flag prog: Internal error parsing option: --flag",
              parse(broken_table, {"--flag"}).events);
    // An unknown type is reported as unrecognized, but the error callback still gets the matched
    // record. The event therefore starts with "!kind" and not with "!-", as it does for a name
    // that matches nothing.
    EXPECT_EQ("kind=x !kind prog: Unrecognized option: --kind=x", parse(broken_table, {"--kind=x"}).events);
    option_answer = 0;
}

// An option callback that refuses every option with the code in option_answer.
TEST(ArgkitParse, CallbackErrorsAreReported) {
    // A negative answer is treated as an error code for the current option. The parse ends there:
    // in "-fs" the "f" is refused and the "s" is never offered to the callback.
    option_answer = ARGKIT_INVALID_ARG;
    EXPECT_EQ("fullscreen !fullscreen prog: Invalid argument for option: -f",
              parse(game_table, {"-fs", "a"}).events);
    // A code the reporter has no text for is printed as a number. The parse still returns -1,
    // because its result comes from the error callback and not from the option callback's -42.
    option_answer     = -42;
    const Outcome out = parse(game_table, {"a", "-s", "b"});
    EXPECT_EQ("nosound !nosound prog: Internal options parsing error: #-42", out.events);
    // The arguments seen before the error are handed back, so "a" is there. The "b" behind the
    // refused option was not reached.
    EXPECT_EQ(std::vector<std::string>({"prog", "a"}), out.rest);
    EXPECT_EQ(-1, out.result);
    option_answer = 0;
}

TEST(ArgkitParse, WithoutOptionCallbackNothingIsStored) {
    Words argv({"-q5", "x", "--opt=off"});
    // The starting values differ from what "-q5" and "--opt=off" would store, 5 and 0, so an
    // unwanted store would show.
    quota_value         = 10;
    opt_value           = 7;
    argkit_context *ctx = nullptr;
    // Without an option callback the parse still walks all words and takes the arguments that
    // belong to options. That is why "5" is used up with its option and only "prog" and "x" come
    // back.
    ASSERT_EQ(0, argkit_setup(&ctx, 0, argv.argc(), argv.argv(), feature_table, nullptr, nullptr));
    int argc    = argv.argc();
    char **list = argv.argv();
    EXPECT_EQ(0, argkit_parse(ctx, &argc, &list));
    EXPECT_EQ(2, argc);
    EXPECT_STREQ("x", list[1]);
    EXPECT_EQ(10, quota_value);
    EXPECT_EQ(7, opt_value);
    argkit_cleanup(ctx);
}

TEST(ArgkitParse, RestArgumentsAreCopiesInOrder) {
    // The first "--" ends the options and is dropped itself, so the "-s" after it comes back as a
    // plain argument although game_table has that letter. Four of the six words and the program
    // name remain.
    Words argv({"one", "-f", "two", "--", "-s", "three"});
    argkit_context *ctx = nullptr;
    ASSERT_EQ(0, argkit_setup(&ctx, 0, argv.argc(), argv.argv(), game_table, nullptr, nullptr));
    int argc    = argv.argc();
    char **list = argv.argv();
    ASSERT_EQ(0, argkit_parse(ctx, &argc, &list));
    // Must stop the test on a mismatch, because the loop below indexes an array of five expected
    // words with argc.
    ASSERT_EQ(5, argc);
    const char *expected[] = {"prog", "one", "two", "-s", "three"};
    for (int i = 0; i < argc; ++i) {
        EXPECT_STREQ(expected[i], list[i]);
        // Compares each handed-back pointer with all the original ones, which proves that the
        // strings are copies and not merely a rearranged array of the caller's pointers.
        for (char *original : argv.ptrs)
            EXPECT_NE(original, list[i]);
    }
    EXPECT_EQ(nullptr, list[argc]);
    // The context's own count has to agree with the one handed back through argc.
    EXPECT_EQ(argc, ctx->rest_count);
    argkit_cleanup(ctx);
}

TEST(ArgkitParse, ManyAndLongWords) {
    // Builds 10002 words: 5000 numbers alternating with "-f", then one huge cluster and one huge
    // unknown option. Options and plain arguments are mixed so that the order of both has to
    // survive.
    std::vector<std::string> words;
    for (int i = 0; i < 5000; ++i) {
        words.push_back(std::to_string(i));
        words.push_back("-f");
    }
    // One word that yields 100000 separate options, so the position within a cluster has to work
    // far beyond the usual few letters.
    words.push_back("-" + std::string(100000, 's'));
    // This word has to come last because it ends the parse. Its message quotes it in full, so a
    // reporter with a fixed-size buffer would cut it short and fail the comparison.
    words.push_back("--" + std::string(100000, 'x'));
    const Outcome out = parse(game_table, words);
    // The 5000 numbers and the program name. The error at the very end does not take them away.
    EXPECT_EQ(5001u, out.rest.size());
    EXPECT_EQ("4999", out.rest.back());
    // 5000 -f, 100000 -s, then the unrecognised long word quoted whole.
    std::string expected;
    // No space before the first word, as record_option does it, so that the texts can be compared
    // whole.
    for (int i = 0; i < 5000; ++i)
        expected += (i ? " " : "") + std::string("fullscreen");
    for (int i = 0; i < 100000; ++i)
        expected += " nosound";
    expected += " !- prog: Unrecognized option: --" + std::string(100000, 'x');
    EXPECT_EQ(expected, out.events);
}

TEST(ArgkitParse, QuietReportsWithoutStream) {
    // A value the library passes in neither case, so the null found afterwards proves that the
    // error callback ran and was given null.
    error_stream = stdout;
    parse(game_table, {"-z"}, ARGKIT_QUIET);
    EXPECT_EQ(nullptr, error_stream);
    parse(game_table, {"-z"}, 0);
    // Without the quiet flag the errors of the same command line go to stderr.
    EXPECT_EQ(stderr, error_stream);

    // The default reporter prints nothing under ARGKIT_QUIET, and still fails the parse.
    for (int flags : {0, ARGKIT_QUIET}) {
        SCOPED_TRACE(flags);
        Outcome out;
        const std::string message = captured_stderr([&] {
            // The null error callback replaces the recording one, so the default reporter does the
            // writing. The outcome is assigned to a variable outside because the capture returns
            // just the text.
            out = parse(game_table, {"-fz", "x"}, flags, nullptr);
        });
        // In "-fz" the "f" is accepted first, and the message names the failing letter alone.
        EXPECT_EQ(flags == 0 ? "prog: Unrecognized option: -z\n" : "", message);
        EXPECT_EQ(-1, out.result);
    }
}

TEST(ArgkitNext, StepsThroughOptionsThenEnds) {
    // The indices used below: "-fb" is word 1, its argument "5" is word 2, the plain "x" is word 3
    // and the long option is word 4.
    Words argv({"-fb", "5", "x", "--geometry=9x9"});
    argkit_context *ctx = nullptr;
    ASSERT_EQ(0, argkit_setup(&ctx, 0, argv.argc(), argv.argv(), game_table, nullptr, nullptr));
    const argkit_option *option = nullptr;
    const char *argument        = nullptr;

    // After the "f" of "-fb", opt_index and opt_offset name the letter just returned, word 1 at
    // position 1. cluster_at already points at position 2, the "b", where the next call goes on.
    ASSERT_EQ(0, argkit_next(ctx, &option, &argument));
    EXPECT_EQ('f', option->letter);
    EXPECT_EQ(nullptr, argument);
    EXPECT_EQ(2, ctx->cluster_at);
    EXPECT_EQ(1, ctx->opt_index);
    EXPECT_EQ(1, ctx->opt_offset);

    // The cluster is used up, so cluster_at falls back to 0. opt_offset still points at the "b"
    // for a possible error message, and next_arg is 3 because the word "5" was taken as the
    // argument.
    ASSERT_EQ(0, argkit_next(ctx, &option, &argument));
    EXPECT_EQ('b', option->letter);
    EXPECT_STREQ("5", argument);
    EXPECT_EQ(0, ctx->cluster_at);
    EXPECT_EQ(2, ctx->opt_offset);
    EXPECT_EQ(3, ctx->next_arg);

    // This call steps over the plain "x" and collects it before it finds the option. An opt_offset
    // of 0 marks an option that is the whole word, which makes the reporter quote all of it.
    ASSERT_EQ(0, argkit_next(ctx, &option, &argument));
    EXPECT_EQ('g', option->letter);
    EXPECT_STREQ("9x9", argument);
    EXPECT_EQ(4, ctx->opt_index);
    EXPECT_EQ(0, ctx->opt_offset);

    // At the end both out parameters are cleared, so a caller cannot mistake the previous option
    // for a new one.
    EXPECT_EQ(ARGKIT_END, argkit_next(ctx, &option, &argument));
    EXPECT_EQ(nullptr, option);
    EXPECT_EQ(nullptr, argument);
    // The program name and "x". argkit_next collects the plain arguments as it goes, so the list
    // is complete once it has returned ARGKIT_END.
    EXPECT_EQ(2, ctx->rest_count);
    EXPECT_STREQ("x", ctx->rest_args[1]);
    argkit_cleanup(ctx);
}

TEST(ArgkitNext, MissingArgumentStepsBackOntoTheLetter) {
    // The letters sit at positions 1 to 3. The "b" needs an argument, but it is the last letter
    // and no word follows.
    Words argv({"-sfb"});
    argkit_context *ctx = nullptr;
    ASSERT_EQ(0, argkit_setup(&ctx, 0, argv.argc(), argv.argv(), game_table, nullptr, nullptr));
    const argkit_option *option = nullptr;
    const char *argument        = nullptr;
    // These two calls consume "s" and "f", so that the failure happens in the middle of a cluster
    // already begun.
    ASSERT_EQ(0, argkit_next(ctx, &option, &argument));
    ASSERT_EQ(0, argkit_next(ctx, &option, &argument));
    EXPECT_EQ(ARGKIT_MISSING_ARG, argkit_next(ctx, &option, &argument));
    // The option is filled in on failure too, so that an error callback can say which one lacks
    // its argument.
    EXPECT_EQ('b', option->letter);
    // The position is put back where it was before the "b" was read: still word 1, letter 3.
    // opt_offset names the same letter, which is how the message comes to say "-b" and not "-sfb".
    EXPECT_EQ(1, ctx->next_arg);
    EXPECT_EQ(3, ctx->cluster_at);
    EXPECT_EQ(3, ctx->opt_offset);
    argkit_cleanup(ctx);
}

TEST(ArgkitNext, MissingLongArgumentStepsBackOntoTheOption) {
    // "-f" looks like an option and so is not accepted as the argument of "--bench", an
    // abbreviation of "benchmark".
    Words argv({"--bench", "-f"});
    argkit_context *ctx = nullptr;
    ASSERT_EQ(0, argkit_setup(&ctx, 0, argv.argc(), argv.argv(), game_table, nullptr, nullptr));
    const argkit_option *option = nullptr;
    const char *argument        = nullptr;
    EXPECT_EQ(ARGKIT_MISSING_ARG, argkit_next(ctx, &option, &argument));
    EXPECT_EQ('b', option->letter);
    // next_arg is back on the option's own word, 1, and not on the "-f" behind it.
    EXPECT_EQ(1, ctx->next_arg);
    EXPECT_EQ(1, ctx->opt_index);
    // Offset 0 stands for the whole word, so a report at this point quotes "--bench" as it was
    // typed and not the full name from the table.
    EXPECT_EQ(0, ctx->opt_offset);
    argkit_cleanup(ctx);
}

TEST(ArgkitSetup, StartsAtTheFirstArgument) {
    Words argv({"-f"});
    argkit_context *ctx = nullptr;
    ASSERT_EQ(0, argkit_setup(&ctx, ARGKIT_SHOW_DEFAULTS | 1, argv.argc(), argv.argv(), game_table,
                              record_option, nullptr));
    // The flags are kept bit for bit as they were given.
    EXPECT_EQ(ARGKIT_SHOW_DEFAULTS | 1, ctx->setup_flags);
    // Word 0 is the program name, so parsing begins at 1. The count below still includes it, which
    // makes 2 for one option.
    EXPECT_EQ(1, ctx->next_arg);
    EXPECT_EQ(0, ctx->cluster_at);
    EXPECT_EQ(0, ctx->opt_index);
    EXPECT_EQ(0, ctx->opt_offset);
    EXPECT_EQ(2, ctx->arg_count);
    // The context keeps the caller's array and table by address. Both have to outlive it.
    EXPECT_EQ(argv.argv(), ctx->arg_list);
    EXPECT_EQ(game_table, ctx->option_table);
    EXPECT_EQ(&record_option, ctx->on_option);
    // A null error callback is replaced at setup, so the rest of the library can call on_error
    // without a check.
    EXPECT_EQ(&argkit_report_error, ctx->on_error);
    // The program name is in the list of handed-back arguments before any parsing is done, as a
    // copy and not as the caller's pointer.
    EXPECT_EQ(1, ctx->rest_count);
    EXPECT_STREQ("prog", ctx->rest_args[0]);
    EXPECT_NE(argv.ptrs[0], ctx->rest_args[0]);
    // With an argument count of 2 the list needs room for two words and a terminator. The two
    // unused places start as null, so the list is terminated at every stage of filling it.
    EXPECT_EQ(nullptr, ctx->rest_args[1]);
    EXPECT_EQ(nullptr, ctx->rest_args[2]);
    argkit_cleanup(ctx);
}

TEST(ArgkitSetup, EmptyCommandLines) {
    // An array with nothing but its terminator, as a process started with no arguments at all
    // would see it.
    char *no_name[] = {nullptr};
    struct {
        int argc;
        char **argv;
    } const cases[] = {
        {0,  no_name},
        {0,  nullptr},
        {3,  nullptr},
        {-5, no_name}
    };
    // An empty array, no array, a positive count without an array and a negative count are all
    // accepted. Each behaves like a command line whose program name is the empty string.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.argc);
        argkit_context *ctx = nullptr;
        ASSERT_EQ(0, argkit_setup(&ctx, 0, c.argc, c.argv, game_table, record_option, nullptr));
        // The odd counts go into the parse as well, -5 included, and must come out as 1 for the
        // single empty program name.
        int argc    = c.argc;
        char **list = c.argv;
        EXPECT_EQ(0, argkit_parse(ctx, &argc, &list));
        EXPECT_EQ(1, argc);
        EXPECT_STREQ("", list[0]);
        EXPECT_EQ(nullptr, list[1]);
        // With no option seen, the reporter still has to work: the program name before the colon
        // and the option text after it are both empty.
        EXPECT_EQ(": Unrecognized option: \n", captured_stream([&](FILE *s) {
                      argkit_report_error(ctx, nullptr, ARGKIT_UNRECOGNIZED, s);
                  }));
        argkit_cleanup(ctx);
    }
}

// Asks for the argument array of a huge count with the address space capped;
// exits 0 when setup reports ENOMEM and leaves its out pointer alone.
void setup_without_memory() {
    // Applies to the whole process, so this function may run only in the child of a death test.
    cap_address_space();
    char name[]             = "prog";
    char *argv[]            = {name, nullptr};
    // Serves purely as an address that setup could not have produced. If ctx still points here
    // afterwards, setup wrote nothing to its out parameter.
    argkit_context sentinel = {};
    argkit_context *ctx     = &sentinel;
    // The array really holds one word, and the count is a claim meant to make the request fail.
    // With 8-byte pointers, one pointer for each of INT_MAX arguments comes to about 16 GiB.
    const int result        = argkit_setup(&ctx, 0, INT_MAX, argv, game_table, nullptr, nullptr);
    // The child passes its verdict on as the exit status, so both conditions are folded into one
    // code. An expectation that failed in the child would not be recorded in the parent.
    std::exit(result == ENOMEM && ctx == &sentinel ? 0 : 1);
}

TEST(ArgkitSetupDeathTest, OutOfMemoryLeavesOutUntouched) {
    if (UNDER_ADDRESS_SANITIZER) GTEST_SKIP() << "no room for the sanitizer under the cap";
    // The function runs in a child process, so the memory cap doesn't stay in force for the tests
    // that follow.
    EXPECT_EXIT(setup_without_memory(), ::testing::ExitedWithCode(0), "");
}

TEST(ArgkitCleanup, AcceptsNull) {
    // Callers can clean up without a check, as usage() does below when its setup has failed.
    EXPECT_EQ(0, argkit_cleanup(nullptr));
}

// Formats the usage list of table with the given setup flags.
std::string usage(const argkit_option *table, int flags) {
    // argv is an array of pointers to non-const char, so the name has to be a writable array and
    // not a string literal.
    char name[]         = "prog";
    char *argv[]        = {name, nullptr};
    argkit_context *ctx = nullptr;
    EXPECT_EQ(0, argkit_setup(&ctx, flags, 1, argv, table, nullptr, nullptr));
    std::string out;
    // The null check keeps a failed setup from being followed by a print on a null context; the
    // helper then returns an empty string. The print's own result is checked inside the lambda,
    // where it is available.
    if (ctx != nullptr) out = captured_stream([&](FILE *s) { EXPECT_EQ(0, argkit_print_usage(ctx, s)); });
    argkit_cleanup(ctx);
    return out;
}

// These five are the destinations of usage_table, and their current values are what the usage list
// may show as defaults. Changing one changes the expected text in ShowDefaults.
int five          = 5;
// An integer default of 0 is not printed.
int zero          = 0;
// Set to 1 so that a default could be printed if the library did that for flags and booleans; the
// expected lines show that it does not.
int truth         = 1;
const char *text  = "abc";
// The destination exists but holds a null string, which must be left out of the usage text and not
// read.
const char *unset = nullptr;

// clang-format off
const argkit_option usage_table[] = {
    {'b',  ARGKIT_INT,                           "benchmark", &five,   "Frames to run."},
    {'0',  ARGKIT_INT,                           "fire",      &zero,   "Fire button."},
    {'x',  ARGKIT_FLAG,                          nullptr,     nullptr, "Short only."},
    {0,    ARGKIT_STRING,                        "name",      &text,   "No letter."},
    {' ',  ARGKIT_FLAG,                          "space",     &truth,  "Space is not printable."},
    {127,  ARGKIT_BOOL,                          "del",       &truth,  "Neither is DEL."},
    {'!',  ARGKIT_STRING | ARGKIT_OPTIONAL_ARG,  "bang",      &unset,  "Optional."},
    {'~',  ARGKIT_FLAG | ARGKIT_OPTIONAL_ARG,    "tilde",     nullptr, nullptr},
    {'w',  ARGKIT_STRING,                        "long-name-of-width-29-x",   nullptr, "Wide."},
    {'W',  ARGKIT_STRING,                        "long-name-of-width-30-xy",  nullptr, "Wider."},
    {'X',  ARGKIT_STRING,                        "long-name-of-width-31-xyz", nullptr, "Widest.\n"
                                                                                   "                                    Second line."},
    {-1,   0,                                    nullptr,     nullptr, nullptr},
};
// clang-format on

TEST(ArgkitUsage, Columns) {
    // The letter part takes 6 columns and the name part is padded to 30, so descriptions start at
    // column 36. "--long-name-of-width-29-x ARG" is 29 wide and keeps one space, 30 leaves none,
    // and 31 pushes its description one column to the right. Space and DEL count as no letter. A
    // row without a description still gets its padding. A line break inside a description is
    // printed as it is, so the table text carries its own 36 spaces.
    const std::string lines = "  -b, --benchmark ARG               Frames to run.\n"
                              "  -0, --fire ARG                    Fire button.\n"
                              "  -x,                               Short only.\n"
                              "      --name ARG                    No letter.\n"
                              "      --space                       Space is not printable.\n"
                              "      --del ARG                     Neither is DEL.\n"
                              "  -!, --bang [ARG]                  Optional.\n"
                              "  -~, --tilde [ARG]                 \n"
                              "  -w, --long-name-of-width-29-x ARG Wide.\n"
                              "  -W, --long-name-of-width-30-xy ARGWider.\n"
                              "  -X, --long-name-of-width-31-xyz ARGWidest.\n"
                              "                                    Second line.\n";
    EXPECT_EQ(lines, usage(usage_table, 0));
}

TEST(ArgkitUsage, ShowDefaults) {
    // The same lines as without the flag, except that benchmark and name gain a default. It
    // follows the description after a space, with strings in quotes and numbers without. Rows with
    // a zero, a null string or no destination stay unchanged, as do flags and booleans.
    const std::string lines = "  -b, --benchmark ARG               Frames to run. (Default: 5)\n"
                              "  -0, --fire ARG                    Fire button.\n"
                              "  -x,                               Short only.\n"
                              "      --name ARG                    No letter. (Default: \"abc\")\n"
                              "      --space                       Space is not printable.\n"
                              "      --del ARG                     Neither is DEL.\n"
                              "  -!, --bang [ARG]                  Optional.\n"
                              "  -~, --tilde [ARG]                 \n"
                              "  -w, --long-name-of-width-29-x ARG Wide.\n"
                              "  -W, --long-name-of-width-30-xy ARGWider.\n"
                              "  -X, --long-name-of-width-31-xyz ARGWidest.\n"
                              "                                    Second line.\n";
    EXPECT_EQ(lines, usage(usage_table, ARGKIT_SHOW_DEFAULTS));
}

TEST(ArgkitUsage, EmptyTable) {
    // The letter -1 ends a table. It cannot be 0, because 0 marks an option that has a long name
    // and no letter. A table with just this row prints nothing, not even a heading.
    const argkit_option empty[] = {
        {-1, 0, nullptr, nullptr, nullptr}
    };
    EXPECT_EQ("", usage(empty, 0));
}

TEST(ArgkitReport, MessagesByCode) {
    // The reporter takes the option text from these words: "-abc" is word 1 and "--zzz=1" is word
    // 2. Nothing is parsed here, so it doesn't matter that they do not fit the table.
    Words argv({"-abc", "--zzz=1"});
    argkit_context *ctx = nullptr;
    ASSERT_EQ(0, argkit_setup(&ctx, 0, argv.argc(), argv.argv(), game_table, nullptr, nullptr));
    struct {
        // index and offset place the error as a parse would: the word, and the letter within it,
        // or 0 for the whole word. Index 1 with offset 2 is the "b" of "-abc" and prints as "-b".
        // Index 3 is just past the last word and prints an empty option text.
        int index, offset, code;
        const char *message;
        // -1 for a real error, known or not, and 0 for ARGKIT_END, which is the normal end of the
        // options and prints nothing.
        int result;
    } const cases[] = {
        {1, 2, ARGKIT_UNRECOGNIZED, "prog: Unrecognized option: -b\n",                -1},
        {1, 0, ARGKIT_UNRECOGNIZED, "prog: Unrecognized option: -abc\n",              -1},
        {2, 0, ARGKIT_UNRECOGNIZED, "prog: Unrecognized option: --zzz=1\n",           -1},
        {2, 0, ARGKIT_AMBIGUOUS,    "prog: Ambiguous option: --zzz=1\n",              -1},
        {1, 3, ARGKIT_MISSING_ARG,  "prog: Missing argument for option: -c\n",        -1},
        {1, 1, ARGKIT_INVALID_ARG,  "prog: Invalid argument for option: -a\n",        -1},
        {2, 0, ARGKIT_INTERNAL,     "prog: Internal error parsing option: --zzz=1\n", -1},
        {1, 1, -7,                  "prog: Internal options parsing error: #-7\n",    -1},
        {1, 1, 3,                   "prog: Internal options parsing error: #3\n",     -1},
        {3, 0, ARGKIT_UNRECOGNIZED, "prog: Unrecognized option: \n",                  -1},
        {1, 1, ARGKIT_END,          "",                                               0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Writing the two position fields directly reaches combinations that no single command
        // line would give, and the reporter reads them anew at each call.
        ctx->opt_index  = c.index;
        ctx->opt_offset = c.offset;
        int result      = 0;
        EXPECT_EQ(c.message,
                  captured_stream([&](FILE *s) { result = argkit_report_error(ctx, nullptr, c.code, s); }));
        // Checked in a statement of its own because the lambda sets result while the previous
        // expectation is being evaluated.
        EXPECT_EQ(c.result, result);
        // A null stream, as passed under ARGKIT_QUIET, suppresses the text but must not change the
        // result; otherwise a quiet parse would end differently from a loud one.
        EXPECT_EQ(c.result, argkit_report_error(ctx, nullptr, c.code, nullptr));
    }
    argkit_cleanup(ctx);
}

} // namespace

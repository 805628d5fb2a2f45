// The program's twelve command-line options: their table, their values and
// the callbacks that carry them out and word their errors.
#include "game/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "game/version.h"

// The option library stores integer values through an int pointer.
static_assert(std::is_same_v<std::int32_t, int>);

ProgramOptions options = DEFAULT_OPTIONS;

// Windows smaller than this on either side are refused.
constexpr std::int32_t MIN_WINDOW_SIDE = 30;
// Status for a window size that cannot be used.
constexpr int EXIT_BAD_GEOMETRY = 2;

// clang-format off
const argkit_option program_options[OPTION_COUNT + 1] = {
    {'f', ARGKIT_FLAG,   "fullscreen",     nullptr,           "Start in fullscreen mode."},
    {'g', ARGKIT_STRING, "geometry",       nullptr,           "Open a window of the specified size. ARG\n"
                                                              "                                    is specified as WIDTHxHEIGHT."},
    {'b', ARGKIT_INT,    "benchmark",      &options.benchmark_frames, "Run in benchmark mode. Display ARG frames\n"
                                                              "                                    without delay and quit."},
    {'s', ARGKIT_FLAG,   "nosound",        nullptr,           "Don't initialize the sound."},
    {'l', ARGKIT_FLAG,   "list-joysticks", nullptr,           "Exit after listing all the joysticks."},
    {'n', ARGKIT_INT,    "joynr",          &options.joystick_index,   "The index of the joystick to use. All\n"
                                                              "                                    available joysticks are listed\n"
                                                              "                                    Mirovast starts."},
    {'j', ARGKIT_STRING, "joystick",       nullptr,           "Force the use of this joystick device. If\n"
                                                              "                                    valid, it will become joystick 0."},
    {'0', ARGKIT_INT,    "fire",           &options.fire_button,      "Button for firing main guns. Default = 0."},
    {'1', ARGKIT_INT,    "shields",        &options.shields_button,   "Button for enabling shields. Default=1."},
    {'2', ARGKIT_INT,    "bomb",           &options.bomb_button,      "Button for firing smartbomb. Default=2."},
    {'h', ARGKIT_FLAG,   "help",           nullptr,           "Print usage information and exit."},
    {'v', ARGKIT_FLAG,   "version",        nullptr,           "Print version number and exit."},
    {-1,  0,             nullptr,          nullptr,           nullptr},
};

const char key_help_text[] =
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

const char version_banner[] =
    "Mirovast " MIROVAST_VERSION " by the Mirovast developers.\n"
    "\n"
    "Derived from the vector arcade games of an earlier era,\n"
    "with thanks to everyone who made them and kept them playing.\n";
// clang-format on

// Why writing to standard output first failed, as the program's own flush
// found it; 0 while nothing failed. Libraries flush the stream too (the
// desktop's message bus does, at start-up), and a failure they meet leaves
// only the stream's error flag behind.
static int output_error = 0;

void flush_output() {
    if (std::fflush(stdout) != 0 && output_error == 0) output_error = errno;
}

void exit_after_output(int status) {
    flush_output();
    if (output_error != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "Couldn't write to standard output: %s\n",
                     std::strerror(output_error != 0 ? output_error : EIO));
        std::exit(EXIT_FAILURE);
    }
    std::exit(status);
}

int read_geometry(const char *text, std::int32_t *width, std::int32_t *height) {
    // --without-geometry hands over no text at all: no size given either.
    if (text == nullptr) return 0;
    const char *end = nullptr;
    int w = 0, h = 0;
    if (!argkit_read_int(text, &w, &end) || end == text || *end != 'x') return 0;
    const char *second = end + 1;
    if (!argkit_read_int(second, &h, &end) || end == second) return 0;
    *width  = w;
    *height = h;
    return 1;
}

namespace {

// Ends the process with status 1 when an option library call failed; a
// positive result is an errno value, a negative one was reported already.
void check_library_result(const char *call, int result) {
    if (result == 0) return;
    if (result > 0) std::fprintf(stderr, "%s: %s\n", call, std::strerror(result));
    std::exit(EXIT_FAILURE);
}

// Reads -g's WIDTHxHEIGHT, ending the process with status 2 when it is unusable.
void set_geometry(const argkit_context *ctx, const char *argument) {
    if (!read_geometry(argument, &options.geometry_width, &options.geometry_height)) {
        std::fprintf(stderr, "%s: Invalid geometry specification. Should be WIDTHxHEIGHT.\n",
                     argkit_program_name(ctx));
        std::exit(EXIT_BAD_GEOMETRY);
    }
    if (options.geometry_width < MIN_WINDOW_SIDE || options.geometry_height < MIN_WINDOW_SIDE) {
        std::fprintf(stderr, "%s: Too small window. Minimum size is 30x30.\n", argkit_program_name(ctx));
        std::exit(EXIT_BAD_GEOMETRY);
    }
}

} // namespace

int option_callback(argkit_context *ctx, const argkit_option *option, const char *argument) {
    switch (option->letter) {
    case 'f':
        options.fullscreen = 1;
        return 0;
    case 'g':
        set_geometry(ctx, argument);
        return 0;
    case 'b':
        // With no argument text (--without-benchmark) the notice shows an empty count, as for --benchmark=.
        std::printf("Running in benchmark mode (%s frames)\n", argument != nullptr ? argument : "");
        return 1;
    case 's':
        options.no_sound = 1;
        return 0;
    case 'l':
        options.list_joysticks = 1;
        return 0;
    case 'n':
        options.joystick_index_given = 1;
        return 1;
    case 'j':
        std::fputs("*** setenv() function missing. To change the device\n"
                   "*** set the environment variable SDL_JOYSTICK_DEVICE\n"
                   "*** to the path to your joystick.\n",
                   stderr);
        return 0;
    case 'h':
        std::printf("Usage: %s [options]\n\n", argkit_program_name(ctx));
        argkit_print_usage(ctx, stdout);
        std::fputs(key_help_text, stdout);
        exit_after_output(EXIT_SUCCESS);
    case 'v':
        std::fputs(version_banner, stdout);
        exit_after_output(EXIT_SUCCESS);
    default:
        return 1;
    }
}

int option_error(argkit_context *ctx, const argkit_option *option, int code, FILE *stream) {
    if (stream == nullptr || (code != ARGKIT_UNRECOGNIZED && code != ARGKIT_MISSING_ARG))
        return argkit_report_error(ctx, option, code, stream);

    // These two point the player to the help; every other error reads as
    // the library writes it.
    char short_text[3];
    const char *text = argkit_option_text(ctx, short_text);
    const char *name = argkit_program_name(ctx);
    if (code == ARGKIT_UNRECOGNIZED)
        std::fprintf(stream, "Unrecognized option: %s.\nRun '%s -h' for more information.\n", text, name);
    else
        std::fprintf(stream, "Missing argument for option: %s\nRun '%s -h' for more information.\n", text,
                     name);
    return -1;
}

void parse_options(int argc, char **argv) {
    options = DEFAULT_OPTIONS;

    argkit_context *ctx = nullptr;
    check_library_result("argkit_setup",
                         argkit_setup(&ctx, 0, argc, argv, program_options, option_callback, option_error));
    // The words that were not options are not used.
    int rest_count    = 0;
    char **rest_words = nullptr;
    check_library_result("argkit_parse", argkit_parse(ctx, &rest_count, &rest_words));
    check_library_result("argkit_cleanup", argkit_cleanup(ctx));
    // The notices are out before anything else can flush the stream and
    // lose the reason it failed.
    flush_output();
}

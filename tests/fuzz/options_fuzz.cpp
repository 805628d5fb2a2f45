// libFuzzer target for the option library and the program's option handling.
//
// Input format: the bytes are cut at every NUL into command-line words (so
// "a\0\0b" is the three words a, "" and b, and a trailing NUL adds an empty
// last word); an empty input has no words. Element 0 of the argument vector
// is always "mirovast", and at most MAX_WORDS words follow it. Every word
// lives in its own allocation of exactly its size, so a read past the end of
// an argument is caught.
//
// Each input is parsed four times:
//   1. against a test table that has every argument kind and flag, quiet and
//      with no callbacks: nothing may be stored;
//   2. against the same table with a callback that asks to store every value
//      and the default reporter writing into memory; the usage list, with
//      the stored defaults, is then printed into memory;
//   3. against the program's own table with option_callback and option_error
//      (writing into memory), as parse_options runs them;
//   4. when run 3 went through, by parse_options itself, which must arrive at
//      the same option values.
//
// The options whose handling ends the process (-h, -v, a -g the program
// refuses) cannot be handed to option_callback: the fuzzer would not survive
// the exit. For them the harness does what option_callback does short of
// exiting (-h prints its listing into memory, -g runs the same size check)
// and then leaves the parse with longjmp, which stands in for the exit: the
// parse stops at once and its context is freed as the process would be.
// Every other letter goes to option_callback itself.
#include "game/options.h"
#include "options/argkit.h"

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t MAX_WORDS = 4000;
const char PROGRAM_NAME[]       = "mirovast";

// Stops the run with the check that failed; libFuzzer keeps the input.
[[noreturn]] void fail(const char *check, int line) {
    std::fprintf(stderr, "options_fuzz.cpp:%d: check failed: %s\n", line, check);
    std::abort();
}

#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition)) fail(#condition, __LINE__);                                                        \
    } while (0)

// The command line made from one input.
struct CommandLine {
    int argc;
    char **argv;
};

// Cuts the input into words behind the fixed program name.
CommandLine split_words(const std::uint8_t *data, std::size_t size) {
    std::size_t words = 0;
    if (size > 0) {
        words = 1;
        for (std::size_t i = 0; i < size; ++i)
            words += data[i] == 0;
    }
    if (words > MAX_WORDS) words = MAX_WORDS;

    CommandLine line{static_cast<int>(words) + 1, nullptr};
    line.argv = static_cast<char **>(std::malloc((words + 2) * sizeof(char *)));
    CHECK(line.argv != nullptr);
    line.argv[0] = static_cast<char *>(std::malloc(sizeof PROGRAM_NAME));
    CHECK(line.argv[0] != nullptr);
    std::memcpy(line.argv[0], PROGRAM_NAME, sizeof PROGRAM_NAME);

    std::size_t start = 0;
    for (std::size_t w = 0; w < words; ++w) {
        std::size_t end = start;
        while (end < size && data[end] != 0)
            ++end;
        const std::size_t length = end - start;
        char *word               = static_cast<char *>(std::malloc(length + 1));
        CHECK(word != nullptr);
        if (length > 0) std::memcpy(word, data + start, length);
        word[length]     = '\0';
        line.argv[w + 1] = word;
        start            = end + 1;
    }
    line.argv[words + 1] = nullptr;
    return line;
}

// Frees a command line made by split_words.
void free_words(CommandLine line) {
    for (int i = 0; i < line.argc; ++i)
        std::free(line.argv[i]);
    std::free(line.argv);
}

// A stream that writes into memory, for messages and listings.
struct MemoryStream {
    char *data;
    std::size_t size;
    FILE *file;
};

// Opens an empty memory stream.
void open_memory(MemoryStream &stream) {
    stream.data = nullptr;
    stream.size = 0;
    stream.file = open_memstream(&stream.data, &stream.size);
    CHECK(stream.file != nullptr);
}

// Closes a memory stream and returns how many bytes were written to it.
std::size_t close_memory(MemoryStream &stream) {
    CHECK(std::fclose(stream.file) == 0);
    const std::size_t written = stream.size;
    std::free(stream.data);
    stream.file = nullptr;
    stream.data = nullptr;
    return written;
}

// The bytes written to a memory stream so far.
std::size_t memory_written(MemoryStream &stream) {
    CHECK(std::fflush(stream.file) == 0);
    return stream.size;
}

// The handed-back argument list must be the program name and then copies of
// non-option words in their order, ended by null.
void check_rest(const CommandLine &line, int rest_count, char **rest) {
    CHECK(rest != nullptr);
    CHECK(rest_count >= 1 && rest_count <= line.argc);
    CHECK(rest[rest_count] == nullptr);
    CHECK(std::strcmp(rest[0], PROGRAM_NAME) == 0);
    int from = 1;
    for (int i = 1; i < rest_count; ++i) {
        CHECK(rest[i] != nullptr);
        while (from < line.argc && std::strcmp(line.argv[from], rest[i]) != 0)
            ++from;
        CHECK(from < line.argc);
        CHECK(rest[i] != line.argv[from]);
        ++from;
    }
}

// A reported error must name a real code and a position inside an argument
// that holds an option: a letter of a short option, or a whole long one.
void check_report_state(const argkit_context *ctx, int code) {
    CHECK(code <= ARGKIT_UNRECOGNIZED && code >= ARGKIT_INTERNAL);
    CHECK(ctx->opt_index >= 1 && ctx->opt_index < ctx->arg_count);
    const char *word = ctx->arg_list[ctx->opt_index];
    CHECK(word[0] == '-');
    if (ctx->opt_offset > 0) {
        CHECK(static_cast<std::size_t>(ctx->opt_offset) < std::strlen(word));
    } else {
        CHECK(ctx->opt_offset == 0 && word[1] == '-');
    }
}

// ---- The test table: every kind and flag of the library ----

const char PRESET_TEXT[]  = "preset";
const char DEFAULT_COPY[] = "default copy";

std::int32_t flag_value;
std::int32_t int_value;
std::int32_t count_value;
std::int32_t bool_value;
std::int32_t optional_bool_value;
std::int32_t short_only_value;
std::int32_t unnamed_letter_value;
std::int32_t high_letter_value;
std::int32_t odd_kind_value;
std::int32_t prefixed_value;
const char *text_value;
const char *copy_value;
const char *optional_copy_value;

// clang-format off
const argkit_option kit_options[] = {
    {'f',  ARGKIT_FLAG,                                              "flag",                      nullptr,               "A flag."},
    {'F',  ARGKIT_FLAG,                                              "flag-with-value",           &flag_value,           "A flag with a value to leave alone."},
    {'p',  ARGKIT_FLAG | ARGKIT_OPTIONAL_ARG,                        "plain-optional",            nullptr,               "A flag that may take an argument."},
    {'i',  ARGKIT_INT,                                               "int",                       &int_value,            "An integer.\n"
                                                                                                                         "                                    Second line."},
    {'c',  ARGKIT_INT | ARGKIT_OPTIONAL_ARG,                         "count",                     &count_value,          "Counts up without an argument."},
    {'t',  ARGKIT_STRING,                                            "text",                      &text_value,           "A text."},
    {'C',  ARGKIT_STRING | ARGKIT_COPY_STRING,                       "copied-text",               &copy_value,           "A text kept as a copy."},
    {'O',  ARGKIT_STRING | ARGKIT_COPY_STRING | ARGKIT_OPTIONAL_ARG, "outputFile",                &optional_copy_value,  "An optional copied text."},
    {'o',  ARGKIT_BOOL,                                              "opt",                       &bool_value,           "A boolean."},
    {'q',  ARGKIT_BOOL | ARGKIT_OPTIONAL_ARG,                        "quiet-mode",                &optional_bool_value,  "An optional boolean."},
    {'n',  ARGKIT_INT,                                               nullptr,                     &short_only_value,     "No long form."},
    {0,    ARGKIT_INT,                                               "zero-letter",               &unnamed_letter_value, "No short form."},
    {' ',  ARGKIT_FLAG,                                              "space-letter",              nullptr,               nullptr},
    {0xc8, ARGKIT_INT,                                               "high-letter",               &high_letter_value,    "A letter above ASCII."},
    {300,  ARGKIT_FLAG,                                              "beyond-bytes",              nullptr,               "A letter no byte has."},
    {'x',  ARGKIT_INT,                                               "no-store",                  nullptr,               "Nowhere to store."},
    {'k',  7,                                                        "odd-kind",                  &odd_kind_value,       "A kind the library does not know."},
    {'e',  ARGKIT_BOOL,                                              "enable-extra",              &prefixed_value,       "A name that starts like a prefix."},
    {'i',  ARGKIT_FLAG,                                              "shadowed-letter",           nullptr,               "Its letter belongs to int."},
    {'L',  ARGKIT_STRING,                                            "long-name-past-the-column", &text_value,           "Long enough to need no padding."},
    {-1,   0,                                                        nullptr,                     nullptr,               nullptr},
};
// clang-format on
constexpr std::size_t KIT_COUNT = sizeof kit_options / sizeof kit_options[0] - 1;

// The test table's values, for reading them all at once.
std::int32_t *const kit_ints[] = {&flag_value,           &int_value,           &count_value,
                                  &bool_value,           &optional_bool_value, &short_only_value,
                                  &unnamed_letter_value, &high_letter_value,   &odd_kind_value,
                                  &prefixed_value};
const char **const kit_texts[] = {&text_value, &copy_value, &optional_copy_value};

// A snapshot of the test table's values.
struct KitValues {
    std::int32_t ints[sizeof kit_ints / sizeof kit_ints[0]];
    const char *texts[sizeof kit_texts / sizeof kit_texts[0]];
};

// Sets the test table's values to their defaults.
void reset_kit_values() {
    flag_value           = 0;
    int_value            = 5;
    count_value          = 0;
    bool_value           = 0;
    optional_bool_value  = 1;
    short_only_value     = 0;
    unnamed_letter_value = 0;
    high_letter_value    = 0;
    odd_kind_value       = 0;
    prefixed_value       = 0;
    text_value           = PRESET_TEXT;
    copy_value           = DEFAULT_COPY;
    optional_copy_value  = nullptr;
}

// Reads the test table's values.
KitValues kit_values() {
    KitValues values;
    for (std::size_t i = 0; i < sizeof kit_ints / sizeof kit_ints[0]; ++i)
        values.ints[i] = *kit_ints[i];
    for (std::size_t i = 0; i < sizeof kit_texts / sizeof kit_texts[0]; ++i)
        values.texts[i] = *kit_texts[i];
    return values;
}

// The value a copied text option holds when the harness owns no copy for it.
const char *copy_default(const void *value_ptr) {
    return value_ptr == &copy_value ? DEFAULT_COPY : nullptr;
}

// Frees the copy a copied text option holds and puts its default back.
void release_copy(const char **value) {
    if (*value != copy_default(value)) std::free(const_cast<char *>(*value));
    *value = copy_default(value);
}

// Copies made for ARGKIT_COPY_STRING belong to the caller; the caller frees
// the last one before the library stores the next, whether a copy or none.
void release_copy_before_store(const argkit_option *option) {
    if ((option->arg_kind & ARGKIT_COPY_STRING) == 0 ||
        (option->arg_kind & ARGKIT_KIND_MASK) != ARGKIT_STRING)
        return;
    release_copy(static_cast<const char **>(option->value_ptr));
}

volatile std::size_t argument_bytes;

// Asks the library to store every option it finds.
int store_every_option(argkit_context *ctx, const argkit_option *option, const char *argument) {
    CHECK(ctx->option_table == kit_options);
    CHECK(option >= kit_options && option < kit_options + KIT_COUNT);
    if (argument != nullptr) argument_bytes = argument_bytes + std::strlen(argument);
    release_copy_before_store(option);
    return 1;
}

MemoryStream kit_messages;

// The library's default reporter, writing into memory.
int report_into_memory(argkit_context *ctx, const argkit_option *option, int code, FILE *stream) {
    CHECK(stream == stderr);
    check_report_state(ctx, code);
    const int result = argkit_report_error(ctx, option, code, kit_messages.file);
    CHECK(result == -1);
    return result;
}

// Parses with no callbacks and ARGKIT_QUIET: errors are reported with no
// stream by the default reporter, and nothing is stored.
void parse_quietly(const CommandLine &line) {
    reset_kit_values();
    const KitValues before = kit_values();

    argkit_context *ctx = nullptr;
    CHECK(argkit_setup(&ctx, ARGKIT_QUIET, line.argc, line.argv, kit_options, nullptr, nullptr) == 0);
    CHECK(ctx->on_error == argkit_report_error);
    int rest_count   = line.argc;
    char **rest      = line.argv;
    const int result = argkit_parse(ctx, &rest_count, &rest);
    CHECK(result == 0 || result == -1);
    check_rest(line, rest_count, rest);
    CHECK(argkit_cleanup(ctx) == 0);

    const KitValues after = kit_values();
    CHECK(std::memcmp(&before, &after, sizeof before) == 0);
}

// Parses storing every option, reporting into memory, then prints the usage
// list with the stored values as defaults.
void parse_storing_all(const CommandLine &line) {
    reset_kit_values();
    open_memory(kit_messages);

    argkit_context *ctx = nullptr;
    CHECK(argkit_setup(&ctx, ARGKIT_SHOW_DEFAULTS, line.argc, line.argv, kit_options, store_every_option,
                       report_into_memory) == 0);
    int rest_count   = line.argc;
    char **rest      = line.argv;
    const int result = argkit_parse(ctx, &rest_count, &rest);
    CHECK(result == 0 || result == -1);
    CHECK(rest == ctx->rest_args && rest_count == ctx->rest_count);
    check_rest(line, rest_count, rest);
    CHECK((result == -1) == (memory_written(kit_messages) > 0));

    MemoryStream usage;
    open_memory(usage);
    CHECK(argkit_print_usage(ctx, usage.file) == 0);
    CHECK(close_memory(usage) > 0);

    CHECK(argkit_cleanup(ctx) == 0);
    close_memory(kit_messages);
    release_copy(&copy_value);
    release_copy(&optional_copy_value);
}

// ---- The program's own table ----

std::jmp_buf exit_point;
int exit_status;
MemoryStream program_output;
MemoryStream program_messages;

// Stands in for the exit that ends the program's handling of an option.
[[noreturn]] void end_process(int status) {
    exit_status = status;
    std::longjmp(exit_point, 1);
}

// True when option_callback accepts -g's argument; the same check it makes.
bool geometry_accepted(const char *argument) {
    std::int32_t width  = 0;
    std::int32_t height = 0;
    return read_geometry(argument, &width, &height) && width >= 30 && height >= 30;
}

// option_callback, with the options that end the process carried out here.
int program_callback(argkit_context *ctx, const argkit_option *option, const char *argument) {
    CHECK(option >= program_options && option < program_options + OPTION_COUNT);
    switch (option->letter) {
    case 'h':
        std::fprintf(program_output.file, "Usage: %s [options]\n\n", PROGRAM_NAME);
        CHECK(argkit_print_usage(ctx, program_output.file) == 0);
        std::fputs(key_help_text, program_output.file);
        end_process(0);
    case 'v':
        std::fputs(version_banner, program_output.file);
        end_process(0);
    case 'g':
        if (!geometry_accepted(argument)) end_process(2);
        break;
    default:
        break;
    }
    const int result = option_callback(ctx, option, argument);
    CHECK(result == 0 || result == 1);
    return result;
}

// option_error, writing into memory instead of the error stream.
int program_report(argkit_context *ctx, const argkit_option *option, int code, FILE *stream) {
    CHECK(stream == stderr);
    check_report_state(ctx, code);
    const int result = option_error(ctx, option, code, program_messages.file);
    CHECK(result == -1);
    return result;
}

// The program's option values, for reading them all at once.
std::int32_t *const program_ints[] = {
    &options.fullscreen,      &options.benchmark_frames, &options.no_sound,    &options.geometry_width,
    &options.geometry_height, &options.joystick_index,   &options.fire_button, &options.shields_button,
    &options.bomb_button,     &options.list_joysticks};
constexpr std::size_t PROGRAM_VALUE_COUNT = sizeof program_ints / sizeof program_ints[0];

// A snapshot of the program's option values.
struct ProgramValues {
    std::int32_t v[PROGRAM_VALUE_COUNT];
};

// Reads the program's option values.
ProgramValues program_values() {
    ProgramValues values;
    for (std::size_t i = 0; i < PROGRAM_VALUE_COUNT; ++i)
        values.v[i] = *program_ints[i];
    return values;
}

// Sets every program option value to a number parse_options must overwrite.
void scramble_program_values() {
    for (std::int32_t *value : program_ints)
        *value = -7;
}

// Sets the program option values to where parse_options starts them.
void reset_program_values() {
    for (std::int32_t *value : program_ints)
        *value = 0;
    options.shields_button = 1;
    options.bomb_button    = 2;
}

argkit_context *program_ctx;
int program_result;

// Runs the parse; returns only through the normal end or through end_process.
// Kept apart so that nothing with a destructor lies between setjmp and longjmp.
bool parse_program_table(const CommandLine &line) {
    program_result = 0;
    if (setjmp(exit_point) != 0) return false;
    int rest_count = line.argc;
    char **rest    = line.argv;
    program_result = argkit_parse(program_ctx, &rest_count, &rest);
    check_rest(line, rest_count, rest);
    return true;
}

// Parses with the program's table and callbacks, then, when every option was
// accepted, lets parse_options parse the same line and compares the values.
void parse_as_program(const CommandLine &line) {
    reset_program_values();

    open_memory(program_output);
    open_memory(program_messages);
    program_ctx = nullptr;
    CHECK(argkit_setup(&program_ctx, 0, line.argc, line.argv, program_options, program_callback,
                       program_report) == 0);
    const bool returned = parse_program_table(line);
    CHECK(argkit_cleanup(program_ctx) == 0);
    program_ctx = nullptr;

    const std::size_t message_bytes = close_memory(program_messages);
    const std::size_t output_bytes  = close_memory(program_output);
    if (!returned) {
        CHECK(message_bytes == 0);
        CHECK((exit_status == 0) == (output_bytes > 0));
        return;
    }
    CHECK(program_result == 0 || program_result == -1);
    CHECK((program_result == -1) == (message_bytes > 0));
    CHECK(output_bytes == 0);
    if (program_result != 0) return;

    const ProgramValues parsed = program_values();
    scramble_program_values();
    parse_options(line.argc, line.argv);
    const ProgramValues again = program_values();
    CHECK(std::memcmp(&parsed, &again, sizeof parsed) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const CommandLine line = split_words(data, size);
    parse_quietly(line);
    parse_storing_all(line);
    parse_as_program(line);
    free_words(line);
    return 0;
}

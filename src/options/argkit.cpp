// argkit: option table parser, usage printer and default error reporter.
#include "options/argkit.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Column at which help texts start, and the width of the short form before it.
constexpr int HELP_COLUMN = 36;
constexpr int SHORT_WIDTH = 6;

// Lower-cases an ASCII capital; every other byte is returned unchanged.
unsigned char ascii_lower(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// True for the ASCII digits only, whatever the locale.
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// True for the ASCII lower-case letters only.
bool is_lower(char c) {
    return c >= 'a' && c <= 'z';
}

// True when text begins with prefix, compared without regard to ASCII case.
bool starts_with_nocase(const char *text, const char *prefix) {
    for (; *prefix != '\0'; ++text, ++prefix) {
        if (ascii_lower(*text) != ascii_lower(*prefix)) return false;
    }
    return true;
}

// True when the two texts are equal without regard to ASCII case.
bool equals_nocase(const char *a, const char *b) {
    for (; *a != '\0' || *b != '\0'; ++a, ++b) {
        if (ascii_lower(*a) != ascii_lower(*b)) return false;
    }
    return true;
}

// The errno of the allocation that just failed, never 0.
int allocation_error() {
    return errno > 0 ? errno : ENOMEM;
}

// Entries in rest_args: one per argument (at least the program name) and the ending null.
std::size_t rest_slots(int arg_count) {
    return static_cast<std::size_t>(arg_count > 0 ? arg_count : 1) + 1;
}

// Appends a copy of word to the non-option arguments.
int append_rest(argkit_context *ctx, const char *word) {
    // Every word is collected at most once, so this only trips if a caller rewound next_arg.
    if (static_cast<std::size_t>(ctx->rest_count) + 1 >= rest_slots(ctx->arg_count)) return ARGKIT_INTERNAL;
    char *copy = strdup(word);
    if (copy == nullptr) return allocation_error();
    ctx->rest_args[ctx->rest_count++] = copy;
    return 0;
}

// Word walk: each dash-separated word of the long name may be shortened (l-j for list-joysticks).
bool word_walk_matches(const char *typed, std::size_t n, const char *name) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (typed[i] == '-') {
            while (name[j] != '\0' && name[j] != '-')
                ++j;
        }
        // A typed byte is never 0, so reaching the name's end fails here.
        if (ascii_lower(typed[i]) != ascii_lower(name[j])) return false;
        ++j;
    }
    return true;
}

// Capitals walk: after the first character, lower-case letters and dashes of
// the long name are skipped (lj for listJoysticks).
bool capitals_walk_matches(const char *typed, std::size_t n, const char *name) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            while (is_lower(name[j]) || name[j] == '-')
                ++j;
        }
        if (ascii_lower(typed[i]) != ascii_lower(name[j])) return false;
        ++j;
    }
    return true;
}

// Finds the one record whose long name accepts the first n typed characters.
int find_long_option(const argkit_option *table, const char *typed, std::size_t n,
                     const argkit_option **found) {
    *found = nullptr;
    if (table == nullptr) return ARGKIT_UNRECOGNIZED;
    for (const argkit_option *opt = table; opt->letter != -1; ++opt) {
        if (opt->long_name == nullptr) continue;
        if (!word_walk_matches(typed, n, opt->long_name) && !capitals_walk_matches(typed, n, opt->long_name))
            continue;
        // An exact name does not beat a longer one it abbreviates: any second match is ambiguous.
        if (*found != nullptr) {
            *found = nullptr;
            return ARGKIT_AMBIGUOUS;
        }
        *found = opt;
    }
    return *found != nullptr ? 0 : ARGKIT_UNRECOGNIZED;
}

// Finds the first record in table order whose letter is the byte c.
const argkit_option *find_short_option(const argkit_option *table, unsigned char c) {
    if (table == nullptr) return nullptr;
    for (const argkit_option *opt = table; opt->letter != -1; ++opt) {
        if (opt->letter == static_cast<std::int32_t>(c)) return opt;
    }
    return nullptr;
}

// Reads the short option at cluster_at of the current element, and its argument.
int next_short_option(argkit_context *ctx, const argkit_option **option, const char **argument) {
    const char *word = ctx->arg_list[ctx->next_arg];
    ctx->opt_index   = ctx->next_arg;
    ctx->opt_offset  = ctx->cluster_at;

    const argkit_option *opt =
        find_short_option(ctx->option_table, static_cast<unsigned char>(word[ctx->cluster_at]));
    if (opt == nullptr) return ARGKIT_UNRECOGNIZED;
    *option = opt;

    ++ctx->cluster_at;
    if (word[ctx->cluster_at] == '\0') {
        ctx->cluster_at = 0;
        ++ctx->next_arg;
    }

    const std::int32_t kind = opt->arg_kind & ARGKIT_KIND_MASK;
    bool taken              = false;
    if (opt->arg_kind != 0 && ctx->next_arg < ctx->arg_count) {
        const bool separate   = ctx->cluster_at == 0;
        const char *candidate = separate ? ctx->arg_list[ctx->next_arg] : word + ctx->cluster_at;
        // A separate word that looks like another option is never an argument.
        const bool looks_like_option = separate && candidate[0] == '-' && candidate[1] != '\0';
        if (!looks_like_option && (kind == ARGKIT_STRING || is_digit(candidate[0]) || candidate[0] == '-')) {
            *argument       = candidate;
            ctx->cluster_at = 0;
            ++ctx->next_arg;
            taken = true;
        }
    }

    if (opt->arg_kind == 0 || (opt->arg_kind & ARGKIT_OPTIONAL_ARG) != 0 || kind == ARGKIT_BOOL || taken)
        return 0;
    if (ctx->cluster_at == 0) {
        // Back onto the option's letter, the last byte of its element.
        --ctx->next_arg;
        ctx->cluster_at = static_cast<int>(std::strlen(ctx->arg_list[ctx->next_arg])) - 1;
    }
    return ARGKIT_MISSING_ARG;
}

// Reads the long option in the current element, and its argument.
int next_long_option(argkit_context *ctx, const argkit_option **option, const char **argument) {
    const char *word = ctx->arg_list[ctx->next_arg];
    ctx->opt_index   = ctx->next_arg;
    ctx->opt_offset  = ctx->cluster_at;

    const char *name    = word + 2;
    const char *implied = nullptr;
    int with_mode       = 0;
    if (starts_with_nocase(name, "enable-")) {
        name += 7;
        implied = "true";
    } else if (starts_with_nocase(name, "disable-")) {
        name += 8;
        implied = "false";
    } else if (starts_with_nocase(name, "with-")) {
        name += 5;
        with_mode = 1;
    } else if (starts_with_nocase(name, "without-")) {
        name += 8;
        with_mode = -1;
    }
    const char *equals   = std::strchr(name, '=');
    const std::size_t n  = equals != nullptr ? static_cast<std::size_t>(equals - name) : std::strlen(name);
    const char *attached = equals != nullptr ? equals + 1 : nullptr;

    const argkit_option *opt = nullptr;
    const int found          = find_long_option(ctx->option_table, name, n, &opt);
    if (found != 0) return found;
    ++ctx->next_arg;
    *option = opt;

    // A flag ignores any prefix and any attached value.
    if (opt->arg_kind == 0) return 0;
    const std::int32_t kind = opt->arg_kind & ARGKIT_KIND_MASK;

    if (implied != nullptr) {
        if (attached == nullptr && kind == ARGKIT_BOOL) {
            *argument = implied;
            return 0;
        }
        return ARGKIT_INVALID_ARG;
    }
    if (with_mode > 0) {
        *argument = attached != nullptr ? attached : "yes";
        return 0;
    }
    if (with_mode < 0) return attached != nullptr ? ARGKIT_INVALID_ARG : 0;
    if (attached != nullptr) {
        *argument = attached;
        return 0;
    }

    if (ctx->next_arg < ctx->arg_count) {
        const char *candidate        = ctx->arg_list[ctx->next_arg];
        const bool looks_like_option = candidate[0] == '-' && candidate[1] != '\0';
        if (!looks_like_option && (kind == ARGKIT_STRING || is_digit(candidate[0]))) {
            *argument = candidate;
            ++ctx->next_arg;
            return 0;
        }
    }
    if ((opt->arg_kind & ARGKIT_OPTIONAL_ARG) != 0 || kind == ARGKIT_BOOL) return 0;
    --ctx->next_arg;
    return ARGKIT_MISSING_ARG;
}

// Stores an option's argument in its value by the option's kind.
int store_value(const argkit_option *opt, const char *argument) {
    if (opt->value_ptr == nullptr) return ARGKIT_INTERNAL;
    switch (opt->arg_kind & ARGKIT_KIND_MASK) {
    case ARGKIT_FLAG:
        return 0;
    case ARGKIT_INT: {
        int *value = static_cast<int *>(opt->value_ptr);
        if (argument != nullptr && argument[0] != '\0') {
            // atoi's reading, but a number an int cannot hold is refused:
            // atoi's result for it is undefined.
            if (!argkit_read_int(argument, value, nullptr)) return ARGKIT_INVALID_ARG;
        } else {
            // Counting up wraps rather than overflowing.
            *value = static_cast<int>(static_cast<unsigned>(*value) + 1u);
        }
        return 0;
    }
    case ARGKIT_STRING: {
        const char **value = static_cast<const char **>(opt->value_ptr);
        if ((opt->arg_kind & ARGKIT_COPY_STRING) != 0 && argument != nullptr) {
            char *copy = strdup(argument);
            if (copy == nullptr) return allocation_error();
            *value = copy;
        } else {
            *value = argument;
        }
        return 0;
    }
    case ARGKIT_BOOL: {
        int *value = static_cast<int *>(opt->value_ptr);
        if (argument == nullptr || argument[0] == '\0' || equals_nocase(argument, "true") ||
            equals_nocase(argument, "yes") || equals_nocase(argument, "on")) {
            *value = 1;
        } else if (equals_nocase(argument, "false") || equals_nocase(argument, "no") ||
                   equals_nocase(argument, "off")) {
            *value = 0;
        } else {
            return ARGKIT_INVALID_ARG;
        }
        return 0;
    }
    default:
        return ARGKIT_UNRECOGNIZED;
    }
}

// Writes count spaces.
void write_spaces(FILE *stream, int count) {
    for (int i = 0; i < count; ++i)
        std::fputc(' ', stream);
}

} // namespace

int argkit_read_int(const char *text, int *value, const char **end) {
    const char *p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // The magnitude an int holds on this side of zero.
    const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
    std::uint32_t magnitude   = 0;
    bool beyond               = false;
    const char *digits        = p;
    for (; *p >= '0' && *p <= '9'; ++p) {
        const std::uint32_t digit = static_cast<std::uint32_t>(*p - '0');
        if (magnitude > (limit - digit) / 10)
            beyond = true;
        else if (!beyond)
            magnitude = magnitude * 10 + digit;
    }
    if (end != nullptr) *end = p == digits ? text : p;
    if (beyond) return 0;
    *value = static_cast<int>(negative ? 0u - magnitude : magnitude);
    return 1;
}

int argkit_setup(argkit_context **out, int flags, int argc, char **argv, const argkit_option *table,
                 argkit_option_callback on_option, argkit_error_callback on_error) {
    if (out == nullptr) return EINVAL;
    // No argument vector, or one without a program name, is an empty command line.
    if (argc < 0 || argv == nullptr || (argc > 0 && argv[0] == nullptr)) argc = 0;

    argkit_context *ctx = static_cast<argkit_context *>(std::calloc(1, sizeof(argkit_context)));
    if (ctx == nullptr) return allocation_error();
    ctx->rest_args = static_cast<char **>(std::calloc(rest_slots(argc), sizeof(char *)));
    if (ctx->rest_args == nullptr) {
        const int error = allocation_error();
        std::free(ctx);
        return error;
    }
    ctx->rest_args[0] = strdup(argc > 0 ? argv[0] : "");
    if (ctx->rest_args[0] == nullptr) {
        const int error = allocation_error();
        std::free(ctx->rest_args);
        std::free(ctx);
        return error;
    }

    ctx->setup_flags  = flags;
    ctx->next_arg     = 1;
    ctx->cluster_at   = 0;
    ctx->opt_index    = 0;
    ctx->opt_offset   = 0;
    ctx->arg_count    = argc;
    ctx->arg_list     = argv;
    ctx->option_table = table;
    ctx->on_option    = on_option;
    ctx->on_error     = on_error != nullptr ? on_error : argkit_report_error;
    ctx->rest_count   = 1;
    *out              = ctx;
    return 0;
}

int argkit_next(argkit_context *ctx, const argkit_option **option, const char **argument) {
    *option   = nullptr;
    *argument = nullptr;
    for (;;) {
        if (ctx->next_arg >= ctx->arg_count) return ARGKIT_END;
        if (ctx->cluster_at != 0) return next_short_option(ctx, option, argument);

        const char *word = ctx->arg_list[ctx->next_arg];
        if (word[0] != '-' || word[1] == '\0') {
            const int error = append_rest(ctx, word);
            if (error != 0) return error;
            ++ctx->next_arg;
            continue;
        }
        if (word[1] == '-' && word[2] == '\0') {
            // "--": everything after it is an ordinary argument.
            for (++ctx->next_arg; ctx->next_arg < ctx->arg_count; ++ctx->next_arg) {
                const int error = append_rest(ctx, ctx->arg_list[ctx->next_arg]);
                if (error != 0) return error;
            }
            return ARGKIT_END;
        }
        if (word[1] != '-') {
            ctx->cluster_at = 1;
            return next_short_option(ctx, option, argument);
        }
        return next_long_option(ctx, option, argument);
    }
}

int argkit_parse(argkit_context *ctx, int *argc, char ***argv) {
    int result = 0;
    for (;;) {
        const argkit_option *option = nullptr;
        const char *argument        = nullptr;
        int code                    = argkit_next(ctx, &option, &argument);
        if (code == ARGKIT_END) break;
        if (code > 0) {
            result = code;
            break;
        }
        if (code == 0) {
            if (ctx->on_option == nullptr) continue;
            code = ctx->on_option(ctx, option, argument);
            if (code == 0) continue;
            if (code > 0) {
                code = store_value(option, argument);
                if (code == 0) continue;
                if (code > 0) {
                    result = code;
                    break;
                }
            }
        }
        argkit_error_callback on_error = ctx->on_error != nullptr ? ctx->on_error : argkit_report_error;
        result = on_error(ctx, option, code, (ctx->setup_flags & ARGKIT_QUIET) != 0 ? nullptr : stderr);
        break;
    }
    if (argc != nullptr) *argc = ctx->rest_count;
    if (argv != nullptr) *argv = ctx->rest_args;
    return result;
}

int argkit_cleanup(argkit_context *ctx) {
    if (ctx == nullptr) return 0;
    for (int i = 0; i < ctx->rest_count; ++i)
        std::free(ctx->rest_args[i]);
    std::free(ctx->rest_args);
    std::free(ctx);
    return 0;
}

int argkit_print_usage(const argkit_context *ctx, FILE *stream) {
    if (ctx->option_table == nullptr) return 0;
    for (const argkit_option *opt = ctx->option_table; opt->letter != -1; ++opt) {
        if (opt->letter >= 33 && opt->letter <= 126) {
            std::fprintf(stream, "  -%c, ", static_cast<char>(opt->letter));
        } else {
            write_spaces(stream, SHORT_WIDTH);
        }

        std::size_t long_width = 0;
        if (opt->long_name != nullptr) {
            const char *arg_text = "";
            if (opt->arg_kind != 0) arg_text = (opt->arg_kind & ARGKIT_OPTIONAL_ARG) != 0 ? " [ARG]" : " ARG";
            std::fprintf(stream, "--%s%s", opt->long_name, arg_text);
            long_width = 2 + std::strlen(opt->long_name) + std::strlen(arg_text);
        }
        if (long_width < HELP_COLUMN - SHORT_WIDTH)
            write_spaces(stream, HELP_COLUMN - SHORT_WIDTH - static_cast<int>(long_width));

        if (opt->help != nullptr) std::fputs(opt->help, stream);

        if ((ctx->setup_flags & ARGKIT_SHOW_DEFAULTS) != 0 && opt->value_ptr != nullptr) {
            const std::int32_t kind = opt->arg_kind & ARGKIT_KIND_MASK;
            if (kind == ARGKIT_INT && *static_cast<const int *>(opt->value_ptr) != 0) {
                std::fprintf(stream, " (Default: %d)", *static_cast<const int *>(opt->value_ptr));
            } else if (kind == ARGKIT_STRING &&
                       *static_cast<const char *const *>(opt->value_ptr) != nullptr) {
                std::fprintf(stream, " (Default: \"%s\")", *static_cast<const char *const *>(opt->value_ptr));
            }
        }
        std::fputc('\n', stream);
    }
    return 0;
}

int argkit_report_error(argkit_context *ctx, const argkit_option *option, int code, FILE *stream) {
    (void)option;
    if (code == ARGKIT_END) return 0;
    if (stream == nullptr) return -1;

    char short_text[3];
    const char *name = argkit_program_name(ctx);
    const char *text = argkit_option_text(ctx, short_text);
    switch (code) {
    case ARGKIT_UNRECOGNIZED:
        std::fprintf(stream, "%s: Unrecognized option: %s\n", name, text);
        break;
    case ARGKIT_AMBIGUOUS:
        std::fprintf(stream, "%s: Ambiguous option: %s\n", name, text);
        break;
    case ARGKIT_MISSING_ARG:
        std::fprintf(stream, "%s: Missing argument for option: %s\n", name, text);
        break;
    case ARGKIT_INVALID_ARG:
        std::fprintf(stream, "%s: Invalid argument for option: %s\n", name, text);
        break;
    case ARGKIT_INTERNAL:
        std::fprintf(stream, "%s: Internal error parsing option: %s\n", name, text);
        break;
    default:
        std::fprintf(stream, "%s: Internal options parsing error: #%d\n", name, code);
        break;
    }
    return -1;
}

const char *argkit_program_name(const argkit_context *ctx) {
    if (ctx->arg_count > 0 && ctx->arg_list != nullptr && ctx->arg_list[0] != nullptr)
        return ctx->arg_list[0];
    return "";
}

const char *argkit_option_text(const argkit_context *ctx, char (&short_text)[3]) {
    if (ctx->opt_index < 0 || ctx->opt_index >= ctx->arg_count || ctx->arg_list == nullptr) return "";
    const char *word = ctx->arg_list[ctx->opt_index];
    if (word == nullptr) return "";
    if (ctx->opt_offset > 0 && static_cast<std::size_t>(ctx->opt_offset) < std::strlen(word)) {
        short_text[0] = '-';
        short_text[1] = word[ctx->opt_offset];
        short_text[2] = '\0';
        return short_text;
    }
    return word;
}

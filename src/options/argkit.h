// argkit: a small, self-contained command-line option parser.
//
// A program describes its options in a table of argkit_option records, ended
// by a record whose letter is -1. argkit_parse walks the command line once:
// short options alone or in clusters (-abc) with attached or separate
// arguments, long options with "=" or separate arguments, abbreviated long
// names, the prefixes "enable-", "disable-", "with-" and "without-", and the
// "--" end marker. Every option found goes to the program's callback, which
// either handles it or asks the library to store its value. Words that are
// not options are handed back, in order, as a new argument list.
//
// Results: 0 for success, a negative ARGKIT_ code for a parse error, and a
// positive errno value when the C library could not allocate memory.
//
// The library depends on nothing but the C library.
#pragma once

#include <cstdint>
#include <cstdio>

// Argument kinds: the low 8 bits of argkit_option::arg_kind.
enum : std::int32_t {
    ARGKIT_FLAG   = 0, // no argument
    ARGKIT_INT    = 1, // a number as atoi reads it, within int; without one the stored int counts up
    ARGKIT_STRING = 2, // any text
    ARGKIT_BOOL   = 3, // true/yes/on or false/no/off; without one it stores 1
};

// Bits of argkit_option::arg_kind above the kind.
constexpr std::int32_t ARGKIT_KIND_MASK    = 0xff;
constexpr std::int32_t ARGKIT_OPTIONAL_ARG = 0x100; // the argument may be left out
constexpr std::int32_t ARGKIT_COPY_STRING  = 0x200; // store an allocated copy of a string value

// Bits of argkit_context::setup_flags.
constexpr int ARGKIT_QUIET         = 0x2000; // errors are reported with no stream
constexpr int ARGKIT_SHOW_DEFAULTS = 0x4000; // the usage list shows stored defaults

// Codes returned by argkit_next and handed to the error callback.
enum : int {
    ARGKIT_END          = -1, // no more options (never reported)
    ARGKIT_UNRECOGNIZED = -2, // no option with this letter or long name
    ARGKIT_AMBIGUOUS    = -3, // the long name matches more than one option
    ARGKIT_MISSING_ARG  = -4, // a required argument was not found
    ARGKIT_INVALID_ARG  = -5, // an argument where none is allowed, or a bad boolean
    ARGKIT_INTERNAL     = -6, // a value must be stored but the record has nowhere to put it
};

// One option of a table. A letter that no byte has (0, or above 255) gives
// the option no short form; a null long_name gives it no long form.
struct argkit_option {
    std::int32_t letter;
    std::int32_t arg_kind;
    const char *long_name;
    void *value_ptr; // int for ARGKIT_INT and ARGKIT_BOOL, const char * for ARGKIT_STRING
    const char *help;
};

struct argkit_context;

// Called once per option found, with its argument or null. Returns 0 when
// the option has been dealt with, a positive value to have the library
// store the argument, or a negative code to end the parse with an error.
typedef int (*argkit_option_callback)(argkit_context *ctx, const argkit_option *option, const char *argument);

// Called for a parse error. option is the current record or null; stream is
// stderr, or null under ARGKIT_QUIET. Its result becomes argkit_parse's.
typedef int (*argkit_error_callback)(argkit_context *ctx, const argkit_option *option, int code,
                                     FILE *stream);

// The parser state, made by argkit_setup and freed by argkit_cleanup.
struct argkit_context {
    int setup_flags;
    int next_arg;   // index in arg_list of the next element to look at
    int cluster_at; // position inside the current cluster of short options; 0 outside one
    int opt_index;  // element in which the current option began
    int opt_offset; // position of the current short option's letter; 0 for a long option
    int arg_count;
    char **arg_list;
    const argkit_option *option_table;
    argkit_option_callback on_option;
    argkit_error_callback on_error;
    int rest_count;   // entries used in rest_args
    char **rest_args; // program name and the non-option words, each a copy, ended by null
};

// Makes a parse context for argc/argv and the table into *out. A null
// on_error installs argkit_report_error. Returns 0, or an errno value (out
// untouched) when memory runs out.
int argkit_setup(argkit_context **out, int flags, int argc, char **argv, const argkit_option *table,
                 argkit_option_callback on_option, argkit_error_callback on_error);

// Finds the next option: 0 with *option (and *argument, or null) set,
// ARGKIT_END when there are no more, another negative code for an error, or
// an errno value when a non-option word could not be copied.
int argkit_next(argkit_context *ctx, const argkit_option **option, const char **argument);

// Parses the whole command line. Returns 0, the error callback's result
// after a parse error, or an errno value when memory runs out. Always
// replaces *argc/*argv with the program name and the non-option words; that
// list belongs to the context and is freed by argkit_cleanup. Copies made
// for ARGKIT_COPY_STRING belong to the caller.
int argkit_parse(argkit_context *ctx, int *argc, char ***argv);

// Frees the context and the argument list argkit_parse handed out. Returns 0.
int argkit_cleanup(argkit_context *ctx);

// Writes one aligned usage line per option of the context's table. Returns 0.
int argkit_print_usage(const argkit_context *ctx, FILE *stream);

// The default error callback: one "program: message: option" line per error.
int argkit_report_error(argkit_context *ctx, const argkit_option *option, int code, FILE *stream);

// Reads the decimal number at the start of text as atoi and scanf's %d read
// it: white space, at most one sign, then digits; what follows is left. Returns
// 0 when the number lies beyond int (*value untouched), else 1 with *value
// the number, 0 when no digit follows. *end, unless end is null, is set past
// the last digit, or to text itself when there was none.
int argkit_read_int(const char *text, int *value, const char **end);

// For error callbacks: the program name (element 0 of the argument list, or
// ""), and the text of the option being reported ("-x" for a short option,
// written into short_text, else the whole element it began in, or "").
const char *argkit_program_name(const argkit_context *ctx);
const char *argkit_option_text(const argkit_context *ctx, char (&short_text)[3]);

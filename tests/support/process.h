// Runs a program as a child process, the way a user starts it from a shell
// (but without one): an argument vector, optional extra environment and
// working directory, its output captured, a time limit.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct ProcessResult {
    int status     = -1;    // exit status; 128 + signal number when a signal ended it
    int signal     = 0;     // the signal that ended it, or 0 when it exited
    bool timed_out = false; // the time limit passed and the child was killed
    std::string out;        // everything written to standard output
    std::string err;        // everything written to the error stream
};

// Runs argv[0] (a path, not looked up in PATH) with argv as its argument
// vector, standard input from /dev/null. The child inherits this process's
// environment with extra_env applied: "NAME=VALUE" sets a variable, a bare
// "NAME" removes it. cwd, when not empty, is the child's working directory
// (a relative argv[0] is then taken from there). After timeout_ms the child
// is killed with SIGKILL. A program that cannot be started exits with 127.
ProcessResult run_process(const std::vector<std::string> &argv,
                          const std::vector<std::string> &extra_env = {}, int timeout_ms = 20000,
                          const std::string &cwd = "");

// Whether a program's error stream holds a finding of the sanitizer build:
// AddressSanitizer's report or UndefinedBehaviorSanitizer's "runtime error".
inline bool sanitizer_reported(const std::string &err) {
    return err.find("Sanitizer") != std::string::npos || err.find("runtime error") != std::string::npos;
}

// Milliseconds on the monotonic clock, for deadlines.
long long now_ms();

// Sleeps for ms milliseconds.
void pause_ms(int ms);

// How long a test waits for something the game does: far longer than it
// takes even on a busy machine, so that only a broken program runs out of it.
constexpr int PATIENCE_MS = 15000;

// Asks holds() until it is true, poll_ms apart, for up to timeout_ms; whether
// it came true. A test waits for the state it needs this way, never for a
// guessed time: a loaded machine only takes longer to get there.
template <typename Condition>
bool eventually(Condition holds, int timeout_ms = PATIENCE_MS, int poll_ms = 50) {
    const long long deadline = now_ms() + timeout_ms;
    for (;;) {
        if (holds()) return true;
        if (now_ms() >= deadline) return false;
        pause_ms(poll_ms);
    }
}

// This process's environment with the entries of each layer applied in turn:
// "NAME=VALUE" sets a variable, a bare "NAME" removes it.
std::vector<std::string> environment_with(const std::vector<std::vector<std::string>> &layers);

// Pointers to the strings, ended by null, as exec wants them.
std::vector<char *> c_vector(std::vector<std::string> &strings);

// Starts a server or helper in the background: argv[0] (a path) with argv,
// the environment env (this process's own when empty), its standard streams
// on /dev/null, and in a process group of its own when own_group is set (its
// own children then end with the group). Returns its process id, or -1.
pid_t start_quiet(std::vector<std::string> argv, std::vector<std::string> env = {}, bool own_group = false);

// Waits for the child to end, up to timeout_ms; true with its raw status.
bool reap(pid_t pid, int timeout_ms, int &wait_status);

// Ends a child started here: SIGTERM, up to five seconds for it to go, then
// SIGKILL, and reaps it. With group set the signals go to its process group
// (started with own_group), so that its own children end with it.
void stop_child(pid_t pid, bool group = false);

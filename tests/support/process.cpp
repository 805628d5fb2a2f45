// Child processes for end-to-end tests: fork, exec, and poll on two pipes.
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Starts programs with fork and execve, collects their output through pipes and reaps them.
// run_process does the whole cycle under one deadline, while start_quiet only launches a child,
// which the caller later hands to reap or stop_child. The argument and environment arrays are
// built before each fork, so that the child has little to do but redirect its streams and exec.
// Deadlines are measured on the monotonic clock, so setting the wall clock does not move them.
extern char **environ;

// Milliseconds on the monotonic clock.
long long now_ms() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void pause_ms(int ms) {
    usleep(static_cast<useconds_t>(ms) * 1000);
}

namespace {

// The name part of "NAME=VALUE" (or the whole of a bare "NAME").
std::string variable_name(const std::string &entry) {
    return entry.substr(0, entry.find('='));
}

} // namespace

// Each entry first drops every variable of its name and is then appended if it has a '=', so later
// layers win. With A=1 inherited, "A=2" leaves just A=2, a bare "A" leaves no A, and "A=" leaves
// it set but empty.
std::vector<std::string> environment_with(const std::vector<std::vector<std::string>> &layers) {
    std::vector<std::string> env;
    for (char **e = environ; *e != nullptr; ++e)
        env.emplace_back(*e);
    for (const auto &layer : layers) {
        for (const std::string &extra : layer) {
            const std::string name = variable_name(extra);
            std::vector<std::string> kept;
            for (const std::string &entry : env)
                if (variable_name(entry) != name) kept.push_back(entry);
            if (extra.find('=') != std::string::npos) kept.push_back(extra);
            env = kept;
        }
    }
    return env;
}

// The pointers lead into the caller's strings, so that vector must outlive the result and stay
// unchanged while it is in use.
std::vector<char *> c_vector(std::vector<std::string> &strings) {
    std::vector<char *> out;
    for (std::string &s : strings)
        out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

namespace {

// Writes a message on fd 2 using only async-signal-safe calls (in the forked child).
void child_fail(const char *what, const char *path) {
    const char *parts[] = {"run_process: ", what, " ", path, ": ", std::strerror(errno), "\n"};
    for (const char *p : parts) {
        if (write(STDERR_FILENO, p, std::strlen(p)) < 0) break;
    }
    // _exit skips the exit handlers and the stdio buffers copied from the parent, which exit would
    // run and flush a second time.
    _exit(127);
}

// Reads what is available on fd into out; false at end of file or on an error.
bool drain(int fd, std::string &out) {
    char buffer[65536];
    for (;;) {
        // fd must be non-blocking: otherwise this read would wait on an empty pipe instead of
        // failing with EAGAIN, and the time limit would not be looked at.
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;
    }
}

} // namespace

ProcessResult run_process(const std::vector<std::string> &argv, const std::vector<std::string> &extra_env,
                          int timeout_ms, const std::string &cwd) {
    // The status stays -1 when no child was started: an empty argv, a failed pipe or a failed
    // fork.
    ProcessResult result;
    if (argv.empty()) return result;

    // Everything the child needs is built before the fork.
    std::vector<std::string> args = argv;
    std::vector<std::string> env  = environment_with({extra_env});
    std::vector<char *> c_args    = c_vector(args);
    std::vector<char *> c_env     = c_vector(env);
    const char *path              = args[0].c_str();
    const char *dir               = cwd.empty() ? nullptr : cwd.c_str();

    int out_pipe[2];
    int err_pipe[2];
    // Close-on-exec keeps these descriptors out of the started program. The copies that dup2 makes
    // on 1 and 2 do not carry the flag, so they survive the exec.
    if (pipe2(out_pipe, O_CLOEXEC) != 0) return result;
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return result;
    }
    const int null_in = open("/dev/null", O_RDONLY | O_CLOEXEC);

    const pid_t pid = fork();
    if (pid == 0) {
        if (null_in >= 0) dup2(null_in, STDIN_FILENO);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        if (dir != nullptr && chdir(dir) != 0) child_fail("cannot enter", dir);
        execve(path, c_args.data(), c_env.data());
        child_fail("cannot run", path);
    }
    // The parent must give up its write ends, or its reads would never come to end of file once
    // the child is gone.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (null_in >= 0) close(null_in);
    if (pid < 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        return result;
    }
    fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
    fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);

    const long long deadline = now_ms() + timeout_ms;
    pollfd fds[2]            = {
                   {out_pipe[0], POLLIN, 0},
                   {err_pipe[0], POLLIN, 0}
    };
    std::string *sinks[2] = {&result.out, &result.err};
    int open_pipes        = 2;
    int wait_status       = 0;
    bool reaped           = false;

    // Read both pipes until the child closes them, then wait for it to end.
    while (!reaped) {
        const long long left = deadline - now_ms();
        if (left <= 0) {
            kill(pid, SIGKILL);
            result.timed_out = true;
            break;
        }
        if (open_pipes > 0) {
            // Waits 100 ms at most, or less near the deadline, so that the child's end and the
            // time limit are noticed even while both pipes are silent.
            const int ready = poll(fds, 2, static_cast<int>(left < 100 ? left : 100));
            if (ready < 0 && errno != EINTR) break;
            for (int i = 0; i < 2; ++i) {
                if (fds[i].fd < 0 || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
                if (!drain(fds[i].fd, *sinks[i])) {
                    close(fds[i].fd);
                    // poll ignores a negative fd, so the closed pipe drops out while the other
                    // keeps its index and its sink.
                    fds[i].fd = -1;
                    --open_pipes;
                }
            }
        } else {
            // Both pipes are closed but the child has not ended; the short sleep keeps the loop
            // from spinning.
            usleep(2000);
        }
        const pid_t done = waitpid(pid, &wait_status, WNOHANG);
        if (done == pid) reaped = true;
    }
    if (!reaped) {
        // After a kill the child still has to be collected, or it would remain as a zombie. An
        // interrupted wait is tried again.
        while (waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
        }
    }
    // Whatever the child wrote before it ended is still in the pipes.
    for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0) continue;
        drain(fds[i].fd, *sinks[i]);
        close(fds[i].fd);
    }

    if (WIFEXITED(wait_status)) {
        result.status = WEXITSTATUS(wait_status);
    } else if (WIFSIGNALED(wait_status)) {
        result.signal = WTERMSIG(wait_status);
        // The number a shell would give: a child ended by SIGKILL, signal 9, has status 137.
        result.status = 128 + result.signal;
    }
    return result;
}

pid_t start_quiet(std::vector<std::string> argv, std::vector<std::string> env, bool own_group) {
    if (env.empty()) env = environment_with({});
    std::vector<char *> c_args = c_vector(argv);
    std::vector<char *> c_env  = c_vector(env);
    const int null_fd          = open("/dev/null", O_RDWR | O_CLOEXEC);
    const pid_t pid            = fork();
    if (pid == 0) {
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
        // The new group takes the child's pid as its id, which is why stop_child can reach it
        // through the negated pid.
        if (own_group) setpgid(0, 0);
        execve(c_args[0], c_args.data(), c_env.data());
        _exit(127);
    }
    if (null_fd >= 0) close(null_fd);
    return pid;
}

bool reap(pid_t pid, int timeout_ms, int &wait_status) {
    // The deadline is compared after the first waitpid, so a timeout of 0 still looks once.
    const long long deadline = now_ms() + timeout_ms;
    for (;;) {
        const pid_t done = waitpid(pid, &wait_status, WNOHANG);
        if (done == pid) return true;
        // An error such as having no such child will not go away by waiting.
        if (done < 0 && errno != EINTR) return false;
        if (now_ms() >= deadline) return false;
        usleep(5000);
    }
}

void stop_child(pid_t pid, bool group) {
    // kill takes 0 as this process's own group and -1 as every process it may signal, so the
    // result of a failed start must not get that far.
    if (pid <= 0) return;
    const pid_t target = group ? -pid : pid;
    kill(target, SIGTERM);
    int wait_status = 0;
    if (!reap(pid, 5000, wait_status)) {
        kill(target, SIGKILL);
        reap(pid, 5000, wait_status);
    }
}

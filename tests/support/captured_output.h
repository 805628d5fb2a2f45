// Capturing what a piece of code writes to standard output, the error
// stream or a stream it is handed, for tests of messages.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

// Runs fn with fd (1 or 2) sent to a temporary file and returns what was written there.
template <typename Fn> std::string captured_fd(int fd, Fn fn) {
    std::fflush(stdout);
    std::fflush(stderr);
    FILE *file      = std::tmpfile();
    const int saved = dup(fd);
    dup2(fileno(file), fd);
    fn();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved, fd);
    close(saved);
    std::string out;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;)
        out += static_cast<char>(c);
    std::fclose(file);
    return out;
}

// Runs fn(stream) with a stream in memory and returns what fn wrote to it.
template <typename Fn> std::string captured_stream(Fn fn) {
    char *buffer     = nullptr;
    std::size_t size = 0;
    FILE *stream     = open_memstream(&buffer, &size);
    fn(stream);
    std::fclose(stream);
    std::string out(buffer, size);
    std::free(buffer);
    return out;
}

// A POSIX extended regular expression that matches exactly text, for death
// tests that expect one whole message on the error stream.
inline std::string exactly(const std::string &text) {
    std::string out = "^";
    for (char c : text) {
        if (std::string(".[]{}()\\*+?^$|").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out + "$";
}

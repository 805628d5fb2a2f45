// Candidate paths for the game's data files.

#include "platform/datafile.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

char *program_dir = nullptr;

static char path_buffer[DATA_PATH_MAX];

// prefix + name in the shared buffer; the name alone when there is no
// prefix or the two would not fit (the prefix is dropped, not the name cut).
const char *find_data_file(const char *prefix, const char *name) {
    if (!prefix) return name;
    const std::size_t prefix_length = std::strlen(prefix);
    const std::size_t name_length   = std::strlen(name);
    if (prefix_length + name_length > DATA_PATH_MAX - 1) return name;
    std::memcpy(path_buffer, prefix, prefix_length);
    std::memcpy(path_buffer + prefix_length, name, name_length + 1);
    return path_buffer;
}

// Opens a path for reading if it is a regular file, else nullptr: a FIFO or
// a device in its place could block for ever or never end. Opened without
// waiting (a FIFO would wait for a writer), then kept only when what was
// opened is a regular file.
static SDL_RWops *open_regular_file(const char *path) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return nullptr;
    }
    FILE *file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return nullptr;
    }
    SDL_RWops *source = SDL_RWFromFP(file, SDL_TRUE);
    if (!source) std::fclose(file);
    return source;
}

// Everything of argv0 up to and including its last forward slash. A path
// whose only slash is its first character ("/game") gives none.
char *program_dir_from(const char *argv0, int *failed) {
    *failed = 0;
    if (!argv0) return nullptr;
    const char *slash = std::strrchr(argv0, '/');
    if (!slash || slash == argv0) return nullptr;
    const std::size_t keep = static_cast<std::size_t>(slash - argv0) + 1;
    char *dir              = static_cast<char *>(std::malloc(keep + 1));
    if (!dir) {
        *failed = 1;
        return nullptr;
    }
    std::memcpy(dir, argv0, keep);
    dir[keep] = '\0';
    return dir;
}

// Reads the file at one path of the search, or returns nullptr.
static void *load_from(const char *path, DataFileLoader load) {
    SDL_RWops *source = open_regular_file(path);
    return source ? load(source) : nullptr;
}

void *open_data_file(const char *name, DataFileLoader load) {
    void *loaded = load_from(name, load);
    if (!loaded) loaded = load_from(find_data_file(".\\", name), load);
    if (!loaded) loaded = load_from(find_data_file(program_dir, name), load);
    return loaded;
}

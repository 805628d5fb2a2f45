// Candidate paths for the game's data files.

#include "platform/datafile.h"

#include <cerrno>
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

// The bytes of the regular file at path, of at most max_bytes, in new
// storage (*size of them), or nullptr. A FIFO or a device in its place could
// block for ever or never end: it is opened without waiting (a FIFO would
// wait for a writer) and read only when what was opened is a regular file.
static std::uint8_t *read_regular_file(const char *path, std::size_t max_bytes, std::size_t *size) {
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st;
    std::uint8_t *bytes = nullptr;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
        static_cast<std::uintmax_t>(st.st_size) <= max_bytes) {
        const auto length = static_cast<std::size_t>(st.st_size);
        bytes             = static_cast<std::uint8_t *>(std::malloc(length > 0 ? length : 1));
        std::size_t got   = 0;
        while (bytes && got < length) {
            const ssize_t n = read(fd, bytes + got, length - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        if (bytes && got == length) {
            *size = length;
        } else {
            std::free(bytes);
            bytes = nullptr;
        }
    }
    close(fd);
    return bytes;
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

// Loads the file at one path of the search, or returns nullptr.
static void *load_from(const char *path, std::size_t max_bytes, DataFileLoader load, void *context) {
    std::size_t size    = 0;
    std::uint8_t *bytes = read_regular_file(path, max_bytes, &size);
    if (!bytes) return nullptr;
    void *loaded = load(bytes, size, context);
    std::free(bytes);
    return loaded;
}

void *open_data_file(const char *name, std::size_t max_bytes, DataFileLoader load, void *context) {
    void *loaded = load_from(name, max_bytes, load, context);
    if (!loaded) loaded = load_from(find_data_file(".\\", name), max_bytes, load, context);
    if (!loaded) loaded = load_from(find_data_file(program_dir, name), max_bytes, load, context);
    return loaded;
}

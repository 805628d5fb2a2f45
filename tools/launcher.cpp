// The installed `mirovast` command. The game looks for its bitmaps and samples
// in the current directory first, so this launcher finds the installation it
// belongs to from its own location, enters the data directory and replaces
// itself with the game, handing on the argument vector unchanged: the game's
// messages still show the program's name as the player typed it. The game
// reads no other files and writes none, so the changed working directory is
// invisible to the player.
//
// Both paths are compiled in relative to the launcher's own directory, so an
// installation can be moved as a whole (or staged under DESTDIR) and still runs.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#ifndef MIROVAST_GAME_FROM_BIN
#define MIROVAST_GAME_FROM_BIN "../libexec/mirovast/mirovast"
#endif
#ifndef MIROVAST_DATA_FROM_BIN
#define MIROVAST_DATA_FROM_BIN "../share/mirovast"
#endif

namespace {

// Exit status of a command that could not be started, as the shell reports it.
constexpr int CANNOT_START = 127;

// Prints the launcher's one line about what went wrong and returns the status to end with.
int fail(const char *program, const char *what, const char *path, int error) {
    std::fprintf(stderr, "%s: %s %s: %s\n", program, what, path, std::strerror(error));
    return CANNOT_START;
}

// Joins directory `dir` and the relative path `rel` into out (PATH_MAX bytes),
// taking each leading "../" of rel off the end of dir instead of keeping it.
// Returns 0 when the result does not fit.
int join(const char *dir, const char *rel, char *out) {
    std::size_t dir_length = std::strlen(dir);
    while (std::strncmp(rel, "../", 3) == 0 && dir_length > 0) {
        while (dir_length > 0 && dir[dir_length - 1] != '/')
            --dir_length;
        if (dir_length > 0) --dir_length; // the slash itself
        rel += 3;
    }
    const int written = std::snprintf(out, PATH_MAX, "%.*s/%s", static_cast<int>(dir_length), dir, rel);
    return written > 0 && written < PATH_MAX;
}

} // namespace

int main(int argc, char **argv) {
    const char *program = argc > 0 && argv[0] ? argv[0] : "mirovast";

    // The launcher's own directory, symbolic links resolved.
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return fail(program, "cannot find its own location", "/proc/self/exe", errno);
    if (length >= static_cast<ssize_t>(sizeof self) - 1)
        return fail(program, "cannot find its own location", "/proc/self/exe", ENAMETOOLONG);
    self[length] = '\0';
    char *slash  = std::strrchr(self, '/');
    if (!slash) return fail(program, "cannot find its own location", self, ENOENT);
    *slash = '\0';

    char game[PATH_MAX];
    char data[PATH_MAX];
    if (!join(self, MIROVAST_GAME_FROM_BIN, game))
        return fail(program, "cannot start the game in", self, ENAMETOOLONG);
    if (!join(self, MIROVAST_DATA_FROM_BIN, data))
        return fail(program, "cannot enter the data directory in", self, ENAMETOOLONG);

    if (chdir(data) != 0) return fail(program, "cannot enter the data directory", data, errno);
    execv(game, argv);
    return fail(program, "cannot start the game", game, errno);
}

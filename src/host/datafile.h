// Where the game's data files are looked for. A service header: it includes
// nothing of the game.
#pragma once

struct SDL_RWops;

constexpr int DATA_PATH_MAX = 260;

// The directory part of the path the program was started by, ending in a
// slash, or nullptr.
extern char *program_dir;

// Joins prefix and name in one shared buffer, valid until the next call.
const char *find_data_file(const char *prefix, const char *name);

// Opens a data file for reading if it is a regular file, else nullptr: a
// FIFO or a device in its place could block for ever or never end.
SDL_RWops *open_data_file(const char *path);

// The directory prefix of argv0 in new storage, or nullptr when it has none.
// Sets *failed when the storage could not be obtained.
char *program_dir_from(const char *argv0, int *failed);

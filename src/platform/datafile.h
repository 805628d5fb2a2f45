// Where the game's data files are looked for: the platform's data-file
// service. It includes nothing of the game.
#pragma once

struct SDL_RWops;

constexpr int DATA_PATH_MAX = 260;

// The directory part of the path the program was started by, ending in a
// slash, or nullptr.
extern char *program_dir;

// Joins prefix and name in one shared buffer, valid until the next call.
const char *find_data_file(const char *prefix, const char *name);

// The directory prefix of argv0 in new storage, or nullptr when it has none.
// Sets *failed when the storage could not be obtained.
char *program_dir_from(const char *argv0, int *failed);

// Reads one opened data file and closes it: the loaded thing, or nullptr
// when the file holds nothing it can use.
using DataFileLoader = void *(*)(SDL_RWops *source);

// Called at start-up by the image and sample loaders: tries the data search's
// places in order (the name as given, then after ".\\", then after
// program_dir), opens what is a regular file there (a FIFO or a device
// could block for ever or never end) and returns what load gave for the
// first that worked, or nullptr when none did.
void *open_data_file(const char *name, DataFileLoader load);

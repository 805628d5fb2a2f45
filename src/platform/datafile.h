// Where the game's data files are looked for: the platform's data-file
// service. It includes nothing of the game.
#pragma once

constexpr int DATA_PATH_MAX = 260;

// The directory part of the path the program was started by, ending in a
// slash, or nullptr.
extern char *program_dir;

// Joins prefix and name in one shared buffer, valid until the next call.
const char *find_data_file(const char *prefix, const char *name);

// The directory prefix of argv0 in new storage, or nullptr when it has none.
// Sets *failed when the storage could not be obtained.
char *program_dir_from(const char *argv0, int *failed);

// Reads one data file from a path: the loaded thing, or nullptr when the
// path holds nothing it can use.
using DataFileLoader = void *(*)(const char *path);

// Called at start-up by the image and sample loaders: tries the data search's
// places in order (the name as given, then after ".\\", then after
// program_dir) and returns what load gave for the first that worked, or
// nullptr when none did.
void *open_data_file(const char *name, DataFileLoader load);

// Where the game's data files are looked for: the platform's data-file
// service. It includes nothing of the game.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int DATA_PATH_MAX = 260;

// The directory part of the path the program was started by, ending in a
// slash, or nullptr.
extern char *program_dir;

// Joins prefix and name in one shared buffer, valid until the next call.
const char *find_data_file(const char *prefix, const char *name);

// The directory prefix of argv0 in new storage, or nullptr when it has none.
// Sets *failed when the storage could not be obtained.
char *program_dir_from(const char *argv0, int *failed);

// Makes the loaded thing from one data file's bytes, or returns nullptr when
// they hold nothing it can use. context is the caller's, handed through.
using DataFileLoader = void *(*)(const std::uint8_t *bytes, std::size_t size, void *context);

// Called at start-up by the image and sample loaders: tries the data search's
// places in order (the name as given, then after ".\\", then after
// program_dir), reads what is a regular file of at most max_bytes there
// (a FIFO or a device could block for ever or never end; a larger file is
// not one of the game's) and returns what load made of the first whose
// bytes it could use, or nullptr when none did. The bytes are the loader's
// only while it runs.
void *open_data_file(const char *name, std::size_t max_bytes, DataFileLoader load, void *context);

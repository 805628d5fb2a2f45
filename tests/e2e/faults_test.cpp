// Every image and every sample in turn replaced by something that is not
// it: nothing at all, a file cut short, a directory, a file the program may
// not read, and random bytes. Each time the game says which file failed and
// ends with status 1, or, where SDL's reader accepts what is left, plays on;
// it never crashes.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/xserver.h"

namespace fs = std::filesystem;

namespace {

enum class Fault { EMPTY, TRUNCATED, DIRECTORY, UNREADABLE, RANDOM_BYTES };

const char *fault_name(Fault f) {
    switch (f) {
    case Fault::EMPTY:
        return "an empty file";
    case Fault::TRUNCATED:
        return "a file cut to half";
    case Fault::DIRECTORY:
        return "a directory";
    case Fault::UNREADABLE:
        return "a file without read permission";
    case Fault::RANDOM_BYTES:
        return "random bytes";
    }
    return "";
}

std::vector<char> read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const fs::path &path, const std::vector<char> &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Replaces the file by the fault; returns false when the fault cannot be
// made here (no file is unreadable to root).
bool spoil(const fs::path &file, Fault fault) {
    const std::vector<char> original = read_file(file);
    switch (fault) {
    case Fault::EMPTY:
        write_file(file, {});
        return true;
    case Fault::TRUNCATED:
        write_file(file, std::vector<char>(original.begin(), original.begin() + original.size() / 2));
        return true;
    case Fault::DIRECTORY:
        fs::remove(file);
        fs::create_directory(file);
        return true;
    case Fault::UNREADABLE:
        chmod(file.c_str(), 0);
        return geteuid() != 0;
    case Fault::RANDOM_BYTES: {
        std::vector<char> noise(original.size());
        std::uint32_t state = 2463534242u;
        for (char &c : noise) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            c = static_cast<char>(state);
        }
        write_file(file, noise);
        return true;
    }
    }
    return false;
}

struct FaultCase {
    std::string file; // relative name, as the game reports it
    Fault fault;
};

std::vector<FaultCase> all_cases() {
    std::vector<std::string> files;
    for (int d = 0; d < 10; d++)
        files.push_back("bmp/num" + std::to_string(d) + ".bmp");
    for (const char *g : {"blank", "bomb", "level", "life", "plus", "score", "shield", "icon"})
        files.push_back(std::string("bmp/") + g + ".bmp");
    for (const char *s : {"pshot", "thrust", "explode", "explode2", "bshot", "phit", "title", "newbonus",
                          "newbad", "bonusgot", "bwound", "swarmsplit"})
        files.push_back(std::string("sounds/") + s + ".wav");
    std::vector<FaultCase> cases;
    for (const std::string &f : files)
        for (Fault fault :
             {Fault::EMPTY, Fault::TRUNCATED, Fault::DIRECTORY, Fault::UNREADABLE, Fault::RANDOM_BYTES})
            cases.push_back({f, fault});
    return cases;
}

void PrintTo(const FaultCase &c, std::ostream *os) {
    *os << fault_name(c.fault) << " for " << c.file;
}

class DataFileFaults : public ::testing::TestWithParam<FaultCase> {};

} // namespace

TEST_P(DataFileFaults, ReportedByNameNeverACrash) {
    const FaultCase &c = GetParam();
    TempDir home, work;
    const std::string binary = copy_game_to(home.path());
    const fs::path file      = fs::path(home.path()) / c.file;
    const bool faulty        = spoil(file, c.fault);

    // Started from another directory, the game finds its data beside itself.
    const ProcessResult r = run_process(
        {binary, "-b", "3"}, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, 60000, work.path());
    chmod(file.c_str(), 0755);
    ASSERT_FALSE(r.timed_out);
    EXPECT_LT(r.status, 128) << "ended by a signal: " << r.err;
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;

    const bool image = c.file.rfind("bmp/", 0) == 0;
    const std::string message =
        image ? "Error loading image " + c.file + "!\n" : "Fatal: Couldn't load sample " + c.file + ".\n";
    // SDL's sample reader plays what there is of a WAV file cut short.
    const bool still_loads = !faulty || (!image && c.fault == Fault::TRUNCATED);
    if (still_loads) {
        EXPECT_EQ(r.status, 0) << fault_name(c.fault) << " for " << c.file << ": " << r.err;
        EXPECT_NE(r.out.find("3 frames in"), std::string::npos) << r.out;
    } else {
        EXPECT_EQ(r.status, 1) << fault_name(c.fault) << " for " << c.file;
        EXPECT_EQ(r.err, message) << fault_name(c.fault) << " for " << c.file;
    }
}

// A test name such as bmp_num3_bmp_truncated.
std::string case_name(const ::testing::TestParamInfo<FaultCase> &info) {
    static const char *const faults[] = {"empty", "truncated", "directory", "unreadable", "random"};
    std::string name                  = info.param.file;
    for (char &ch : name)
        if (ch == '/' || ch == '.') ch = '_';
    return name + "_" + faults[static_cast<int>(info.param.fault)];
}

INSTANTIATE_TEST_SUITE_P(EveryFile, DataFileFaults, ::testing::ValuesIn(all_cases()), case_name);

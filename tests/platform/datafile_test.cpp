// The data-file paths: find_data_file's joining and its length limit, and the
// program directory taken from the path the program was started by.
#include "platform/datafile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The limit applies to the sum of the two lengths, so the rows reach 259 and 260 by several
// splits, down to either part being empty.
TEST(DataFiles, JoinsPrefixAndNameUpTo259Characters) {
    struct Case {
        std::size_t prefix_length, name_length;
        bool joined;
    };
    const Case cases[] = {
        {2,   16,  true },
        {200, 59,  true }, // 259: the most the buffer holds
        {200, 60,  false}, // 260: the prefix is dropped, the name kept whole
        {1,   258, true },
        {0,   259, true },
        {0,   260, false},
        {259, 0,   true },
        {260, 0,   false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.prefix_length) + " + " + std::to_string(c.name_length));
        const std::string prefix(c.prefix_length, 'p');
        const std::string name(c.name_length, 'n');
        const char *result = find_data_file(prefix.c_str(), name.c_str());
        if (c.joined) {
            // Whether a join took place is told by address. In the row 0 + 259 the text equals the
            // name, and only the differing pointer shows that it was copied.
            EXPECT_NE(result, name.c_str());
            EXPECT_EQ(std::string(result), prefix + name);
        } else {
            // The caller's own pointer returns here, so such a result lasts only as long as the
            // name it was given.
            EXPECT_EQ(result, name.c_str()) << "the name itself comes back";
        }
    }
}

TEST(DataFiles, NoPrefixGivesTheNameItselfAndAnEmptyOneACopy) {
    const char *name = "bmp/num0.bmp";
    EXPECT_EQ(find_data_file(nullptr, name), name);
    // An empty prefix still goes through the join; only a null one skips it.
    const char *copy = find_data_file("", name);
    EXPECT_NE(copy, name);
    EXPECT_STREQ(copy, name);
}

TEST(DataFiles, EveryJoinSharesOneBuffer) {
    const char *first = find_data_file(".\\", "sounds/pshot.wav");
    EXPECT_STREQ(first, ".\\sounds/pshot.wav");
    const char *second = find_data_file("games/bin/", "bmp/icon.bmp");
    // The second call overwrites the text the first one returned, so a caller must use or copy a
    // result before asking for the next.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "games/bin/bmp/icon.bmp");
}

TEST(DataFiles, ProgramDirectoryIsEverythingUpToTheLastSlash) {
    struct Case {
        const char *argv0;
        const char *dir; // nullptr: none
    };
    const Case cases[] = {
        {"game",            nullptr      },
        {"./game",          "./"         },
        {"/game",           nullptr      }, // the only slash is the first character
        {"dir\\game",       nullptr      }, // a backslash is no separator
        {"games/bin/game",  "games/bin/" },
        {"//game",          "//"         },
        {"/usr/games/game", "/usr/games/"},
        {"games/bin/",      "games/bin/" },
        {"",                nullptr      },
        {nullptr,           nullptr      },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argv0 ? c.argv0 : "(none)");
        // Starts at a nonzero value, so that the check below proves the call itself writes 0, even
        // when it returns null because there is no directory.
        int failed = 7;
        char *dir  = program_dir_from(c.argv0, &failed);
        EXPECT_EQ(failed, 0);
        if (c.dir == nullptr) {
            EXPECT_EQ(dir, nullptr);
        } else {
            ASSERT_NE(dir, nullptr);
            EXPECT_STREQ(dir, c.dir);
            EXPECT_NE(static_cast<const char *>(dir), c.argv0) << "storage of its own";
        }
        // The caller owns the directory and releases it with free, which does nothing for the rows
        // that gave null.
        std::free(dir);
    }
}

TEST(DataFiles, ProgramDirectoryPrefixesTheDataNames) {
    int failed = 0;
    char *dir  = program_dir_from("games/bin/game", &failed);
    ASSERT_NE(dir, nullptr);
    // The directory keeps its trailing slash, and the join puts no separator of its own between
    // prefix and name.
    EXPECT_STREQ(find_data_file(dir, "sounds/pshot.wav"), "games/bin/sounds/pshot.wav");
    std::free(dir);
}

} // namespace

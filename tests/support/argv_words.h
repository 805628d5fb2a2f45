// An argument vector for tests of the command line: "prog", the words, and
// the closing null, in storage that the parser may point into.
#pragma once

#include <string>
#include <vector>

struct Words {
    std::vector<std::string> text;
    std::vector<char *> ptrs;

    explicit Words(const std::vector<std::string> &words) : text{"prog"} {
        text.insert(text.end(), words.begin(), words.end());
        for (std::string &w : text)
            ptrs.push_back(w.data());
        ptrs.push_back(nullptr);
    }
    int argc() const { return static_cast<int>(text.size()); }
    char **argv() { return ptrs.data(); }
};

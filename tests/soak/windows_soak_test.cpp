// Extreme window sizes in a real X server: the smallest window the options
// accept, very tall, very wide and very large ones each run 2000 benchmark
// frames to their report.

#include <string>

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/xserver.h"

namespace {

struct WindowCase {
    const char *size;
};

void PrintTo(const WindowCase &c, std::ostream *os) {
    *os << c.size;
}

class WindowSoak : public ::testing::TestWithParam<WindowCase> {};

} // namespace

TEST_P(WindowSoak, RunsItsFramesToTheReport) {
    XServer x("4096x3072x24");
    ASSERT_TRUE(x.ok()) << x.failure();
    GameProcess game(x, {fixed_seed_binary(), "-s", "-g", GetParam().size, "-b", "2000"});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.wait(600000)) << "still running";
    EXPECT_EQ(game.status(), 0) << game.err();
    EXPECT_NE(game.out().find("2000 frames in"), std::string::npos) << game.out();
    EXPECT_FALSE(sanitizer_reported(game.err())) << game.err();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSoak,
                         ::testing::Values(WindowCase{"30x30"}, WindowCase{"30x2000"}, WindowCase{"2000x30"},
                                           WindowCase{"4000x3000"}),
                         [](const ::testing::TestParamInfo<WindowCase> &info) {
                             std::string name     = info.param.size;
                             name[name.find('x')] = '_';
                             return "window_" + name;
                         });

// Benchmark mode in a real window: the report's exact format and frame
// count, the negative count, -b 0 running paced without a report, and
// Escape ending a benchmark early.
#include "support/xserver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>

namespace {

// The notice of option parsing, then the report: "\r%10d frames in %5.2f
// seconds, %f fps.\n". The seconds can round to 0.00, and the rate is then inf.
const std::regex REPORT("Running in benchmark mode \\(([-0-9]+) frames\\)\n"
                        "\r *([0-9]+) frames in ([ 0-9][0-9]\\.[0-9]{2}|[0-9]{3,}\\.[0-9]{2}) seconds, "
                        "([0-9]+\\.[0-9]{6}|inf) fps\\.\n");

struct Report {
    bool matched = false;
    std::string notice_count;
    long frames    = -1;
    double seconds = -1;
    std::string fps;
};

Report parse_report(const std::string &out) {
    Report r;
    std::smatch m;
    if (!std::regex_match(out, m, REPORT)) return r;
    r.matched      = true;
    r.notice_count = m[1];
    r.frames       = std::atol(m[2].str().c_str());
    r.seconds      = std::atof(m[3].str().c_str());
    r.fps          = m[4];
    // The count field is ten wide, right-aligned.
    const std::size_t field = out.find('\r') + 1;
    if (out.find(" frames in", field) - field != 10) r.matched = false;
    return r;
}

// CPU time (user + system, all threads) the process has used, in clock ticks.
long cpu_ticks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; i++) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    return utime + stime;
}

class E2eBenchmark : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(x.ok()) << x.failure(); }
    XServer x;
};

struct CountCase {
    const char *option;
    const char *notice; // the count as the notice shows it
    long frames;        // as the report shows it
};

TEST_F(E2eBenchmark, ReportsTheFramesRunInItsFormat) {
    const CountCase cases[] = {
        {"-b100",          "100", 100},
        {"--benchmark=-5", "-5",  1  },
        {"-b1",            "1",   1  },
    };
    for (const CountCase &c : cases) {
        SCOPED_TRACE(c.option);
        GameProcess game(x, {game_binary(), c.option});
        ASSERT_TRUE(game.wait(20000));
        EXPECT_EQ(game.status(), 0);
        EXPECT_EQ(game.err(), "");
        const Report r = parse_report(game.out());
        ASSERT_TRUE(r.matched) << game.out();
        EXPECT_EQ(r.notice_count, c.notice);
        EXPECT_EQ(r.frames, c.frames);
        EXPECT_LT(r.seconds, 10.0);
        if (r.fps != "inf" && r.seconds > 0) {
            // The rate is frames over the seconds measured in milliseconds,
            // so it agrees with the rounded seconds only loosely.
            const double fps = std::atof(r.fps.c_str());
            EXPECT_NEAR(fps * r.seconds, c.frames, c.frames * 0.7 + 1);
        }
    }
}

// Escape ends a benchmark early: the report counts the frames run so far,
// the last one included.
TEST_F(E2eBenchmark, EscapeEndsItEarlyWithTheCountSoFar) {
    GameProcess game(x, {game_binary(), "-s", "-b", "100000000"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    pause_ms(300);
    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
    const Report r = parse_report(game.out());
    ASSERT_TRUE(r.matched) << game.out();
    EXPECT_GT(r.frames, 1);
    EXPECT_LT(r.frames, 100000000);
    EXPECT_GT(r.seconds, 0.2);
}

// -b 0 is normal, paced play: the loop sleeps between frames (the CPU is
// mostly idle) and no report follows the notice.
TEST_F(E2eBenchmark, ZeroFramesPlaysPacedWithoutReport) {
    GameProcess game(x, {game_binary(), "-s", "-b", "0"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    pause_ms(300);
    const long before = cpu_ticks(game.pid());
    pause_ms(2000);
    const long used             = cpu_ticks(game.pid()) - before;
    const long ticks_per_second = sysconf(_SC_CLK_TCK);
    EXPECT_LT(used, ticks_per_second) << "more than half a core over two seconds: spinning, not sleeping";
    ASSERT_TRUE(press_key(x, window, "Escape"));
    ASSERT_TRUE(game.wait(5000));
    EXPECT_EQ(game.status(), 0);
    EXPECT_EQ(game.out(), "Running in benchmark mode (0 frames)\n");
}

} // namespace

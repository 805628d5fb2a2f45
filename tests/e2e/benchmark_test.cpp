// Benchmark mode in a real window: the report's exact format and frame
// count, the negative count, -b 0 running paced without a report, and
// Escape ending a benchmark early.
#include "support/xserver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// The notice of option parsing, then the report: "\r%10d frames in %5.2f
// seconds, %f fps.\n". The seconds can round to 0.00, and the rate is then inf.
struct Report {
    bool matched = false;
    std::string notice_count;
    long frames    = -1;
    double seconds = -1;
    std::string fps;
};

bool all_of(const std::string &text, const char *allowed) {
    return !text.empty() && text.find_first_not_of(allowed) == std::string::npos;
}

// A fixed-point number as printf writes it with the given decimals.
bool fixed_point(const std::string &text, std::size_t decimals) {
    const std::size_t dot = text.find('.');
    return dot != std::string::npos && dot > 0 && all_of(text.substr(0, dot), "0123456789") &&
           text.size() - dot - 1 == decimals && all_of(text.substr(dot + 1), "0123456789");
}

Report parse_report(const std::string &out) {
    Report r;
    const std::string notice = "Running in benchmark mode (";
    const std::string joint  = " frames)\n\r";
    const std::size_t close  = out.find(joint);
    if (out.rfind(notice, 0) != 0 || close == std::string::npos) return r;
    r.notice_count = out.substr(notice.size(), close - notice.size());
    if (!all_of(r.notice_count, "-0123456789")) return r;

    // The count, right-aligned in a field of ten.
    const std::string report = out.substr(close + joint.size());
    const std::string in     = " frames in ";
    if (report.size() < 10 + in.size() || report.compare(10, in.size(), in) != 0) return r;
    const std::string count  = report.substr(0, 10);
    const std::size_t digits = count.find_first_not_of(' ');
    if (digits == std::string::npos || !all_of(count.substr(digits), "0123456789")) return r;

    // The seconds, at least five wide with two decimals, then the rate.
    const std::string rest    = report.substr(10 + in.size());
    const std::size_t seconds = rest.find(" seconds, ");
    if (seconds == std::string::npos || seconds < 5) return r;
    const std::string secs = rest.substr(0, seconds);
    const std::size_t lead = secs.find_first_not_of(' ');
    if (lead == std::string::npos || !fixed_point(secs.substr(lead), 2)) return r;
    const std::string tail = rest.substr(seconds + 10);
    const std::string end  = " fps.\n";
    if (tail.size() <= end.size() || tail.compare(tail.size() - end.size(), end.size(), end) != 0) return r;
    r.fps = tail.substr(0, tail.size() - end.size());
    if (r.fps != "inf" && !fixed_point(r.fps, 6)) return r;

    r.matched = true;
    r.frames  = std::atol(count.c_str() + digits);
    r.seconds = std::atof(secs.c_str() + lead);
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
            // The rate is frames over the seconds before their rounding to
            // two decimals, so the two agree to within half a hundredth of
            // a second's worth of frames.
            const double fps = std::atof(r.fps.c_str());
            EXPECT_NEAR(fps * r.seconds, c.frames, fps * 0.005 + 0.001);
        }
    }
}

// Escape ends a benchmark early: the report counts the frames run so far,
// the last one included.
TEST_F(E2eBenchmark, EscapeEndsItEarlyWithTheCountSoFar) {
    GameProcess game(x, {game_binary(), "-s", "-b", "100000000"});
    const std::string window = find_window(x);
    ASSERT_NE(window, "");
    ASSERT_TRUE(wait_for_frames(x, window));
    // Run on for a while, so that the report's seconds have something to count.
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
    ASSERT_TRUE(wait_for_frames(x, window));
    // The CPU time used over two seconds of play, start-up left out: the span
    // is what is measured.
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

// The desktop's gathering of a frame's rectangles into fewer boxes: single
// rectangles clipped and widened to column steps, neighbours joined and
// strangers kept apart, and on many random lists of every size up to the
// most a present takes, every pixel of every rectangle covered, every box on
// the surface and on column steps, and never a dearer copy than the
// rectangles' own.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

#include "platform/desktop_coalesce.h"

// Beside CopyBox, for the assertions to find.
static bool operator==(const CopyBox &a, const CopyBox &b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Lets a failed assertion print a box by its edges, such as {4,7 to 16,10}.
static std::ostream &operator<<(std::ostream &os, const CopyBox &b) {
    return os << "{" << b.left << "," << b.top << " to " << b.right << "," << b.bottom << "}";
}

namespace {

// The callee fills an array the caller provides and returns how many boxes it wrote. The array is
// therefore made for the most a present takes, then cut to that number. Width, height and step are
// all in pixels.
std::vector<CopyBox> coalesced(const std::vector<ScreenRect> &rects, int width, int height, int step) {
    std::vector<CopyBox> out(PRESENT_RECTS_MAX);
    out.resize(static_cast<std::size_t>(
        coalesce_rects(rects.data(), static_cast<int>(rects.size()), width, height, step, out.data())));
    return out;
}

// Positions are narrowed to signed 16 bits and may be negative; sizes are narrowed to unsigned
// ones, so a negative size would wrap to a large one.
ScreenRect rect(int x, int y, int w, int h) {
    return ScreenRect{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                      static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h)};
}

struct Case {
    const char *what;
    std::vector<ScreenRect> rects;
    std::vector<CopyBox> boxes; // in any order
};

// Right and bottom edges are exclusive. The first case covers columns 5 to 14: its left edge 5
// goes down to 4, its right edge 15 goes up to 16, and rows 7 to 10 stay as they are, since only
// columns have steps. A joined box may also take in pixels no rectangle asked for, as columns 20
// to 59 in the side by side case.
TEST(Coalesce, JoinsNeighboursAndKeepsStrangersApart) {
    // A 480 by 480 surface of 4-byte pixels: column steps of 4.
    const Case cases[] = {
        {"one rectangle widened to column steps",      {rect(5, 7, 10, 3)},                                       {{4, 7, 16, 10}}      },
        {"one on steps already",                       {rect(8, 0, 4, 1)},                                        {{8, 0, 12, 1}}       },
        {"clipped at the top left",                    {rect(-3, -2, 10, 5)},                                     {{0, 0, 8, 3}}        },
        {"clipped at the right, where no step ends",   {rect(470, 470, 30, 30)},                                  {{468, 470, 480, 480}}},
        {"wholly outside, or empty",                   {rect(480, 0, 5, 5), rect(0, -9, 5, 9), rect(9, 9, 0, 4)}, {}                    },
        {"side by side in the same rows",              {rect(0, 100, 20, 20), rect(60, 100, 20, 20)},             {{0, 100, 80, 120}}   },
        {"one inside another",                         {rect(100, 100, 4, 4), rect(90, 90, 40, 40)},              {{88, 90, 132, 130}}  },
        {"small and one above the other, close",
         {rect(200, 200, 8, 8), rect(200, 212, 8, 8)},
         {{200, 200, 208, 220}}                                                                                                         },
        {"far apart across the surface",
         {rect(0, 0, 8, 8), rect(472, 472, 8, 8)},
         {{0, 0, 8, 8}, {472, 472, 480, 480}}                                                                                           },
        {"tall ones far apart in the same rows",
         {rect(0, 0, 8, 400), rect(400, 0, 8, 400)},
         {{0, 0, 8, 400}, {400, 0, 408, 400}}                                                                                           },
 // The two ends alone are not worth one box; grown by the one between,
  // either is worth joining to the other.
        {"two ends joined by one between them, later",
         {rect(0, 50, 12, 10), rect(458, 50, 12, 10), rect(228, 56, 12, 4)},
         {{0, 50, 472, 60}}                                                                                                             },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<CopyBox> got = coalesced(c.rects, 480, 480, 4);
        // With equal counts and no box listed twice in a case, finding each wanted box below
        // proves there is no extra one, whatever the order.
        ASSERT_EQ(got.size(), c.boxes.size());
        for (const CopyBox &want : c.boxes) {
            bool found = false;
            for (const CopyBox &b : got)
                found = found || b == want;
            EXPECT_TRUE(found) << want;
        }
    }
}

// Random frames of every size, rectangles of all sizes thrown anywhere on and
// around surfaces of several shapes and pixel sizes.
TEST(Coalesce, CoversEveryRectangleWithinTheSurfaceAndCostsNoMore) {
    struct Surface {
        int width, height, step;
    };
    // The last two shapes are the awkward ones: 301 is no multiple of 16, and a surface one pixel
    // wide is narrower than a single step.
    const Surface surfaces[] = {
        {480,  480,  4 },
        {1920, 1080, 4 },
        {640,  400,  8 },
        {301,  97,   16},
        {1,    1,    4 }
    };
    // The fixed seed repeats the same frames on every run of a build. One generator serves all
    // surfaces, so changing a surface or a frame changes the random frames after it.
    std::mt19937 random(20261222u);
    for (const Surface &s : surfaces) {
        for (int frame = 0; frame < 300; frame++) {
            // Frames 0 to 19 hold as many rectangles as their number, starting with an empty list;
            // frames up to 279 hold 1 to 60, and the last 20 hold the full maximum.
            const int count = frame < 20    ? frame
                              : frame < 280 ? 1 + static_cast<int>(random() % 60)
                                            : PRESENT_RECTS_MAX;
            std::vector<ScreenRect> rects;
            for (int i = 0; i < count; i++) {
                // Every seventh rectangle may be wider than the surface and every fifth taller;
                // the others measure 0 to 39, so empty ones turn up too.
                const int w = static_cast<int>(random() % (i % 7 == 0 ? s.width + 20 : 40));
                const int h = static_cast<int>(random() % (i % 5 == 0 ? s.height + 20 : 40));
                // The corner falls between -20 and 19 past the surface's size. The cast comes
                // before the subtraction, because the generator's values are unsigned and could
                // not go below zero.
                rects.push_back(rect(static_cast<int>(random() % (s.width + 40)) - 20,
                                     static_cast<int>(random() % (s.height + 40)) - 20, w, h));
            }
            SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " frame " << frame);
            const std::vector<CopyBox> boxes = coalesced(rects, s.width, s.height, s.step);
            ASSERT_LE(boxes.size(), rects.size());

            // One byte for each pixel, row by row, set where some box of this frame covers it.
            std::vector<std::uint8_t> shown(static_cast<std::size_t>(s.width * s.height), 0);
            std::int64_t paid = 0;
            for (const CopyBox &b : boxes) {
                // This has to hold before the marking loop below, which would otherwise write
                // outside the array.
                ASSERT_TRUE(b.left >= 0 && b.top >= 0 && b.right <= s.width && b.bottom <= s.height &&
                            b.left < b.right && b.top < b.bottom)
                    << b;
                ASSERT_EQ(b.left % s.step, 0) << b;
                // Only the surface's own edge may break a step: at width 301 and step 16, a box
                // reaching past 288 ends at 301 and not at 304.
                ASSERT_TRUE(b.right % s.step == 0 || b.right == s.width) << b;
                paid += copy_cost(b);
                for (int y = b.top; y < b.bottom; y++)
                    for (int x = b.left; x < b.right; x++)
                        shown[static_cast<std::size_t>(y * s.width + x)] = 1;
            }
            // The cost of copying each rectangle by itself, clipped and widened as a box would be.
            // Overlapping rectangles each count in full.
            std::int64_t apart = 0;
            for (const ScreenRect &r : rects) {
                const int left = r.x < 0 ? 0 : r.x, top = r.y < 0 ? 0 : r.y;
                const int right  = r.x + r.w > s.width ? s.width : r.x + r.w;
                const int bottom = r.y + r.h > s.height ? s.height : r.y + r.h;
                // Empty rectangles and those wholly outside end up with crossed or equal edges
                // here; they add no cost and need no cover.
                if (left >= right || top >= bottom) continue;
                // Rounds up to the next step before the cut to the width: with step 16 a right
                // edge of 290 becomes 304, then 301 on the surface of that width. The left edge is
                // rounded down by plain division, which works because clipping has already made it
                // non-negative.
                const int stepped = (right + s.step - 1) / s.step * s.step;
                apart += copy_cost(
                    CopyBox{left / s.step * s.step, top, stepped < s.width ? stepped : s.width, bottom});
                // Only the rectangle's own clipped pixels must be covered, not the columns added
                // by widening.
                for (int y = top; y < bottom; y++)
                    for (int x = left; x < right; x++)
                        ASSERT_TRUE(shown[static_cast<std::size_t>(y * s.width + x)])
                            << "pixel " << x << "," << y << " of {" << r.x << "," << r.y << " " << r.w << "x"
                            << r.h << "} not shown";
            }
            // The bound is on the frame's total, not on single boxes, and equality is allowed, as
            // when nothing was worth joining.
            EXPECT_LE(paid, apart);
        }
    }
}

} // namespace

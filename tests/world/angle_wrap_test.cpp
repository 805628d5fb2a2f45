// Angles grow without bound: a spinning object keeps drawing right as its
// angle passes the 32-bit limits (two's complement wrap, lookups by the low
// eight bits).

#include <climits>
#include <cstdint>

#include "gfx/screen.h"
#include "support/world_fixture.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/trig.h"

namespace {

// The outline point i of obj as drawn, worked out from the low eight bits.
Point expected_point(const Object &obj, int i) {
    const std::uint32_t a =
        (static_cast<std::uint32_t>(obj.shape[i].angle) + static_cast<std::uint32_t>(obj.angle));
    const int index = static_cast<int>(a & 255u);
    return Point{obj.x + obj.shape[i].distance * cos_table[index] / TRIG_ONE,
                 obj.y + obj.shape[i].distance * sin_table[index] / TRIG_ONE};
}

} // namespace

TEST_F(WorldTest, AnglesWrapAtTheThirtyTwoBitLimits) {
    struct Case {
        std::int32_t angle, spin;
    };
    for (const Case c : {
             Case{INT_MAX - 20, 7 },
             Case{INT_MIN + 20, -7},
             Case{INT_MAX,      1 },
             Case{INT_MIN,      -1}
    }) {
        Object *obj = take_object();
        ASSERT_NE(obj, nullptr);
        *obj             = Object{};
        obj->angle       = c.angle;
        obj->spin        = c.spin;
        obj->life        = 1;
        obj->colour      = COLOUR_WHITE;
        obj->point_count = 3;
        obj->shape[0]    = ShapePoint{0, 600};
        obj->shape[1]    = ShapePoint{100, 600};
        obj->shape[2]    = ShapePoint{200, 600};
        list_push_front(&test_list, obj);

        std::uint32_t expected_angle = static_cast<std::uint32_t>(c.angle);
        for (int step = 0; step < 8; step++) {
            lock_screen();
            move_and_draw(obj);
            unlock_screen();
            expected_angle += static_cast<std::uint32_t>(c.spin);
            ASSERT_EQ(static_cast<std::uint32_t>(obj->angle), expected_angle);
            for (int i = 0; i < 3; i++) {
                const Point want = expected_point(*obj, i);
                EXPECT_EQ(obj->drawn[i].x, want.x) << "angle " << obj->angle << " point " << i;
                EXPECT_EQ(obj->drawn[i].y, want.y) << "angle " << obj->angle << " point " << i;
            }
        }
        obj->life = 0;
        move_and_draw(obj);
        end_object(&test_list, obj);
    }
}

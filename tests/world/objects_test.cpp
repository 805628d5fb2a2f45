// The intrusive lists, the object pool and the world's start-up state.

#include "world/objects.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "gfx/draw.h"
#include "gfx/screen.h"
#include "support/verbs.h"
#include "support/world_fixture.h"
#include "world/letters.h"
#include "world/motion.h"
#include "world/ship.h"
#include "world/state.h"

namespace {

// A list of `count` stand-alone records named 0..count-1 from head to tail.
struct LoneList {
    Object records[5]{};
    ObjectList list{nullptr, nullptr};

    explicit LoneList(int count) {
        for (int i = count - 1; i >= 0; i--)
            list_push_front(&list, &records[i]);
    }
    // The record numbers met by a walk from the head, and by one from the tail.
    std::string forward() const { return names(list_objects(list)); }
    std::string backward() const { return names(list_objects_backward(list)); }

    std::string names(const std::vector<Object *> &objects) const {
        std::string s;
        for (const Object *obj : objects)
            s += static_cast<char>('0' + (obj - records));
        return s;
    }
};

// The list is empty exactly when both ends are none; the head has no prev
// and the tail no next.
void expect_well_formed(const ObjectList &list, const std::string &what) {
    EXPECT_EQ(list.head == nullptr, list.tail == nullptr) << what;
    if (list.head) {
        EXPECT_EQ(list.head->prev, nullptr) << what;
        EXPECT_EQ(list.tail->next, nullptr) << what;
    }
}

} // namespace

TEST(ObjectList, PushFrontBuildsBothDirections) {
    LoneList l(0);
    expect_well_formed(l.list, "empty");
    for (int i = 0; i < 4; i++) {
        l.records[i].next = l.records[i].prev = &l.records[4]; // stale links to overwrite
        list_push_front(&l.list, &l.records[i]);
        expect_well_formed(l.list, "after push " + std::to_string(i));
        EXPECT_EQ(l.forward(), l.backward());
    }
    EXPECT_EQ(l.forward(), "3210");
    EXPECT_EQ(l.list.tail, &l.records[0]);
}

// Unlinking from any place leaves a list that both walks agree on.
TEST(ObjectList, UnlinkAnywhere) {
    const struct {
        const char *place;
        int count;
        int victim;
        const char *left;
    } cases[] = {
        {"head",         4, 0, "123"},
        {"tail",         4, 3, "012"},
        {"middle",       4, 2, "013"},
        {"second",       4, 1, "023"},
        {"only element", 1, 0, ""   },
        {"head of two",  2, 0, "1"  },
        {"tail of two",  2, 1, "0"  },
    };
    for (const auto &c : cases) {
        LoneList l(c.count);
        list_unlink(&l.list, &l.records[c.victim]);
        expect_well_formed(l.list, c.place);
        EXPECT_EQ(l.forward(), c.left) << c.place;
        EXPECT_EQ(l.backward(), c.left) << c.place;
        // The list still takes new records at the head afterwards.
        list_push_front(&l.list, &l.records[c.victim]);
        EXPECT_EQ(l.forward(), std::to_string(c.victim) + c.left) << c.place;
        EXPECT_EQ(l.backward(), l.forward()) << c.place;
    }
}

TEST(ObjectList, PopFront) {
    LoneList empty(0);
    EXPECT_EQ(list_pop_front(&empty.list), nullptr);
    EXPECT_EQ(empty.list.head, nullptr);
    EXPECT_EQ(empty.list.tail, nullptr);

    LoneList one(1);
    EXPECT_EQ(list_pop_front(&one.list), &one.records[0]);
    EXPECT_EQ(one.list.head, nullptr);
    EXPECT_EQ(one.list.tail, nullptr);
    EXPECT_EQ(list_pop_front(&one.list), nullptr);

    LoneList three(3);
    EXPECT_EQ(list_pop_front(&three.list), &three.records[0]);
    expect_well_formed(three.list, "three");
    EXPECT_EQ(three.forward(), "12");
    EXPECT_EQ(three.backward(), "12");
}

class Pool : public WorldTest {};

// world_init takes the last record of the array for the ship; 199 stay.
TEST_F(Pool, StartsWith199RecordsAndTheShip) {
    EXPECT_EQ(list_length(object_pool), POOL_SIZE - 1);
    ASSERT_EQ(ship, &pool_records[POOL_SIZE - 1]);
    EXPECT_EQ(object_pool.head, &pool_records[POOL_SIZE - 2]);
    EXPECT_EQ(object_pool.tail, &pool_records[0]);
    EXPECT_EQ(list_objects(object_pool), list_objects_backward(object_pool));
    for (const Object *obj : list_objects(object_pool))
        EXPECT_NE(obj, ship);
    EXPECT_EQ(world_records_accounted_for(), POOL_SIZE);

    EXPECT_EQ(ship->point_count, 5);
    EXPECT_EQ(ship->mass, 256);
    EXPECT_EQ(ship->life, 0);
    EXPECT_EQ(ship->x, 0);
    EXPECT_EQ(ship->angle, 0);
    const ShapePoint outline[5] = {
        {0,   0  },
        {160, 150},
        {0,   250},
        {96,  150},
        {0,   0  }
    };
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(ship->shape[i].angle, outline[i].angle) << "point " << i;
        EXPECT_EQ(ship->shape[i].distance, outline[i].distance) << "point " << i;
    }
    EXPECT_EQ(ship_state.shield.radius, 200);
    EXPECT_EQ(ship_state.shield.on_screen, 0);
    for (const ObjectList *list : {&ship_shots, &sparks, &letters})
        EXPECT_EQ(list->head, nullptr);
}

// 199 requests in a row get distinct records; the 200th gets none.
TEST_F(Pool, RunsDryAtThe200thRequest) {
    std::set<Object *> taken;
    for (int i = 0; i < POOL_SIZE - 1; i++) {
        Object *obj = take_object();
        ASSERT_NE(obj, nullptr) << "request " << i + 1;
        EXPECT_EQ(obj, &pool_records[POOL_SIZE - 2 - i]) << "taken from the head";
        taken.insert(obj);
    }
    EXPECT_EQ(taken.size(), static_cast<std::size_t>(POOL_SIZE - 1));
    EXPECT_EQ(take_object(), nullptr);
    EXPECT_EQ(object_pool.head, nullptr);
    EXPECT_EQ(object_pool.tail, nullptr);
}

// The pool is a stack: the record given back last is the next one out.
TEST_F(Pool, GivesBackAtTheHead) {
    Object *a = add_object(&test_list, 0, 0, 0, 0, 1, COLOUR_GREY,
                           {
                               {0, 0}
    });
    Object *b = add_object(&test_list, 0, 0, 0, 0, 1, COLOUR_GREY,
                           {
                               {0, 0}
    });
    end_object(&test_list, a);
    EXPECT_EQ(test_list.head, b);
    EXPECT_EQ(test_list.tail, b);
    EXPECT_EQ(object_pool.head, a);
    EXPECT_EQ(take_object(), a);
    EXPECT_EQ(world_records_accounted_for(), POOL_SIZE - 1); // a is out of every list now
}

// Clearing a hostile list erases every outline and gives every record back;
// the count of hostiles is the caller's (a game's end sets it to 0).
TEST_F(Pool, ClearHostileListErasesAndEnds) {
    lock_screen();
    game.hostiles_left = 5;
    for (int i = 0; i < 3; i++) {
        Object *rock = add_object(&test_list, -3000 + 3000 * i, 1000, 0, 0, 3, COLOUR_GREY,
                                  {
                                      {32,  600},
                                      {96,  600},
                                      {160, 600},
                                      {224, 600},
                                      {32,  600}
        });
        move_and_draw(rock);
    }
    const int lit = count_colour(COLOUR_GREY);
    EXPECT_GT(lit, 3 * 50);
    clear_hostile_list(&test_list);
    unlock_screen();
    EXPECT_EQ(test_list.head, nullptr);
    EXPECT_EQ(test_list.tail, nullptr);
    EXPECT_EQ(game.hostiles_left, 5);
    EXPECT_EQ(list_length(object_pool), POOL_SIZE - 1);
    EXPECT_EQ(count_colour(COLOUR_GREY), 0);
    EXPECT_EQ(lit_playfield_pixels(), 0);
}

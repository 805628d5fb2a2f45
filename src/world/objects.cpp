// The object pool (an Object Pool used as a stack) and the intrusive,
// doubly linked lists that hold every live object.

#include "world/objects.h"

#include <initializer_list>

#include "gfx/artwork.h"

Object pool_records[POOL_SIZE];
ObjectList object_pool;

ObjectList ship_shots;
ObjectList sparks;
ObjectList letters;

Object *ship = nullptr;

static_assert(ARTWORK_SHIP_POINTS <= SHAPE_MAX);

// Adds obj at the head of list.
void list_push_front(ObjectList *list, Object *obj) {
    obj->prev = nullptr;
    obj->next = list->head;
    if (list->head)
        list->head->prev = obj;
    else
        list->tail = obj;
    list->head = obj;
}

// Removes and returns the head of list, or nullptr. The object's own links
// are left as they were.
Object *list_pop_front(ObjectList *list) {
    Object *obj = list->head;
    if (!obj) return nullptr;
    if (obj == list->tail) {
        list->head = nullptr;
        list->tail = nullptr;
    } else {
        list->head       = obj->next;
        list->head->prev = nullptr;
    }
    return obj;
}

// Removes obj from anywhere in list.
void list_unlink(ObjectList *list, Object *obj) {
    if (obj->prev)
        obj->prev->next = obj->next;
    else
        list->head = obj->next;
    if (obj->next)
        obj->next->prev = obj->prev;
    else
        list->tail = obj->prev;
}

Object *take_object() {
    Object *obj = list_pop_front(&object_pool);
    if (obj) obj->on_screen = 0;
    return obj;
}

void end_object(ObjectList *list, Object *obj) {
    list_unlink(list, obj);
    list_push_front(&object_pool, obj);
}

void reset_objects() {
    for (Object &record : pool_records)
        record = Object{};
    for (ObjectList *list : {&object_pool, &ship_shots, &sparks, &letters})
        *list = ObjectList{nullptr, nullptr};
    ship = nullptr;
}

// Fills the pool and takes the ship's record from it.
void objects_init() {
    for (Object &record : pool_records)
        list_push_front(&object_pool, &record);
    ship              = take_object();
    ship->point_count = ARTWORK_SHIP_POINTS;
    ship->mass        = 256;
    for (int i = 0; i < ARTWORK_SHIP_POINTS; i++)
        ship->shape[i] = {ARTWORK_SHIP_OUTLINE[i].angle, ARTWORK_SHIP_OUTLINE[i].distance};
}

// Moving objects and drawing them incrementally: each object erases its
// last outline in black and draws the new one (the Update Method: every
// kind's loop calls move_and_draw once per object and frame).

#include "world/motion.h"

#include "gfx/draw.h"
#include "gfx/screen.h"
#include "world/objects.h"
#include "world/state.h"
#include "world/trig.h"

ShotBox shot_box = NO_SHOTS;

// Moves obj one frame (unless paused), wraps it, and redraws it; an object
// whose life is over is only erased.
void move_and_draw(Object *obj) {
    if (!play.paused) {
        obj->angle += obj->spin;
        obj->x += obj->dx;
        obj->y += obj->dy;
    }
    obj->x = wrap_coord(obj->x);
    obj->y = wrap_coord(obj->y);

    const int n = obj->point_count;
    Point outline[SHAPE_MAX];
    for (int i = 0; i < n; i++) {
        const ShapePoint &p  = obj->shape[i];
        const std::int32_t a = p.angle + obj->angle;
        outline[i]           = Point{obj->x + polar_x(p.distance, a), obj->y + polar_y(p.distance, a)};
    }

    const bool alive = obj->life > 0;
    draw_begin();
    if (n >= 2) {
        if (obj->on_screen) {
            set_colour(COLOUR_BLACK);
            draw_polyline(obj->drawn, n);
        }
        if (alive) {
            set_colour(obj->colour);
            draw_polyline(outline, n);
        }
    } else {
        if (obj->on_screen)
            draw_point(static_cast<std::int16_t>(obj->drawn[0].x), static_cast<std::int16_t>(obj->drawn[0].y),
                       COLOUR_BLACK);
        if (alive)
            draw_point(static_cast<std::int16_t>(outline[0].x), static_cast<std::int16_t>(outline[0].y),
                       obj->colour);
    }
    draw_end();

    // An erased object keeps the points it last showed in `drawn`, and every
    // later erase-only call erases them again: an erase can cut a gap into
    // an outline drawn over them earlier in the frame, which that object
    // mends when it is drawn in the next frame.
    if (alive) {
        for (int i = 0; i < n; i++)
            obj->drawn[i] = outline[i];
        obj->on_screen = 1;
    }
}

// Ages sparks, debris and flame: yellow, red at 7, dark red at 3, gone at 0.
void update_sparks() {
    for (Object *obj = sparks.head, *next; obj; obj = next) {
        next = obj->next;
        obj->life -= 1;
        if (obj->life == 7)
            obj->colour = COLOUR_RED;
        else if (obj->life == 3)
            obj->colour = COLOUR_DARK_RED;
        else if (obj->life == 0)
            end_object(&sparks, obj);
        move_and_draw(obj);
    }
}

// Ages and moves the ship's shots and rebuilds shot_box around them.
void update_ship_shots() {
    if (!ship_shots.head) {
        shot_box = NO_SHOTS;
        return;
    }
    // Deliberately starts at the head shot's position before its move.
    shot_box = ShotBox{ship_shots.head->x, ship_shots.head->x, ship_shots.head->y, ship_shots.head->y};
    for (Object *shot = ship_shots.head, *next; shot; shot = next) {
        next = shot->next;
        shot->life -= 1;
        if (shot->life == 10)
            shot->colour = COLOUR_DARK_CYAN;
        else if (shot->life == 5)
            shot->colour = COLOUR_DARK_BLUE;
        else if (shot->life == 0)
            end_object(&ship_shots, shot);
        move_and_draw(shot);
        if (shot->x < shot_box.min_x)
            shot_box.min_x = shot->x;
        else if (shot->x > shot_box.max_x)
            shot_box.max_x = shot->x;
        if (shot->y < shot_box.min_y)
            shot_box.min_y = shot->y;
        else if (shot->y > shot_box.max_y)
            shot_box.max_y = shot->y;
    }
}

// Ages the letters: dimmed for their last three frames, gone at 0.
void update_letters() {
    for (Object *letter = letters.head, *next; letter; letter = next) {
        next = letter->next;
        letter->life -= 1;
        if (letter->life == 0)
            end_object(&letters, letter);
        else if (letter->life == 3)
            letter->colour -= 1; // each bright colour sits right after its darker shade
        move_and_draw(letter);
    }
}

// Erases and ends every object of a hostile list.
void clear_hostile_list(ObjectList *list) {
    while (Object *obj = list->head) {
        obj->life = 0;
        move_and_draw(obj);
        end_object(list, obj);
    }
}

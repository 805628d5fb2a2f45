// Explosions: a ring of six sparks marks a hit, a shattered outline marks a
// destruction.

#include "world/explode.h"

#include "gfx/screen.h"
#include "world/motion.h"
#include "world/objects.h"
#include "world/random.h"
#include "world/trig.h"

// Throws six yellow sparks out of obj, fewer if the pool runs dry.
void make_sparks(const Object *obj) {
    for (int i = 0; i < 6; i++) {
        Object *s = take_object();
        if (!s) return;
        s->x           = obj->x;
        s->y           = obj->y;
        s->dx          = obj->dx;
        s->dy          = obj->dy;
        s->angle       = obj->angle + (i * 256) / 6;
        s->spin        = 0;
        s->life        = rnd(8) + 10;
        s->colour      = COLOUR_YELLOW;
        s->shape[0]    = ShapePoint{0, 0};
        s->point_count = 1;
        s->dx += polar_x(50 - s->life, s->angle);
        s->dy += polar_y(50 - s->life, s->angle);
        list_push_front(&sparks, s);
    }
}

// Breaks obj's outline into segments, about half of which tumble away as
// debris, then adds sparks. A pool that runs dry ends the burst at once,
// without the sparks.
void shatter(Object *obj) {
    const int n = obj->point_count;
    move_and_draw(obj);
    for (int i = 0; i < n; i++) {
        if (rnd(2) != 0) continue;
        Object *d = take_object();
        if (!d) return;
        d->x     = obj->x;
        d->y     = obj->y;
        d->dx    = obj->dx;
        d->dy    = obj->dy;
        d->angle = obj->angle + (i * 256) / n;
        d->angle += rnd(32);
        d->spin        = rnd(31) - 15;
        d->life        = rnd(16) + 25;
        d->colour      = obj->colour;
        d->point_count = 2;
        d->shape[0]    = obj->shape[i];
        d->shape[1]    = obj->shape[i == n - 1 ? 0 : i + 1];
        d->dx += polar_x(60 - d->life, d->angle);
        d->dy += polar_y(60 - d->life, d->angle);
        list_push_front(&sparks, d);
    }
    make_sparks(obj);
}

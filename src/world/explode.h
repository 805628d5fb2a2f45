// Explosions: rings of sparks and outlines shattered into tumbling debris.
#pragma once

struct Object;

void make_sparks(const Object *obj);
void shatter(Object *obj);

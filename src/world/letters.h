// Text in the playfield, one line-drawn letter object per character.
#pragma once

#include <cstdint>

struct Object;

Object *make_letter(int ch, std::int32_t size);
void write_text(const char *text, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                int colour, std::int32_t size);
void write_text_spread(const char *text, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                       int colour, std::int32_t size);

// An announcement below the ship (a bonus collected, an extra life).
void announce(const char *text);
// Starts a centre-screen message of that kind (MessageKind) for
// MESSAGE_FRAMES frames; refused while one runs. Play code calls it when a
// round ends; the game flow, counting the message down, decides what comes
// after it.
void show_message(int kind);

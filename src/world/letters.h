// Text in the playfield, one line-drawn letter object per character.
#pragma once

#include <cstdint>

struct Object;

Object *make_letter(int ch, std::int32_t size);
void write_text(const char *text, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                int colour, std::int32_t size);
void write_text_spread(const char *text, std::int32_t x, std::int32_t y, std::int32_t dx, std::int32_t dy,
                       int colour, std::int32_t size);

// The status-panel glyphs and the window icon, loaded once at start-up.
#pragma once

struct SDL_Surface;

enum BitmapId {
    BMP_NUM0   = 0, // digits 0 to 9 are ids 0 to 9
    BMP_BLANK  = 10,
    BMP_BOMB   = 11,
    BMP_LEVEL  = 12,
    BMP_LIFE   = 13,
    BMP_PLUS   = 14,
    BMP_SCORE  = 15,
    BMP_SHIELD = 16,
    BMP_ICON   = 17,
};

constexpr int BMP_COUNT = 18;

// The largest side of a bitmap: what window managers take as an icon (the
// glyphs show 16x16 of theirs); larger files are refused before decoding.
constexpr int BITMAP_SIDE_MAX = 256;

extern const char *const bitmap_files[BMP_COUNT];
extern SDL_Surface *bitmaps[BMP_COUNT];

int load_bitmap(int id);
void load_bitmaps();
void prepare_blits();
void free_bitmaps();

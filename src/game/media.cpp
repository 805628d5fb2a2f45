// Start-up and shutdown of the media side: the platform with the joystick,
// the window and its surface, colours, bitmaps, layout, caption, icon and
// icon title.

#include "game/media.h"

#include <cstdio>
#include <cstdlib>

#include "game/options.h"
#include "game/version.h"
#include "gfx/dirty.h"
#include "gfx/images.h"
#include "gfx/layout.h"
#include "gfx/playfield.h"
#include "gfx/raster.h"
#include "gfx/screen.h"
#include "platform/platform.h"

void start_media(const int table[16][3]) {
    const PlatformSettings settings = {
        options.fullscreen,     options.list_joysticks, options.joystick_index,      options.fire_button,
        options.shields_button, options.bomb_button,    options.joystick_index_given};
    if (platform_start(&settings)) exit_after_output(0);

    if (options.geometry_width != 0) reset_layout(options.geometry_width, options.geometry_height);
    if (!use_window_pixels(platform_open_window(layout.window_width, layout.window_height)) ||
        !choose_pixel_format(screen_bytes_per_pixel())) {
        std::fprintf(stderr, "Unknown video bytes-per-pixel!\n");
        std::exit(1);
    }

    setup_colours(table);
    load_bitmaps();
    // Full screen opens at the screen's own size, whatever size was asked.
    reset_layout(screen_width(), screen_height());
    layout_playfield();
    present_frame();
    platform_set_caption(GAME_CAPTION, GAME_NAME, window_pixels_of(bitmaps[BMP_ICON]));
}

void stop_media() {
    free_bitmaps();
    release_colours();
    platform_stop();
}

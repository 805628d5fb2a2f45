// Start-up and shutdown of the media side: the platform, the pads listed
// and the chosen one opened, the window and its surface, colours, bitmaps,
// layout, caption, icon and icon title.

#include "game/media.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

#include "game/options.h"
#include "game/version.h"
#include "gfx/dirty.h"
#include "gfx/images.h"
#include "gfx/layout.h"
#include "gfx/playfield.h"
#include "gfx/raster.h"
#include "gfx/screen.h"
#include "platform/platform.h"

// Lists the pads attached and opens the chosen one; the buttons chosen must
// be buttons of the pad opened. With -l, ends the program after the list.
static void open_chosen_pad() {
    const int count = platform_pad_count();
    if (count > 0 || options.list_joysticks) std::printf("There are %d joysticks attached\n", count);
    bool opened = false;
    for (int i = 0; i < count; i++) {
        const char *name = platform_pad_name(i);
        std::printf("Joystick %d = %s", i, name ? name : "Unknown Joystick");
        if (!options.list_joysticks && i == options.joystick_index) {
            opened = platform_open_pad(i) != 0;
            std::printf(opened ? " (opened)\n" : " (failed to open)\n");
        } else {
            std::printf("\n");
        }
    }
    if (options.list_joysticks) exit_after_output(0);
    if (!opened) return;

    // A pad without buttons fails for every button chosen.
    const int range = platform_pad_button_range();
    for (const std::int32_t button : {options.fire_button, options.shields_button, options.bomb_button}) {
        if (button < 0 || button >= range) {
            std::fprintf(stderr, "Selected joystick button out of range (0-%d)\n", range - 1);
            std::exit(1);
        }
    }
}

void start_media(const int table[16][3]) {
    PlatformSettings settings;
    settings.fullscreen           = options.fullscreen;
    settings.joystick_index       = options.joystick_index;
    settings.joystick_index_given = options.joystick_index_given;
    platform_start(&settings);
    open_chosen_pad();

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

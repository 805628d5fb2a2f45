// The SDL2 back end of the platform: SDL and the pad (a game controller
// where SDL knows its layout, else a plain joystick), the window and the
// pixels of its own surface, presenting rectangles of it, the events with the
// raw inputs (the game's keys, the pad's buttons and stick, pads plugged in
// and out), and the clock.

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/datafile.h"
#include "platform/desktop_coalesce.h"
#include "platform/platform.h"
#include "platform/sdl2.h"

// The game's pad button ids are SDL's game controller button ids.
constexpr bool same_button(PadButton ours, SDL_GameControllerButton sdl) {
    return static_cast<int>(ours) == static_cast<int>(sdl);
}
static_assert(same_button(PAD_BUTTON_A, SDL_CONTROLLER_BUTTON_A) &&
              same_button(PAD_BUTTON_BACK, SDL_CONTROLLER_BUTTON_BACK) &&
              same_button(PAD_BUTTON_LEFT_SHOULDER, SDL_CONTROLLER_BUTTON_LEFTSHOULDER) &&
              same_button(PAD_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_UP) &&
              same_button(PAD_DPAD_RIGHT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) &&
              same_button(PAD_BUTTON_TOUCHPAD, SDL_CONTROLLER_BUTTON_TOUCHPAD) &&
              same_button(PAD_BUTTON_COUNT, SDL_CONTROLLER_BUTTON_MAX));

SDL_Window *window             = nullptr;
SDL_Joystick *joystick         = nullptr;
SDL_GameController *controller = nullptr;
int joystick_button_count      = 0;
Uint32 video_flags             = SDL_WINDOW_RESIZABLE;

// The open pad's instance: only its events count.
static SDL_JoystickID pad_instance = -1;

static SDL_Surface *window_surface = nullptr;
int present_calls                  = 0;
PlatformSettings platform_settings = {0, 0, 0, 0, 1, 2, 0};

// Set while a pump is under way: between the first platform_next_event of a
// frame's event handling and the one that finds no more events.
static bool pumping = false;

// The window was minimised and has not come back yet.
static bool minimised = false;
// A minimise asked for that the window manager has not carried out yet, and
// the tick by which it must have: one that never happens (no window manager
// to do it) is reported as the window shown again.
static bool minimise_pending     = false;
static std::uint32_t minimise_by = 0;

// The keys the game knows, by symbol on the player's keyboard layout, and
// the game's code for each.
struct KnownKey {
    SDL_Keycode symbol;
    int input;
};

// clang-format off
constexpr KnownKey key_codes[] = {
    {SDLK_LEFT,   INPUT_KEY_LEFT  }, {SDLK_RIGHT,     INPUT_KEY_RIGHT    }, {SDLK_UP,     INPUT_KEY_UP    },
    {SDLK_DOWN,   INPUT_KEY_DOWN  }, {SDLK_SPACE,     INPUT_KEY_SPACE    }, {SDLK_TAB,    INPUT_KEY_TAB   },
    {SDLK_s,      INPUT_KEY_S     }, {SDLK_ESCAPE,    INPUT_KEY_ESCAPE   }, {SDLK_q,      INPUT_KEY_Q     },
    {SDLK_PAUSE,  INPUT_KEY_PAUSE }, {SDLK_F1,        INPUT_KEY_F1       }, {SDLK_RETURN, INPUT_KEY_RETURN},
    {SDLK_BACKSPACE, INPUT_KEY_BACKSPACE}, {SDLK_z,   INPUT_KEY_Z        }, {SDLK_g,      INPUT_KEY_G     },
};
// clang-format on

// The game's code of a key, or -1 for a key it does not know.
static int key_input(SDL_Keycode symbol) {
    for (const KnownKey &k : key_codes)
        if (k.symbol == symbol) return k.input;
    return -1;
}

// Where each of the game's keys went down, so that its release is known by
// the same key even when the layout changed while it was held.
static SDL_Scancode pressed_at[INPUT_KEY_COUNT];

// Set once the display is gone or broken: SDL's shutdown would wait on it
// for ever, or call into Xlib from inside its error handler, which aborts.
static bool display_lost = false;

void platform_quit() {
    if (!display_lost) SDL_Quit();
}

// Xlib's own handler of a broken connection, which says what broke.
static int (*xlib_io_error_handler)(Display *) = nullptr;

// The display connection broke (the server went, or a window manager killed
// the connection). Xlib says so itself, then the process ends with status 1;
// the exit hook leaves the dead connection alone.
static int display_connection_lost(Display *display) {
    display_lost = true;
    if (xlib_io_error_handler) xlib_io_error_handler(display);
    std::exit(1);
}

// An X request failed where SDL expected none: the window was destroyed by
// another client, or the display cannot do what the game asks. As Xlib's
// own handler does, this ends the game, with one line saying why.
static int display_request_failed(Display *display, XErrorEvent *error) {
    display_lost = true;
    char text[160];
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "Lost the window: %s\n", text);
    std::exit(1);
}

// Under X, a lost or broken display ends the game with status 1 at once.
static void handle_display_loss() {
    const char *driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    xlib_io_error_handler = XSetIOErrorHandler(display_connection_lost);
    XSetErrorHandler(display_request_failed);
}

// The player's own pad layouts, in SDL's text format, for pads SDL does not
// know: looked for as the data files are. Layouts SDL_GAMECONTROLLERCONFIG
// gives win over the file's.
constexpr char PAD_MAPPINGS_FILE[] = "gamecontrollerdb.txt";
// The largest mapping file read (the collected mappings of many pads fit in a
// few hundred kilobytes).
constexpr std::size_t PAD_MAPPINGS_FILE_MAX = 1u << 24;

// Adds the layouts of one mapping file; lines SDL cannot read are passed
// over, and a file without one usable line counts as none.
static void *load_pad_mappings(const std::uint8_t *bytes, std::size_t size, void *) {
    static int loaded;
    SDL_RWops *source = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    return source && SDL_GameControllerAddMappingsFromRW(source, 1) > 0 ? &loaded : nullptr;
}

// Opens the pad at a device index: as a game controller when SDL has a
// layout for it, so that its buttons come by their place on the standard
// layout, else as a plain joystick. Returns whether it opened. The button
// ids of a mapped pad range over all of SDL's controller buttons.
static bool open_pad(int index) {
    if (SDL_IsGameController(index)) {
        controller            = SDL_GameControllerOpen(index);
        joystick              = controller ? SDL_GameControllerGetJoystick(controller) : nullptr;
        joystick_button_count = SDL_CONTROLLER_BUTTON_MAX;
    } else {
        joystick              = SDL_JoystickOpen(index);
        joystick_button_count = joystick ? SDL_JoystickNumButtons(joystick) : 0;
    }
    if (!joystick) {
        controller            = nullptr;
        joystick_button_count = 0;
        return false;
    }
    pad_instance = SDL_JoystickInstanceID(joystick);
    return true;
}

static void close_pad() {
    if (controller)
        SDL_GameControllerClose(controller);
    else if (joystick)
        SDL_JoystickClose(joystick);
    controller            = nullptr;
    joystick              = nullptr;
    joystick_button_count = 0;
    pad_instance          = -1;
}

// Lists the joysticks and opens the chosen one; with -l, ends the program
// after the list.
static void open_joystick() {
    open_data_file(PAD_MAPPINGS_FILE, PAD_MAPPINGS_FILE_MAX, load_pad_mappings, nullptr);
    const int count = SDL_NumJoysticks();
    if (count > 0 || platform_settings.list_joysticks)
        std::printf("There are %d joysticks attached\n", count);
    for (int i = 0; i < count; i++) {
        const char *name = SDL_JoystickNameForIndex(i);
        std::printf("Joystick %d = %s", i, name ? name : "Unknown Joystick");
        if (!platform_settings.list_joysticks && i == platform_settings.joystick_index) {
            std::printf(open_pad(i) ? " (opened)\n" : " (failed to open)\n");
        } else {
            std::printf("\n");
        }
    }
    // Start-up has decided about every pad there is; only pads plugged in
    // from now on are news.
    SDL_FlushEvent(SDL_JOYDEVICEADDED);

    if (joystick) {
        const int buttons[3] = {platform_settings.fire_button, platform_settings.shields_button,
                                platform_settings.bomb_button};
        for (int b : buttons) {
            if (b < 0 || b >= joystick_button_count) {
                std::fprintf(stderr, "Selected joystick button out of range (0-%d)\n",
                             joystick_button_count - 1);
                std::exit(1);
            }
        }
    }
}

// The game draws every pixel itself and presents rectangles of the window's
// own surface, so SDL is asked to keep that surface in the display's own
// memory (X shared memory) instead of behind a GPU renderer, which without a
// GPU would redraw the whole window for every frame. A choice the player
// made through SDL's own settings is kept.
static void prefer_plain_framebuffer() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// SDL starts on an invisible driver (offscreen, dummy) when no display can
// be reached. Unless the player chose that driver, there is no one to see
// the game: that is a failure, not a run. An empty choice, which SDL takes
// for none, is none here too.
static void require_display() {
    const char *chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && chosen[0] != '\0') return;
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        std::fprintf(stderr, "Couldn't initialize SDL: no display available\n");
        std::exit(1);
    }
}

int platform_start(const PlatformSettings *chosen) {
    platform_settings = *chosen;
    video_flags       = platform_settings.fullscreen ? SDL_WINDOW_RESIZABLE | SDL_WINDOW_FULLSCREEN_DESKTOP
                                                     : SDL_WINDOW_RESIZABLE;

    prefer_plain_framebuffer();
    // The audio side starts with the sound (init_sound): with sound off, SDL's
    // watcher thread for audio devices would cost more than a frame's drawing.
    // The game controller side brings the joysticks with it.
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) < 0) {
        std::fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
        std::exit(1);
    }
    std::atexit(platform_quit);
    require_display();
    handle_display_loss();
    if (platform_settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);

    open_joystick();
    return platform_settings.list_joysticks != 0;
}

void platform_stop() {
    close_pad();
}

[[noreturn]] static void window_failed(int w, int h) {
    std::fprintf(stderr, "Couldn't set %dx%d video mode: %s\n", w, h, SDL_GetError());
    std::exit(1);
}

// The largest window side: the presented rectangles hold 16-bit window
// coordinates.
constexpr int WINDOW_SIDE_MAX = INT16_MAX;

// Whether SDL can make the window's surface at w by h: both sides within the
// window coordinates, and all of its bytes countable in an int, as SDL
// counts them (beyond that it fails, or overflows, making the surface).
static bool surface_fits(int w, int h) {
    if (w <= 0 || h <= 0) return true; // SDL refuses these itself
    if (w > WINDOW_SIDE_MAX || h > WINDOW_SIDE_MAX) {
        SDL_SetError("a side of more than %d pixels does not fit the window coordinates", WINDOW_SIDE_MAX);
        return false;
    }
    const int bytes = SDL_BYTESPERPIXEL(SDL_GetWindowPixelFormat(window));
    const std::int64_t pitch =
        (static_cast<std::int64_t>(w) * (bytes > 0 ? bytes : 4) + 3) & ~std::int64_t{3};
    if (pitch * h > INT32_MAX) {
        SDL_SetError("a surface of %dx%d pixels holds more bytes than SDL can count", w, h);
        return false;
    }
    return true;
}

// The size of the window's latest surface: a resize to a size whose surface
// cannot be made goes back to it.
static int surface_width  = 0;
static int surface_height = 0;

// The window's surface at the size the window has now, or nullptr.
static SDL_Surface *surface_at_window_size(int *w, int *h) {
    SDL_GetWindowSize(window, w, h);
    return surface_fits(*w, *h) ? SDL_GetWindowSurface(window) : nullptr;
}

// Takes the window's surface, in the window's own format and at its size
// now, and blacks it out: the layout draws onto it as onto a blank one, and
// under X its pixels come from shared memory as it was left. After a resize
// to a size whose surface cannot be made, the window goes back to the size
// of its latest surface and the game goes on there. Ends the program when
// there is no surface at all.
static SDL_Surface *take_window_surface(bool resized) {
    int w = 0, h = 0;
    window_surface = surface_at_window_size(&w, &h);
    if (!window_surface && resized && surface_width > 0 && (w != surface_width || h != surface_height)) {
        SDL_SetWindowSize(window, surface_width, surface_height);
        window_surface = surface_at_window_size(&w, &h);
    }
    if (!window_surface) window_failed(w, h);
    surface_width  = window_surface->w;
    surface_height = window_surface->h;
    SDL_FillRect(window_surface, nullptr, SDL_MapRGB(window_surface->format, 0, 0, 0));
    return window_surface;
}

// The pixels of a surface and their layout, as the game takes them.
static WindowPixels pixels_of(SDL_Surface *surface) {
    const SDL_PixelFormat *f = surface->format;
    WindowPixels w{};
    w.pixels          = static_cast<std::uint8_t *>(surface->pixels);
    w.pitch           = surface->pitch;
    w.width           = surface->w;
    w.height          = surface->h;
    w.bits_per_pixel  = f->BitsPerPixel;
    w.bytes_per_pixel = f->BytesPerPixel;
    w.red_mask        = f->Rmask;
    w.green_mask      = f->Gmask;
    w.blue_mask       = f->Bmask;
    w.alpha_mask      = f->Amask;
    if (f->palette) {
        w.colour_count = f->palette->ncolors < 256 ? f->palette->ncolors : 256;
        for (int i = 0; i < w.colour_count; i++) {
            const SDL_Color &c = f->palette->colors[i];
            w.palette[i]       = PlatformColour{c.r, c.g, c.b, c.a};
        }
    }
    return w;
}

// The open window (a test opens more than once) is given the size asked for.
WindowPixels platform_open_window(int w, int h) {
    if (!window) {
        window = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, video_flags);
        if (!window) window_failed(w, h);
    } else {
        SDL_SetWindowSize(window, w, h);
    }
    return pixels_of(take_window_surface(false));
}

// The window already has its new size; its old surface is gone with it.
WindowPixels platform_resize_window(int, int) {
    return pixels_of(take_window_surface(true));
}

void platform_set_palette(const PlatformColour *colours, int first, int count) {
    if (!window_surface || !window_surface->format->palette) return;
    SDL_Color entries[256];
    if (count > 256) count = 256;
    for (int i = 0; i < count; i++)
        entries[i] = SDL_Color{colours[i].r, colours[i].g, colours[i].b, colours[i].a};
    SDL_SetPaletteColors(window_surface->format->palette, entries, first, count);
}

void platform_lock_window() {
    if (window_surface && SDL_MUSTLOCK(window_surface)) SDL_LockSurface(window_surface);
}

void platform_unlock_window() {
    if (window_surface && SDL_MUSTLOCK(window_surface)) SDL_UnlockSurface(window_surface);
}

// The icon title, which SDL has no call for, set on the X window as both
// the older and the newer window managers read it.
static void set_icon_title(const char *title) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display *display = info.info.x11.display;
    const Window xw  = info.info.x11.window;
    char *names[]    = {const_cast<char *>(title)};
    XTextProperty text;
    if (XStringListToTextProperty(names, 1, &text)) {
        XSetWMIconName(display, xw, &text);
        XFree(text.value);
    }
    const Atom net_icon_name = XInternAtom(display, "_NET_WM_ICON_NAME", False);
    const Atom utf8          = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, xw, net_icon_name, utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(title), static_cast<int>(std::strlen(title)));
    XFlush(display);
}

// The icon handed over as a surface over the game's own pixels (SDL copies
// what it needs of them).
void platform_set_caption(const char *caption, const char *icon_title, const WindowPixels &icon) {
    if (!window) return;
    SDL_SetWindowTitle(window, caption);
    SDL_Surface *surface =
        SDL_CreateRGBSurfaceFrom(icon.pixels, icon.width, icon.height, icon.bits_per_pixel, icon.pitch,
                                 icon.red_mask, icon.green_mask, icon.blue_mask, icon.alpha_mask);
    if (surface) {
        if (surface->format->palette) {
            SDL_Color entries[256];
            for (int i = 0; i < icon.colour_count; i++)
                entries[i] =
                    SDL_Color{icon.palette[i].r, icon.palette[i].g, icon.palette[i].b, icon.palette[i].a};
            SDL_SetPaletteColors(surface->format->palette, entries, 0, icon.colour_count);
        }
        SDL_SetWindowIcon(window, surface);
        SDL_FreeSurface(surface);
    }
    set_icon_title(icon_title);
}

int window_is_fullscreen() {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

int input_grabbed() {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MOUSE_GRABBED) != 0;
}

// Between a window and full screen at the screen's own size (the resize
// that follows lays the picture out anew, sharp and square), and back to the
// window's size. Full screen hides the cursor and grabs the input; coming
// back to a window undoes both. A failed switch undoes nothing.
void platform_toggle_fullscreen() {
    if (!window) return;
    const bool full = window_is_fullscreen();
    if (!full) {
        SDL_ShowCursor(SDL_DISABLE);
        SDL_SetWindowGrab(window, SDL_TRUE);
    }
    if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 && full) {
        SDL_ShowCursor(SDL_ENABLE);
        SDL_SetWindowGrab(window, SDL_FALSE);
    }
}

// A window keeps its place and gets back the cursor and the input.
void platform_toggle_fullscreen_twice() {
    if (!window || window_is_fullscreen()) return;
    SDL_ShowCursor(SDL_ENABLE);
    SDL_SetWindowGrab(window, SDL_FALSE);
}

// In a window, grabs or releases the input; the cursor hides while grabbed.
// (SDL holds the grab asked for and applies it whenever the window has the
// focus.)
void platform_toggle_grab() {
    if (!window || window_is_fullscreen()) return;
    const bool on = !input_grabbed();
    SDL_SetWindowGrab(window, on ? SDL_TRUE : SDL_FALSE);
    if ((input_grabbed() != 0) == on) SDL_ShowCursor(on ? SDL_DISABLE : SDL_ENABLE);
}

// Asks the window manager to minimise the window. It reports the result
// later, as a window event; without one within MINIMISE_WAIT_MS the window
// counts as shown again.
int platform_iconify() {
    if (!window) return 0;
    minimise_pending = true;
    minimise_by      = SDL_GetTicks() + MINIMISE_WAIT_MS;
    SDL_MinimizeWindow(window);
    return 1;
}

// The window shows the pause in the game's frozen picture alone.
void platform_game_paused(int) {}

// The columns of 64 bytes of the surface's rows (of 192 for 3-byte pixels):
// the X server copies a row fastest in whole aligned blocks of 64 bytes, and
// a row that starts or ends inside one costs it its ragged ends piece by
// piece, more than the few pixels more that whole blocks copy.
static int column_step_of(const SDL_Surface *surface) {
    const int bytes = surface->format->BytesPerPixel;
    return bytes == 2 ? 32 : bytes == 4 ? 16 : 64;
}

// Presenting needs the window; before it opens (a test's own surface) there
// is nothing to show. The rectangles go to the display gathered into fewer
// boxes (desktop_coalesce.h).
void platform_present_rects(const ScreenRect *rects, int count) {
    static CopyBox boxes[PRESENT_RECTS_MAX];
    static SDL_Rect sdl_rects[PRESENT_RECTS_MAX];
    if (!window || !window_surface || count <= 0) return;
    const int n = coalesce_rects(rects, count, window_surface->w, window_surface->h,
                                 column_step_of(window_surface), boxes);
    for (int i = 0; i < n; i++)
        sdl_rects[i] = SDL_Rect{boxes[i].left, boxes[i].top, boxes[i].right - boxes[i].left,
                                boxes[i].bottom - boxes[i].top};
    SDL_UpdateWindowSurfaceRects(window, sdl_rects, n);
    present_calls++;
}

void platform_present_all() {
    if (!window) return;
    SDL_UpdateWindowSurface(window);
    present_calls++;
}

// A key of the game's pressed or released; other keys, and a key's repeats,
// are none. Alt stands for either Alt or either Super key.
static bool key_event(const SDL_KeyboardEvent &key, PlatformEvent *event) {
    if (key.repeat) return false;
    const bool down = key.type == SDL_KEYDOWN;
    int input       = key_input(key.keysym.sym);
    if (!down) {
        // Released by the key that pressed it, whatever the layout says now.
        for (int i = 0; i < INPUT_KEY_COUNT; i++)
            if (pressed_at[i] == key.keysym.scancode && pressed_at[i] != SDL_SCANCODE_UNKNOWN) input = i;
    }
    if (input < 0) return false;
    pressed_at[input] = down ? key.keysym.scancode : SDL_SCANCODE_UNKNOWN;
    event->kind       = EVENT_KEY;
    event->code       = input;
    event->value      = down ? 1 : 0;
    event->mods = ((key.keysym.mod & (KMOD_LALT | KMOD_RALT | KMOD_LGUI | KMOD_RGUI)) ? KEY_MOD_ALT : 0) |
                  ((key.keysym.mod & (KMOD_LCTRL | KMOD_RCTRL)) ? KEY_MOD_CTRL : 0);
    return true;
}

// Minimising hides the window; coming back from it shows it again. A restore
// that did not follow a minimise, and focus alone, are no events.
static bool window_event(const SDL_WindowEvent &e, PlatformEvent *event) {
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        event->kind   = EVENT_RESIZE;
        event->width  = e.data1;
        event->height = e.data2;
        return true;
    case SDL_WINDOWEVENT_EXPOSED:
        event->kind = EVENT_EXPOSED;
        return true;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimised        = true;
        minimise_pending = false;
        event->kind      = EVENT_ACTIVE;
        event->value     = 0;
        return true;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
        if (!minimised) return false;
        minimised    = false;
        event->kind  = EVENT_ACTIVE;
        event->value = 1;
        return true;
    default:
        return false;
    }
}

// The end of a pump: a minimise that did not come in time counts as the
// window shown again.
static bool end_of_pump(PlatformEvent *event) {
    if (minimise_pending && static_cast<std::int32_t>(SDL_GetTicks() - minimise_by) >= 0) {
        minimise_pending = false;
        if (!minimised) {
            *event       = PlatformEvent{};
            event->kind  = EVENT_ACTIVE;
            event->value = 1;
            return true;
        }
    }
    pumping = false;
    return false;
}

// A pad plugged in at a device index is opened when none is open, unless
// the player chose another index; nothing is printed.
static void pad_plugged_in(int index) {
    if (joystick) return;
    if (platform_settings.joystick_index_given && index != platform_settings.joystick_index) return;
    open_pad(index);
}

// The open pad's events: a mapped pad's by its controller's buttons and left
// stick, an unmapped joystick's by its own buttons and axes 0 and 1. Events
// of any other joystick, and a mapped pad's raw joystick events, are none,
// so that nothing counts twice.
static bool pad_event(const SDL_Event &e, PlatformEvent *event) {
    switch (e.type) {
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (!controller || e.cbutton.which != pad_instance) return false;
        event->kind  = EVENT_PAD_BUTTON;
        event->code  = e.cbutton.button;
        event->value = e.type == SDL_CONTROLLERBUTTONDOWN;
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (!controller || e.caxis.which != pad_instance) return false;
        if (e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
            return false;
        event->kind  = EVENT_PAD_AXIS;
        event->code  = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ? PAD_STICK_X : PAD_STICK_Y;
        event->value = e.caxis.value;
        return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        if (!joystick || controller || e.jbutton.which != pad_instance) return false;
        event->kind  = EVENT_JOY_BUTTON;
        event->code  = e.jbutton.button;
        event->value = e.type == SDL_JOYBUTTONDOWN;
        return true;
    case SDL_JOYAXISMOTION:
        if (!joystick || controller || e.jaxis.which != pad_instance) return false;
        if (e.jaxis.axis != PAD_STICK_X && e.jaxis.axis != PAD_STICK_Y) return false;
        event->kind  = EVENT_PAD_AXIS;
        event->code  = e.jaxis.axis;
        event->value = e.jaxis.value;
        return true;
    case SDL_JOYDEVICEADDED:
        pad_plugged_in(e.jdevice.which);
        return false;
    case SDL_JOYDEVICEREMOVED:
        if (!joystick || e.jdevice.which != pad_instance) return false;
        close_pad();
        event->kind = EVENT_PAD_GONE;
        return true;
    default:
        return false;
    }
}

// Takes SDL's events in order: the window's, the game's keys and the pad's.
// The system's queue is filled once a pump, then drained.
int platform_next_event(PlatformEvent *event) {
    if (!pumping) {
        pumping = true;
        SDL_PumpEvents();
    }
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        *event = PlatformEvent{};
        switch (e.type) {
        case SDL_WINDOWEVENT:
            if (window_event(e.window, event)) return 1;
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (key_event(e.key, event)) return 1;
            break;
        case SDL_QUIT:
            event->kind = EVENT_CLOSE;
            return 1;
        default:
            if (pad_event(e, event)) return 1;
            break;
        }
    }
    return end_of_pump(event) ? 1 : 0;
}

std::uint32_t platform_ticks() {
    return SDL_GetTicks();
}

// CLOCK_MONOTONIC: the clock that clock_nanosleep sleeps against.
static std::uint32_t microseconds_of(const timespec &t) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(t.tv_sec) * 1000000u +
                                      static_cast<std::uint64_t>(t.tv_nsec) / 1000u);
}

std::uint32_t platform_clock_us() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return microseconds_of(now);
}

// Sleeps to the deadline as a moment of the clock, not for a count of
// milliseconds, so that neither the rounding of a wait to whole milliseconds
// nor the time between the reading and the sleep moves the frame's start.
void platform_sleep_until(std::uint32_t deadline) {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const std::int32_t wait = static_cast<std::int32_t>(deadline - microseconds_of(until));
    if (wait <= 0) return;
    until.tv_sec += wait / 1000000;
    until.tv_nsec += static_cast<long>(wait % 1000000) * 1000;
    if (until.tv_nsec >= 1000000000) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

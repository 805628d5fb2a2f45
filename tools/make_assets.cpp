// make_assets <output dir>: writes the game's data files (bmp/, sounds/),
// the desktop icons (icons/, laid out as the icon theme they install into)
// and the page's icons (mirovast-192.png, -512.png and -maskable-512.png at
// the top, beside the page a browser build puts there) below the output
// directory.
#include "assets.h"

#include <cstdio>
#include <filesystem>

namespace {

// The desktop icons' sizes in pixels: the window icon's drawing, larger.
constexpr int DESKTOP_ICON_SIZES[] = {48, 64, 128, 256};
// The page's icons: the sizes an installable page's manifest names, and
// the size of its maskable icon.
constexpr int PAGE_ICON_SIZES[]  = {192, 512};
constexpr int PAGE_MASKABLE_SIZE = 512;

// Writes one file, creating its directory; prints the reason and returns 0 on failure.
int write_file(const std::filesystem::path &dir, const AssetFile &file) {
    std::filesystem::path path = dir / file.path;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        std::fprintf(stderr, "make_assets: cannot create %s: %s\n", path.parent_path().c_str(),
                     error.message().c_str());
        return 0;
    }
    std::FILE *out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::perror(path.c_str());
        return 0;
    }
    bool ok = std::fwrite(file.data.data(), 1, file.data.size(), out) == file.data.size();
    ok      = std::fclose(out) == 0 && ok;
    if (!ok) std::perror(path.c_str());
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_assets <output dir>\n");
        return 2;
    }
    std::vector<AssetFile> files = make_bitmaps();
    for (AssetFile &file : make_samples())
        files.push_back(std::move(file));
    for (int size : DESKTOP_ICON_SIZES) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        files.push_back({"icons/hicolor/" + folder + "/apps/mirovast.png", encode_png(draw_icon_rgba(size))});
    }
    for (int size : PAGE_ICON_SIZES)
        files.push_back({"mirovast-" + std::to_string(size) + ".png", encode_png(draw_icon_rgba(size))});
    files.push_back({"mirovast-maskable-" + std::to_string(PAGE_MASKABLE_SIZE) + ".png",
                     encode_png(draw_maskable_icon_rgba(PAGE_MASKABLE_SIZE))});
    const std::string svg = draw_icon_svg();
    files.push_back({"icons/hicolor/scalable/apps/mirovast.svg", Bytes(svg.begin(), svg.end())});

    for (const AssetFile &file : files)
        if (!write_file(argv[1], file)) return 1;
    return 0;
}

// art_tool pack SHEET.plist SHEET.png [--root DIR] FRAME.png... : packs the pictures into one sheet,
//   in rows by decreasing height, each in a 1-pixel border that repeats its own edge pixels, and
//   writes the frame file that names each frame by its file name ("dice1.png"), or by its path below
//   DIR ("cards/d1.png"). The border is what a filtering sampler reads just outside a frame: the
//   frame's own colours, never a neighbour's, so a frame drawn scaled (a nine-slice's edge piece
//   above all) shows no line of another picture or of the sheet's empty ground along its edge.
// art_tool jpeg IN.png OUT.jpg : writes a JPEG copy of a PNG (quality 92), on a white ground.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Frame {
    std::string name;
    SDL_Surface* surface = nullptr;
    int x = 0, y = 0;
};

int fail(const std::string& text) {
    std::fprintf(stderr, "art_tool: %s\n", text.c_str());
    return 1;
}

// Copies the frame's outermost rows and columns (and corners) into the border around it.
void extrudeEdges(SDL_Surface* sheet, const Frame& f) {
    auto* px = static_cast<unsigned char*>(sheet->pixels);
    auto at = [&](int x, int y) { return px + y * sheet->pitch + x * 4; };
    const int w = f.surface->w, h = f.surface->h;
    for (int y = -1; y <= h; ++y) {
        const int sy = std::clamp(y, 0, h - 1);
        for (int x = -1; x <= w; ++x) {
            if (y >= 0 && y < h && x >= 0 && x < w) continue;
            const int sx = std::clamp(x, 0, w - 1);
            std::copy_n(at(f.x + sx, f.y + sy), 4, at(f.x + x, f.y + y));
        }
    }
}

int pack(const std::string& sheetFile, const std::string& pngFile, std::vector<std::string> inputs) {
    std::string root;
    if (inputs.size() >= 2 && inputs[0] == "--root") {
        root = inputs[1];
        inputs.erase(inputs.begin(), inputs.begin() + 2);
    }
    std::vector<Frame> frames;
    for (const std::string& in : inputs) {
        SDL_Surface* s = IMG_Load(in.c_str());
        if (s == nullptr) return fail("cannot read " + in + ": " + IMG_GetError());
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        if (rgba == nullptr) return fail("cannot convert " + in);
        const std::filesystem::path path(in);
        frames.push_back(
                {root.empty() ? path.filename().string() : path.lexically_relative(root).generic_string(), rgba});
    }
    std::vector<Frame*> order;
    for (Frame& f : frames) order.push_back(&f);
    std::stable_sort(order.begin(), order.end(), [](Frame* a, Frame* b) { return a->surface->h > b->surface->h; });
    // Rows no wider than a square of the total area would be, at least as wide as the widest frame.
    long area = 0;
    int widest = 0;
    for (Frame* f : order) {
        area += static_cast<long>(f->surface->w + 2) * (f->surface->h + 2);
        widest = std::max(widest, f->surface->w + 2);
    }
    int width = 64;
    while (static_cast<long>(width) * width < area || width < widest) width *= 2;
    int x = 0, y = 0, rowHeight = 0;
    for (Frame* f : order) {
        if (x + f->surface->w + 2 > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        f->x = x + 1;
        f->y = y + 1;
        x += f->surface->w + 2;
        rowHeight = std::max(rowHeight, f->surface->h + 2);
    }
    const int height = y + rowHeight;
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, width, std::max(height, 1), 32, SDL_PIXELFORMAT_RGBA32);
    if (sheet == nullptr) return fail("cannot make the sheet");
    SDL_FillRect(sheet, nullptr, SDL_MapRGBA(sheet->format, 0, 0, 0, 0));
    for (Frame& f : frames) {
        SDL_SetSurfaceBlendMode(f.surface, SDL_BLENDMODE_NONE);
        SDL_Rect at{f.x, f.y, f.surface->w, f.surface->h};
        SDL_BlitSurface(f.surface, nullptr, sheet, &at);
        if (f.surface->w > 0 && f.surface->h > 0) extrudeEdges(sheet, f);
    }
    if (IMG_SavePNG(sheet, pngFile.c_str()) != 0) return fail("cannot write " + pngFile);
    std::ofstream out(sheetFile);
    out << "{\n  \"texture\": \"" << std::filesystem::path(pngFile).filename().string() << "\",\n  \"frames\": {";
    for (size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        out << (i == 0 ? "\n" : ",\n") << "    \"" << f.name << "\": {\"x\": " << f.x << ", \"y\": " << f.y
            << ", \"w\": " << f.surface->w << ", \"h\": " << f.surface->h << "}";
    }
    out << "\n  }\n}\n";
    for (Frame& f : frames) SDL_FreeSurface(f.surface);
    SDL_FreeSurface(sheet);
    return out ? 0 : fail("cannot write " + sheetFile);
}

int jpeg(const std::string& in, const std::string& out) {
    SDL_Surface* s = IMG_Load(in.c_str());
    if (s == nullptr) return fail("cannot read " + in + ": " + IMG_GetError());
    SDL_Surface* flat = SDL_CreateRGBSurfaceWithFormat(0, s->w, s->h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(flat, nullptr, SDL_MapRGBA(flat->format, 255, 255, 255, 255));
    SDL_BlitSurface(s, nullptr, flat, nullptr);
    const int rc = IMG_SaveJPG(flat, out.c_str(), 92);
    SDL_FreeSurface(flat);
    SDL_FreeSurface(s);
    return rc == 0 ? 0 : fail("cannot write " + out + ": " + IMG_GetError());
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 4 && args[0] == "pack") return pack(args[1], args[2], {args.begin() + 3, args.end()});
    if (args.size() == 3 && args[0] == "jpeg") return jpeg(args[1], args[2]);
    std::fprintf(stderr,
                 "usage: art_tool pack SHEET.plist SHEET.png FRAME.png...\n       art_tool jpeg IN.png OUT.jpg\n");
    return 2;
}

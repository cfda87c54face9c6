/*
 * Turns decoded PNGs into atlas pages. PackCommand loads every picture and sorts them by name,
 * then makes one page per round: it tries page sizes with TryPack, commits the positions for the
 * chosen size, copies the pixels with Blit and writes the PNG and its description. Pictures are
 * referred to by index into one vector, which must not be reordered once the rounds begin. Those
 * left without a page go on to the next round, and the list file is written after the last one.
 */
#include "tools/art/Pack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>

#include "tools/art/ArtCommon.h"

namespace ArtTool {
namespace {

constexpr int EXTRUDE = 1;  // edge pixels repeated outwards
constexpr int GAP = 1;      // clear pixels between neighbours

// w, h, x and y are in pixels and leave out the repeated border. rgba holds w * h * 4 bytes, row
// by row from the top. page stays -1 until the picture is placed, which is how PackCommand finds
// what is left over.
struct Picture {
    std::string name;
    std::string file;
    int w = 0, h = 0;
    double pivotX = 0.5, pivotY = 0.5;
    std::vector<unsigned char> rgba;
    int x = 0, y = 0;  // placed top-left of the picture itself
    int page = -1;
};

// Takes name and pivot from an optional PICTURE.png.json, the file RasterSvg writes beside its
// output. Without one, the name is the file's stem and the pivot its centre. A description that is
// present but malformed stops the build.
Picture LoadPicture(const std::string& file) {
    Picture p;
    p.file = file;
    p.name = Stem(file);
    int comp = 0;
    // The last argument makes the decoder return four channels whatever the file holds, so comp is
    // not needed afterwards.
    unsigned char* data = stbi_load(file.c_str(), &p.w, &p.h, &comp, 4);
    if (!data) throw Failure(file, std::string("cannot be decoded: ") + stbi_failure_reason());
    p.rgba.assign(data, data + size_t(p.w) * size_t(p.h) * 4);
    stbi_image_free(data);
    std::string metaText;
    if (ReadFile(file + ".json", metaText)) {
        // With exceptions switched off, a syntax error comes back as a discarded value and is
        // reported with the file's name.
        nlohmann::json meta = nlohmann::json::parse(metaText, nullptr, false);
        if (meta.is_discarded() || !meta.is_object()) throw Failure(file + ".json", "is not a JSON object");
        if (meta.contains("name") && meta["name"].is_string()) p.name = meta["name"].get<std::string>();
        if (meta.contains("pivot")) {
            const auto& pv = meta["pivot"];
            if (!pv.is_array() || pv.size() != 2 || !pv[0].is_number() || !pv[1].is_number())
                throw Failure(file + ".json", "\"pivot\" must be two numbers");
            p.pivotX = pv[0].get<double>();
            p.pivotY = pv[1].get<double>();
        }
    }
    return p;
}

// Packs the given pictures into a w x h page; returns the indices that fitted.
std::vector<size_t> TryPack(std::vector<Picture>& pics, const std::vector<size_t>& which, int w, int h,
                            bool commit) {
    std::vector<stbrp_rect> rects(which.size());
    for (size_t i = 0; i < which.size(); ++i) {
        // The id leads from a rectangle back to its place in which, and through that to the
        // picture.
        rects[i].id = int(i);
        // A picture 10 pixels wide takes 13: one repeated pixel on each side and one clear pixel
        // after it.
        rects[i].w = pics[which[i]].w + 2 * EXTRUDE + GAP;
        rects[i].h = pics[which[i]].h + 2 * EXTRUDE + GAP;
    }
    // stb_rect_pack wants at least as many nodes as the target is wide, and the target below is w
    // + GAP wide. With fewer it may round widths up and fit less.
    std::vector<stbrp_node> nodes(size_t(w) + 1);
    stbrp_context ctx;
    // The page's right and bottom edges need no gap.
    stbrp_init_target(&ctx, w + GAP, h + GAP, nodes.data(), int(nodes.size()));
    stbrp_setup_heuristic(&ctx, STBRP_HEURISTIC_Skyline_BL_sortHeight);
    stbrp_pack_rects(&ctx, rects.data(), int(rects.size()));
    std::vector<size_t> fitted;
    for (const auto& r : rects)
        if (r.was_packed) {
            fitted.push_back(which[size_t(r.id)]);
            // Trial runs leave the pictures alone, and only the final run for a page stores
            // positions. The offset skips the repeated border, so x and y point at the picture's
            // own first pixel.
            if (commit) {
                Picture& p = pics[which[size_t(r.id)]];
                p.x = r.x + EXTRUDE;
                p.y = r.y + EXTRUDE;
            }
        }
    return fitted;
}

void Blit(std::vector<unsigned char>& page, int pw, int ph, const Picture& p) {
    for (int y = -EXTRUDE; y < p.h + EXTRUDE; ++y)
        for (int x = -EXTRUDE; x < p.w + EXTRUDE; ++x) {
            int tx = p.x + x, ty = p.y + y;
            // Keeps the write inside the page, whose buffer must hold pw * ph * 4 bytes.
            if (tx < 0 || ty < 0 || tx >= pw || ty >= ph) continue;
            // Clamping makes the border: x = -1 reads column 0 and x = w reads column w - 1.
            // Corners repeat the corner pixel in the same way.
            int sx = std::clamp(x, 0, p.w - 1), sy = std::clamp(y, 0, p.h - 1);
            std::memcpy(&page[(size_t(ty) * size_t(pw) + size_t(tx)) * 4],
                        &p.rgba[(size_t(sy) * size_t(p.w) + size_t(sx)) * 4], 4);
        }
}

}  // namespace

int PackCommand(const std::vector<std::string>& rawArgs) {
    std::string name, outDir, listFile;
    int maxSize = 2048;
    std::vector<std::string> inputs;
    for (size_t i = 0; i < rawArgs.size(); ++i) {
        const std::string& a = rawArgs[i];
        // Moves i on past the value, so the loop does not take it for a picture afterwards.
        auto value = [&](const char* what) -> std::string {
            if (i + 1 >= rawArgs.size())
                throw Failure("zorvo-art pack", std::string(what) + " needs a value");
            return rawArgs[++i];
        };
        if (a == "--name")
            name = value("--name");
        else if (a == "--out-dir")
            outDir = value("--out-dir");
        else if (a == "--list")
            listFile = value("--list");
        else if (a == "--max")
            maxSize = std::atoi(value("--max").c_str());
        else
            inputs.push_back(a);
    }
    if (name.empty() || outDir.empty() || listFile.empty()) {
        std::fprintf(
            stderr,
            "usage: zorvo-art pack --name NAME --out-dir DIR --list LIST [--max N] PICTURE.png|@LIST...\n");
        return 2;
    }
    // Text that is not a number becomes 0 in atoi and is refused here too.
    if (maxSize < 16 || maxSize > 8192) throw Failure("zorvo-art pack", "--max must be from 16 to 8192");
    // Expanded after the options are read, so lines of a list file are always taken as pictures.
    inputs = ExpandArguments(inputs);

    std::vector<Picture> pics;
    std::set<std::string> names;
    for (const auto& file : inputs) {
        Picture p = LoadPicture(file);
        // Names must be unique over the whole atlas, not just within a page.
        if (!names.insert(p.name).second)
            throw Failure(file, "sprite name '" + p.name + "' is used twice in atlas " + name);
        // The gap is left out because the page edge needs none: with 2048 the longest allowed side
        // is 2046.
        if (p.w + 2 * EXTRUDE > maxSize || p.h + 2 * EXTRUDE > maxSize)
            throw Failure(file, "is " + std::to_string(p.w) + "x" + std::to_string(p.h) +
                                    " pixels: larger than an atlas page (" + std::to_string(maxSize) + ")");
        pics.push_back(std::move(p));
    }
    // A stable order, whatever order the build lists the files in.
    std::sort(pics.begin(), pics.end(), [](const Picture& a, const Picture& b) { return a.name < b.name; });

    MakeFolders(outDir);
    nlohmann::ordered_json list;
    list["atlas"] = name;
    list["pages"] = nlohmann::ordered_json::array();
    std::vector<size_t> remaining(pics.size());
    for (size_t i = 0; i < pics.size(); ++i) remaining[i] = i;
    int pageIndex = 0;
    do {
        // The smallest page (by area, then squarer first) that takes every remaining picture; when
        // none does, the largest page takes what fits and the rest goes on.
        long area = 0;
        for (size_t i : remaining)
            area += long(pics[i].w + 2 * EXTRUDE + GAP) * long(pics[i].h + 2 * EXTRUDE + GAP);
        std::vector<std::pair<int, int>> sizes;
        // Sides are powers of two and at most 2:1: for w = 64 the heights are 32, 64 and 128, as
        // far as the maximum allows.
        for (int w = 16; w <= maxSize; w <<= 1)
            for (int h = std::max(16, w / 2); h <= std::min(maxSize, w * 2); h <<= 1) sizes.push_back({w, h});
        std::sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
            long aa = long(a.first) * a.second, bb = long(b.first) * b.second;
            if (aa != bb) return aa < bb;
            return std::abs(a.first - a.second) < std::abs(b.first - b.second);
        });
        // Stays in force when no candidate takes everything that remains.
        int pw = maxSize, ph = maxSize;
        for (auto [w, h] : sizes) {
            if (long(w) * h < area) continue;
            if (TryPack(pics, remaining, w, h, false).size() == remaining.size()) {
                pw = w;
                ph = h;
                break;
            }
        }
        std::vector<size_t> placed = TryPack(pics, remaining, pw, ph, true);
        // Each round must place at least one picture, or the loop would not end. An empty input
        // also arrives here, because the loop body runs once before its condition is tested.
        if (placed.empty()) throw Failure(name, "pictures do not fit on an atlas page");
        std::string pageName = pageIndex == 0 ? name : name + "_" + std::to_string(pageIndex);
        // Starts fully transparent, which is what leaves the gaps between neighbours clear.
        std::vector<unsigned char> page(size_t(pw) * size_t(ph) * 4, 0);
        nlohmann::ordered_json desc;
        desc["texture"] = pageName + ".png";
        desc["width"] = pw;
        desc["height"] = ph;
        desc["sprites"] = nlohmann::ordered_json::array();
        // Indices follow the name order of pics, so sorting them lists the sprites by name and not
        // in packing order.
        std::sort(placed.begin(), placed.end());
        for (size_t i : placed) {
            Picture& p = pics[i];
            p.page = pageIndex;
            Blit(page, pw, ph, p);
            nlohmann::ordered_json s;
            s["name"] = p.name;
            s["x"] = p.x;
            s["y"] = p.y;
            s["w"] = p.w;
            s["h"] = p.h;
            s["pivot"] = {p.pivotX, p.pivotY};
            desc["sprites"].push_back(std::move(s));
        }
        std::string png = outDir + "/" + pageName + ".png";
        std::string descFile = outDir + "/" + pageName + ".json";
        std::string tmp = png + ".tmp";
        // Written under a temporary name and renamed, so a failed write does not leave a broken
        // PNG under the final name.
        if (!stbi_write_png(tmp.c_str(), pw, ph, 4, page.data(), pw * 4))
            throw Failure(png, "cannot be written");
        if (std::rename(tmp.c_str(), png.c_str()) != 0) throw Failure(png, "cannot be written");
        WriteFile(descFile, desc.dump(1));
        list["pages"].push_back({{"name", pageName}, {"png", png}, {"desc", descFile}});
        std::printf("[art] atlas %s: %zu sprites on %dx%d\n", pageName.c_str(), placed.size(), pw, ph);
        std::vector<size_t> rest;
        for (size_t i : remaining)
            if (pics[i].page < 0) rest.push_back(i);
        remaining.swap(rest);
        ++pageIndex;
    } while (!remaining.empty());
    // Written last, so a new list appears only once the pages it names exist.
    WriteFile(listFile, list.dump(1));
    return 0;
}

}  // namespace ArtTool

/*
 * Builds a set of named sprites over one shared texture from a JSON description. Load decodes the
 * picture and passes it to FromTexture, which checks the document as a whole and then its entries
 * one by one. A fault in the document or picture ends the load with an error and nullptr, while a
 * bad entry costs only a warning, so the other sprites still arrive. Accepted entries go through
 * Add, which keeps the name index in step with the list.
 */
#include "engine/render/SpriteAtlas.h"

#include <nlohmann/json.hpp>

namespace Engine {
namespace {

// On false, out is left as it was, so callers' starting values survive a missing key or one that
// is not a number.
bool ReadNumber(const nlohmann::json& o, const char* key, float& out) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) return false;
    out = it->get<float>();
    return true;
}

bool ReadPair(const nlohmann::json& o, const char* key, Vec2& out) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        return false;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

}  // namespace

SpriteAtlas::SpriteAtlas(std::string name, std::shared_ptr<Texture> texture)
    : name_(std::move(name)), texture_(std::move(texture)) {}

std::shared_ptr<SpriteAtlas> SpriteAtlas::Load(std::string name, const void* imageBytes, size_t imageSize,
                                               std::string_view description, std::string* error,
                                               std::vector<std::string>* warnings, bool keepPixels) {
    std::string why;
    // name is still needed here and in the error text, so it is moved only in the final call.
    auto tex = Texture::Decode(imageBytes, imageSize, name, keepPixels, &why);
    if (!tex) {
        if (error) *error = "atlas '" + name + "': " + why;
        return nullptr;
    }
    return FromTexture(std::move(name), std::move(tex), description, error, warnings);
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::FromTexture(std::string name, std::shared_ptr<Texture> texture,
                                                      std::string_view description, std::string* error,
                                                      std::vector<std::string>* warnings) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<SpriteAtlas> {
        if (error) *error = "atlas '" + name + "': " + why;
        return nullptr;
    };
    if (!texture) return fail("no texture");
    // The last argument turns parse exceptions off; broken text comes back as a discarded value
    // and is tested next.
    nlohmann::json doc = nlohmann::json::parse(description.begin(), description.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return fail("the description is not a JSON object");
    // texH also turns top-down positions into bottom-up ones below: in a picture 256 high, y 10
    // with h 50 becomes 256 - 10 - 50 = 196.
    const float texW = float(texture->Width()), texH = float(texture->Height());
    float declared = 0;
    // The declared size is optional, but when given it must match: a description made for another
    // picture size would cut the wrong rectangles.
    if (ReadNumber(doc, "width", declared) && declared != texW)
        return fail("the description says width " + std::to_string(int(declared)) + ", the picture is " +
                    std::to_string(texture->Width()));
    if (ReadNumber(doc, "height", declared) && declared != texH)
        return fail("the description says height " + std::to_string(int(declared)) + ", the picture is " +
                    std::to_string(texture->Height()));
    auto list = doc.find("sprites");
    if (list == doc.end() || !list->is_array()) return fail("no \"sprites\" array");

    // name and texture are copied, not moved, because the warnings and the sprites below still use
    // them.
    auto atlas = std::make_shared<SpriteAtlas>(name, texture);
    auto warn = [&](const std::string& w) {
        if (warnings) warnings->push_back("atlas '" + name + "': " + w);
    };
    size_t i = 0;
    for (const auto& s : *list) {
        // Counts from 1 and includes skipped entries, so the number in a warning is the entry's
        // place in the array.
        ++i;
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
            warn("sprite " + std::to_string(i) + " has no name; skipped");
            continue;
        }
        std::string sname = s["name"].get<std::string>();
        float x = 0, y = 0, w = 0, h = 0;
        if (!ReadNumber(s, "x", x) || !ReadNumber(s, "y", y) || !ReadNumber(s, "w", w) ||
            !ReadNumber(s, "h", h) || w <= 0 || h <= 0) {
            warn("sprite '" + sname + "' lacks x, y, w or h; skipped");
            continue;
        }
        // Touching the far edge is allowed: x 192 with w 64 fits a width of 256 exactly.
        if (x < 0 || y < 0 || x + w > texW || y + h > texH) {
            warn("sprite '" + sname + "' leaves the picture; skipped");
            continue;
        }
        // Packed rectangles count from the top-left; the texture's rows go bottom-up.
        Rect rect{x, texH - y - h, w, h};
        // The centre is the starting value and stays when neither pivot key can be read.
        Vec2 pivot{w * 0.5f, h * 0.5f};
        Vec2 p;
        // pivotPx wins over pivot and counts pixels from the top of the rectangle, hence the flip:
        // h 50 with p.y 10 gives 40 from the bottom. pivot is a fraction already measured from the
        // bottom, so it is only scaled. An unreadable pivotPx falls through to pivot, and the
        // warning comes only when both fail.
        if (ReadPair(s, "pivotPx", p)) {
            pivot = {p.x, h - p.y};
        } else if (ReadPair(s, "pivot", p)) {
            pivot = {p.x * w, p.y * h};
        } else if (s.contains("pivot") || s.contains("pivotPx")) {
            warn("sprite '" + sname + "' has a malformed pivot; centred");
        }
        if (!atlas->Add(std::make_shared<Sprite>(sname, texture, rect, pivot)))
            warn("sprite name '" + sname + "' appears twice; the first is kept");
    }
    return atlas;
}

std::shared_ptr<Sprite> SpriteAtlas::Find(std::string_view spriteName) const {
    auto it = index_.find(std::string(spriteName));
    return it == index_.end() ? nullptr : sprites_[it->second];
}

// The index holds positions in sprites_, so the size before the append is the new sprite's place.
// Removing or reordering entries would make the stored positions wrong.
bool SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite || index_.count(sprite->Name())) return false;
    index_.emplace(sprite->Name(), sprites_.size());
    sprites_.push_back(std::move(sprite));
    return true;
}

}  // namespace Engine

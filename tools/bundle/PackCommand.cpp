// zorvo-bundle pack: one bundle file from its parts. Templates are expanded from their authoring
// form and checked: every component type must be registered, every field known, every sprite found
// in the bundle's atlases or its dependencies' atlases. Any problem fails the command (and the build)
// with the file and the reason; nothing is written then.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetName.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateSource.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Texture.h"
#include "tools/bundle/BundleTool.h"
#include "tools/bundle/FontFace.h"

namespace BundleTool {

// Returns false when the file cannot be opened, and out is then left as it was. An empty file is a
// success with an empty out.
bool ReadBytes(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return true;
}

namespace {

struct AtlasPage {
    std::string name;
    std::string png;
    std::string desc;
};

// Throws at the first fault instead of collecting it, because without a sound list the pages to
// check are unknown. An empty pages array is accepted and gives no pages.
std::vector<AtlasPage> ReadAtlasList(const std::string& listFile) {
    std::vector<uint8_t> bytes;
    if (!ReadBytes(listFile, bytes)) throw Failure(listFile, "atlas list cannot be read");
    // The final false turns parse exceptions off: malformed text comes back as a discarded value
    // and gets the same message as a document of the wrong shape.
    auto doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("pages") || !doc["pages"].is_array())
        throw Failure(listFile, "is not an atlas list");
    std::vector<AtlasPage> pages;
    for (const auto& p : doc["pages"]) {
        // A missing key falls back to a null value, which is not a string, so one test covers both
        // absent and wrongly typed fields.
        if (!p.is_object() || !p.value("name", nlohmann::json()).is_string() ||
            !p.value("png", nlohmann::json()).is_string() || !p.value("desc", nlohmann::json()).is_string())
            throw Failure(listFile, "a page lacks its name, png or desc");
        pages.push_back({p["name"], p["png"], p["desc"]});
    }
    return pages;
}

// Sprites a template may name: stand-ins with the right name and rectangle, enough for the factories.
class CheckContext : public Engine::TemplateContext {
public:
    // Keeps references to both arguments, so the map and the error list must outlive the context.
    // Messages carry the node path but no file name; PackCommand puts that in front later.
    CheckContext(const std::unordered_map<std::string, std::shared_ptr<Engine::Sprite>>& sprites,
                 std::vector<std::string>& errors)
        : sprites_(sprites), errors_(errors) {}
    void SetWhere(std::string where) { where_ = std::move(where); }
    // The miss is recorded before null is returned, so it counts as an error whatever the caller
    // does with the null.
    std::shared_ptr<Engine::Sprite> FindSprite(std::string_view name) const override {
        auto it = sprites_.find(std::string(name));
        if (it != sprites_.end()) return it->second;
        Warn("missing sprite '" + std::string(name) +
             "' (not in this bundle's atlases nor its dependencies')");
        return nullptr;
    }
    // Warnings and errors are not told apart here: a message recorded this way ends up in
    // PackCommand's errors and stops the bundle from being written.
    void Warn(const std::string& message) const override { errors_.push_back(where_ + ": " + message); }

private:
    const std::unordered_map<std::string, std::shared_ptr<Engine::Sprite>>& sprites_;
    std::vector<std::string>& errors_;
    std::string where_;
};

// Builds the node's components only for the messages this causes, drops them, and goes on to the
// children depth first. The path is set before the build because Warn puts it in front: a fault in
// child Icon of root Panel reads "/Panel/Icon: ...". The children overwrite that path, so a
// message about the parent has to come before the loop.
void CheckNode(const Engine::TemplateNode& node, const std::string& path, CheckContext& ctx) {
    std::string here = path + "/" + node.name;
    ctx.SetWhere(here);
    auto built = Engine::BuildTemplateComponents(node, ctx);
    built.clear();
    for (const auto& c : node.children) CheckNode(c, here, ctx);
}

// Splits at the first '=', so the path may contain more of them: "a=b=c" gives "a" and "b=c". An
// empty name or path is refused, and both outputs then keep their old values.
bool SplitAssignment(const std::string& arg, std::string& name, std::string& path) {
    size_t eq = arg.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == arg.size()) return false;
    name = arg.substr(0, eq);
    path = arg.substr(eq + 1);
    return true;
}

}  // namespace

// The order of the stages matters. Atlases come first because templates are checked against their
// sprites, and the writer gets its dependencies only after the templates, which can add some. Bad
// arguments, atlas lists and atlas descriptions throw at once; other faults gather in errors, and
// the file is written only if that list is empty.
int PackCommand(const std::vector<std::string>& args) {
    std::string name, out;
    std::vector<std::string> deps, atlasLists, spriteLists, templates, files, fonts;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i past the value it returns, so the loop does not go on to read that value as an
        // option.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw Failure("zorvo-bundle pack", a + " needs a value");
            return args[++i];
        };
        if (a == "--name")
            name = value();
        else if (a == "--out")
            out = value();
        else if (a == "--dep")
            deps.push_back(value());
        else if (a == "--atlas-list")
            atlasLists.push_back(value());
        else if (a == "--sprites")
            spriteLists.push_back(value());
        else if (a == "--template")
            templates.push_back(value());
        else if (a == "--file")
            files.push_back(value());
        else if (a == "--font")
            fonts.push_back(value());
        else
            throw Failure("zorvo-bundle pack", "unknown argument '" + a + "'");
    }
    if (name.empty() || out.empty()) throw Failure("zorvo-bundle pack", "--name and --out are required");
    if (!Engine::AssetName::IsValidBundleName(name))
        throw Failure(name, "a bundle name must be a lower-case relative path");

    std::vector<std::string> errors;
    Engine::BundleFormat::Writer writer(name);
    // A refused asset is recorded under its source path and packing continues, so that later
    // faults show up in the same run.
    auto add = [&](const std::string& asset, Engine::AssetKind kind, std::vector<uint8_t> bytes,
                   bool compress, const std::string& source) {
        std::string err;
        if (!writer.Add(asset, kind, std::move(bytes), compress, err)) errors.push_back(source + ": " + err);
    };
    // A bad name stays in deps, which does not matter for the output: its error already prevents
    // the write.
    for (const auto& d : deps) {
        if (!Engine::AssetName::IsValidBundleName(d))
            errors.push_back(name + ": dependency '" + d + "' is not a bundle name");
        else if (d == name)
            errors.push_back(name + ": a bundle cannot depend on itself");
    }

    // Sprites the templates may use: this bundle's atlases, then the dependencies' ones.
    auto stand = Engine::Texture::FromPixels(1, 1, Engine::TextureFormat::RGBA8, {0, 0, 0, 0}, "check");
    // The map answers lookups by name, while spriteNames holds the same names in the order found,
    // for Expand. The two must be filled together.
    std::unordered_map<std::string, std::shared_ptr<Engine::Sprite>> sprites;
    std::vector<std::string> spriteNames;
    int atlasCount = 0;
    // Adds one page's sprites to both containers. Entries without a string name are skipped. It
    // runs on this bundle's own atlases before the --sprites lists, so on a name clash the own
    // sprite is kept.
    auto indexDescription = [&](const AtlasPage& page, const std::string& listFile) {
        std::vector<uint8_t> desc;
        if (!ReadBytes(page.desc, desc)) throw Failure(page.desc, "cannot be read (from " + listFile + ")");
        auto doc = nlohmann::json::parse(desc.begin(), desc.end(), nullptr, false);
        if (doc.is_discarded() || !doc.contains("sprites") || !doc["sprites"].is_array())
            throw Failure(page.desc, "is not an atlas description");
        for (const auto& s : doc["sprites"]) {
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) continue;
            std::string n = s["name"];
            if (sprites.count(n)) continue;  // the first atlas with the name wins, as in the game
            // Missing numbers fall back to a 1 by 1 rectangle at the origin. The point passed
            // along with it is half the size: a 64 by 32 sprite gets (32, 16).
            Engine::Rect r{s.value("x", 0.0f), s.value("y", 0.0f), s.value("w", 1.0f), s.value("h", 1.0f)};
            sprites[n] =
                std::make_shared<Engine::Sprite>(n, stand, r, Engine::Vec2{r.width / 2, r.height / 2});
            spriteNames.push_back(n);
        }
    };
    // These atlases are packed as well as indexed. The --sprites lists further down are only
    // indexed, which makes a dependency's sprites known without putting its pictures in this
    // bundle.
    for (const auto& list : atlasLists)
        for (const auto& page : ReadAtlasList(list)) {
            std::vector<uint8_t> png, desc;
            if (!ReadBytes(page.png, png)) throw Failure(page.png, "cannot be read");
            if (!ReadBytes(page.desc, desc)) throw Failure(page.desc, "cannot be read");
            std::string descText(desc.begin(), desc.end()), err;
            std::vector<std::string> warnings;
            // Loaded exactly as the game will load it.
            auto atlas =
                Engine::SpriteAtlas::Load(page.name, png.data(), png.size(), descText, &err, &warnings);
            // After a failed load the page is still indexed, because otherwise the templates would
            // also report its sprites as missing and bury the real cause.
            if (!atlas) errors.push_back(page.png + ": " + err);
            for (const auto& w : warnings) errors.push_back(page.desc + ": " + w);
            indexDescription(page, list);
            // Compression is off because PNG data is already deflated and would hardly shrink
            // again.
            add(page.name + ".atlas", Engine::AssetKind::SpriteAtlas,
                Engine::BundleFormat::PackAtlas(descText, png), false, page.png);
            ++atlasCount;
        }
    for (const auto& list : spriteLists)
        for (const auto& page : ReadAtlasList(list)) indexDescription(page, list);

    // Templates.
    RegisterContentComponents();
    for (const auto& file : templates) {
        std::vector<uint8_t> bytes;
        if (!ReadBytes(file, bytes)) {
            errors.push_back(file + ": cannot be read");
            continue;
        }
        // The ordered type keeps keys in the order of the file, where plain json would sort them.
        auto doc = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
        if (doc.is_discarded()) {
            // Parse again with exceptions, for the position of the fault.
            try {
                // Expected to throw, which supplies the position; the line after it only covers a
                // parse that does not.
                auto again = nlohmann::ordered_json::parse(bytes.begin(), bytes.end());
                errors.push_back(file + ": malformed JSON (" + std::to_string(again.size()) + ")");
            } catch (const std::exception& e) {
                errors.push_back(file + ": malformed JSON: " + e.what());
            }
            continue;
        }
        Engine::TemplateSource::Document expanded;
        std::vector<std::string> problems;
        Engine::TemplateSource::Expand(doc, std::filesystem::path(file).stem().string(), spriteNames,
                                       expanded, problems);
        // Dependencies found in the template join the --dep ones without duplicates, and the order
        // in which they were first seen is kept.
        for (const auto& d : expanded.deps) {
            bool listed = false;
            for (const auto& x : deps) listed = listed || x == d;
            if (!listed) deps.push_back(d);
        }
        for (const auto& p : problems) errors.push_back(file + ": " + p);
        // CheckContext fills this same list below, so without the clear the expansion problems
        // would be reported twice.
        problems.clear();
        Engine::TemplateNode root;
        std::string err;
        std::vector<std::string> warnings;
        // Parses the expanded form, the one that gets stored, so the checks apply to what the
        // bundle will hold. On failure there is no tree to walk, and the template is skipped.
        if (!Engine::TemplateFormat::Parse(nlohmann::json(expanded.stored), root, err, warnings)) {
            errors.push_back(file + ": " + err);
            continue;
        }
        for (const auto& w : warnings) errors.push_back(file + ": " + w);
        CheckContext ctx(sprites, problems);
        CheckNode(root, "", ctx);
        for (const auto& p : problems) errors.push_back(file + ": " + p);
        std::string text = expanded.stored.dump();
        // Reached even when the check found problems; these are in errors by now, so the added
        // asset is never written.
        add(expanded.assetName, Engine::AssetKind::Template, std::vector<uint8_t>(text.begin(), text.end()),
            true, file);
    }
    for (const auto& d : deps) writer.AddDependency(d);

    // Files and fonts.
    for (const auto& f : files) {
        std::string asset, path;
        if (!SplitAssignment(f, asset, path)) {
            errors.push_back("--file " + f + ": expected NAME=PATH");
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!ReadBytes(path, bytes)) {
            errors.push_back(path + ": cannot be read");
            continue;
        }
        add(asset, Engine::AssetKind::Bytes, std::move(bytes), true, path);
    }
    for (const auto& f : fonts) {
        std::string asset, path;
        if (!SplitAssignment(f, asset, path)) {
            errors.push_back("--font " + f + ": expected NAME=PATH[#FACE]");
            continue;
        }
        int face = 0;
        // The last '#' separates the face: "a#b.ttc#2" gives the path "a#b.ttc" and face 2.
        // Without a '#' the face stays 0.
        if (size_t hash = path.rfind('#'); hash != std::string::npos) {
            face = std::atoi(path.c_str() + hash + 1);
            path = path.substr(0, hash);
        }
        std::vector<uint8_t> bytes, ttf;
        std::string err;
        if (!ReadBytes(path, bytes)) {
            errors.push_back(path + ": cannot be read");
            continue;
        }
        if (!ExtractFontFace(bytes, face, ttf, err)) {
            errors.push_back(path + ": " + err);
            continue;
        }
        add(asset, Engine::AssetKind::Font, std::move(ttf), true, path);
    }

    // By now all the inputs have been looked at. Returning 1 instead of throwing lets each problem
    // have its own line.
    if (!errors.empty()) {
        for (const auto& e : errors) std::fprintf(stderr, "zorvo-bundle: %s\n", e.c_str());
        std::fprintf(stderr, "zorvo-bundle: %s: not written (%zu problems)\n", name.c_str(), errors.size());
        return 1;
    }
    std::filesystem::create_directories(std::filesystem::path(out).parent_path());
    std::string err;
    if (!writer.WriteFile(out, err)) throw Failure(out, err);
    // These are counts of arguments, and they equal what was packed because an input that failed
    // has already led to a return or a throw.
    std::printf("[bundle] %s: %zu templates, %d atlases, %zu files, %zu fonts, %ju bytes\n", name.c_str(),
                templates.size(), atlasCount, files.size(), fonts.size(),
                uintmax_t(std::filesystem::file_size(out)));
    return 0;
}

}  // namespace BundleTool

/*
 * Makes sprite PNGs from SVG by running rsvg-convert. RasterCommand handles one file, while
 * VariantsCommand fills a template once per variant; both hand the SVG text to RasterSvg. That
 * reads zoom and pivot from the root element, rasterises to a temporary file, checks it, writes
 * name, size and pivot as JSON beside the target and finally moves the picture into place. The
 * JSON is what the pack command later reads for a sprite's name and pivot.
 */
#include "tools/art/Raster.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include "tools/art/ArtCommon.h"

namespace ArtTool {
namespace {

// Searches the text for the first svg start tag instead of parsing the XML, and returns its
// attributes by name. If an attribute is repeated, the last one wins.
std::map<std::string, std::string> RootAttributes(const std::string& svg, const std::string& file) {
    size_t at = 0;
    for (;;) {
        at = svg.find("<svg", at);
        if (at == std::string::npos) throw Failure(file, "no <svg> element");
        // The character after the match must end the element name, so a longer name that merely
        // begins with svg is passed over.
        char next = at + 4 < svg.size() ? svg[at + 4] : '\0';
        if (next == ' ' || next == '\t' || next == '\n' || next == '\r' || next == '>' || next == '/') break;
        at += 4;
    }
    size_t end = svg.find('>', at);
    if (end == std::string::npos) throw Failure(file, "unterminated <svg> element");
    std::string tag = svg.substr(at + 4, end - at - 4);
    std::map<std::string, std::string> attrs;
    static const std::regex attr(R"re(([A-Za-z_:][-A-Za-z0-9_:.]*)\s*=\s*(?:"([^"]*)"|'([^']*)'))re");
    // Group 2 holds a double-quoted value and group 3 a single-quoted one; just one of them takes
    // part in a match.
    for (std::sregex_iterator it(tag.begin(), tag.end(), attr), stop; it != stop; ++it)
        attrs[(*it)[1]] = (*it)[2].matched ? (*it)[2].str() : (*it)[3].str();
    return attrs;
}

bool TwoNumbers(const std::string& text, double& a, double& b) {
    char tail = 0;
    // The final %c is there to fail: "0.5 0" converts two items and is accepted, "0.5 0 1"
    // converts three and is refused. At least one space or comma must separate the numbers.
    return std::sscanf(text.c_str(), " %lf%*[ ,]%lf %c", &a, &b, &tail) == 2;
}

// The number of a length such as "120" or "120px"; false for other units.
bool PixelLength(const std::string& text, double& v) {
    char unit[8] = {0};
    // "120" converts one item and "120px" two, while "50%" gives the unit "%" and is refused. The
    // limit of 7 characters leaves room for the terminator in unit.
    int n = std::sscanf(text.c_str(), " %lf%7s", &v, unit);
    if (n == 1) return true;
    return n == 2 && std::string(unit) == "px";
}

}  // namespace

void RasterSvg(const std::string& svgText, const std::string& sourceFile, const std::string& pngPath,
               double zoom) {
    auto attrs = RootAttributes(svgText, sourceFile);
    // The picture's own zoom multiplies the caller's: 2 from the command line and data-zoom 1.5
    // rasterise at 3.
    if (auto z = attrs.find("data-zoom"); z != attrs.end()) {
        double v = 0;
        if (std::sscanf(z->second.c_str(), "%lf", &v) != 1 || v <= 0)
            throw Failure(sourceFile, "data-zoom must be a positive number");
        zoom *= v;
    }
    MakeFolders(Folder(pngPath));
    std::string svgInput = sourceFile;
    std::string tmpSvg;
    // The source file is used directly when it holds exactly this text. Variants pass a label such
    // as "shirt.svgt (red)", which normally names no file, so their text is written out beside the
    // PNG.
    if (svgText.empty() || !ReadFile(sourceFile, tmpSvg) || tmpSvg != svgText) {
        // Generated text: hand it to the rasteriser through a file of its own.
        svgInput = pngPath + ".svg";
        WriteFile(svgInput, svgText);
    }
    // The target keeps its name for the end, when the result has been checked.
    std::string tmpPng = pngPath + ".tmp.png";
    char zoomText[32];
    std::snprintf(zoomText, sizeof zoomText, "%.6g", zoom);
    std::string output;
    int status = Run("rsvg-convert --format=png --zoom=" + std::string(zoomText) +
                         " --output=" + Quote(tmpPng) + " " + Quote(svgInput),
                     output);
    // 127 is the shell's status for a command it cannot find.
    if (status == 127)
        throw Failure(sourceFile, "rsvg-convert is not installed (Debian package librsvg2-bin)");
    if (status != 0) {
        std::remove(tmpPng.c_str());
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
        throw Failure(sourceFile, "does not rasterise: " + (output.empty() ? "rsvg-convert failed" : output));
    }
    int w = 0, h = 0, comp = 0;
    // Looks at the header only, which is enough to learn the real size. The pivot needs that size,
    // since rounding and units are up to the rasteriser.
    if (!stbi_info(tmpPng.c_str(), &w, &h, &comp) || w <= 0 || h <= 0) {
        std::remove(tmpPng.c_str());
        throw Failure(sourceFile, "rasterised to an empty or unreadable picture");
    }
    // Pivot, normalised with y up.
    double px = 0.5, py = 0.5;
    // data-pivot wins when both attributes are given, and its values are stored as they are.
    if (auto p = attrs.find("data-pivot"); p != attrs.end()) {
        if (!TwoNumbers(p->second, px, py))
            throw Failure(sourceFile, "data-pivot must be two numbers \"x y\"");
    } else if (auto q = attrs.find("data-pivot-px"); q != attrs.end()) {
        double x = 0, y = 0;
        if (!TwoNumbers(q->second, x, y))
            throw Failure(sourceFile, "data-pivot-px must be two numbers \"x y\"");
        // SVG pixels to picture pixels: the declared width when it is in pixels, else the zoom.
        double scale = zoom, declared = 0;
        // With a declared width of 200 and a picture 400 pixels wide the scale is 2, whatever the
        // zoom was. Widths in other units, or none, fall back on the zoom.
        if (auto wa = attrs.find("width");
            wa != attrs.end() && PixelLength(wa->second, declared) && declared > 0)
            scale = w / declared;
        // Following that example, x = 50 gives 50 * 2 / 400 = 0.25. With a picture 200 high, y =
        // 30 gives 1 - 30 * 2 / 200 = 0.7, the subtraction turning y downwards into y upwards.
        px = x * scale / w;
        py = 1.0 - y * scale / h;
    }
    nlohmann::ordered_json meta;
    meta["name"] = Stem(pngPath);
    meta["width"] = w;
    meta["height"] = h;
    meta["pivot"] = {px, py};
    meta["source"] = sourceFile;
    // Written before the picture is renamed, so a new PNG does not appear under its final name
    // without its pivot.
    WriteFile(pngPath + ".json", meta.dump(1));
    std::remove(pngPath.c_str());
    if (std::rename(tmpPng.c_str(), pngPath.c_str()) != 0) throw Failure(pngPath, "cannot be written");
}

int RasterCommand(const std::vector<std::string>& args) {
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: zorvo-art raster IN.svg OUT.png [--zoom Z]\n");
        return 2;
    }
    double zoom = 1;
    for (size_t i = 2; i + 1 < args.size(); i += 2)
        if (args[i] == "--zoom") zoom = std::atof(args[i + 1].c_str());
    // Also refuses a --zoom that is not a number, as atof turns that into 0.
    if (zoom <= 0) throw Failure(args[0], "zoom must be positive");
    std::string text;
    if (!ReadFile(args[0], text)) throw Failure(args[0], "cannot be read");
    RasterSvg(text, args[0], args[1], zoom);
    std::printf("[art] %s -> %s\n", args[0].c_str(), args[1].c_str());
    return 0;
}

int VariantsCommand(const std::vector<std::string>& args) {
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: zorvo-art variants FILE.variants.json OUT_DIR LIST_FILE\n");
        return 2;
    }
    const std::string& file = args[0];
    std::string text;
    if (!ReadFile(file, text)) throw Failure(file, "cannot be read");
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) throw Failure(file, "is not a JSON object");
    if (!doc.contains("template") || !doc["template"].is_string())
        throw Failure(file, "needs \"template\": the SVG template's file name");
    if (!doc.contains("variants") || !doc["variants"].is_array())
        throw Failure(file, "needs a \"variants\" array");
    // The template is looked up relative to the variants file, not the current folder.
    std::string templatePath =
        (std::filesystem::path(file).parent_path() / doc["template"].get<std::string>()).string();
    std::string svgTemplate;
    if (!ReadFile(templatePath, svgTemplate)) throw Failure(templatePath, "cannot be read");
    double zoom = doc.value("zoom", 1.0);
    MakeFolders(args[1]);
    std::string list;
    std::set<std::string> names;
    static const std::regex mark(R"(\{\{\s*([A-Za-z0-9_]+)\s*\}\})");
    for (const auto& v : doc["variants"]) {
        if (!v.is_object() || !v.contains("name") || !v["name"].is_string())
            throw Failure(file, "every variant needs a \"name\"");
        std::string name = v["name"].get<std::string>();
        // The name becomes the PNG's file name, so a second use would overwrite the first picture.
        if (!names.insert(name).second) throw Failure(file, "variant '" + name + "' is listed twice");
        // A variant may leave out its values; that works as long as the template has no marks.
        nlohmann::json values = v.value("values", nlohmann::json::object());
        std::string svg;
        size_t last = 0;
        // Copies the text between marks and puts values in their place, with last pointing just
        // after the previous mark. The search runs over the template and not the result, so marks
        // inside a value are not expanded.
        for (std::sregex_iterator it(svgTemplate.begin(), svgTemplate.end(), mark), stop; it != stop; ++it) {
            svg.append(svgTemplate, last, size_t(it->position()) - last);
            std::string key = (*it)[1];
            if (!values.contains(key))
                throw Failure(file, "variant '" + name + "' gives no value for {{" + key + "}}");
            const auto& val = values[key];
            // Strings go in bare, because dump would add quotes; numbers go in as JSON writes
            // them.
            svg += val.is_string() ? val.get<std::string>() : val.dump();
            last = size_t(it->position() + it->length());
        }
        // Adds what follows the last mark, or the whole template if it has none.
        svg.append(svgTemplate, last, std::string::npos);
        std::string png = args[1] + "/" + name + ".png";
        RasterSvg(svg, templatePath + " (" + name + ")", png, zoom);
        // One path a line, the form that ReadList takes, so the pack command can be given this
        // file as @LIST.
        list += png + "\n";
    }
    // A Failure in any variant leaves before this point, so the list is not updated for an
    // incomplete set.
    WriteFile(args[2], list);
    std::printf("[art] %s: %zu variants\n", file.c_str(), names.size());
    return 0;
}

}  // namespace ArtTool

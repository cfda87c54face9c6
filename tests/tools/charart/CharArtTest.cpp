/*
 * Feeds small JSON descriptions of character art to CharArt::Expand and checks either the result
 * or the exact wording of the refusal. Describe builds a description with one piece, and ErrorOf
 * turns a thrown error into text, so a refusal can be checked in one line. Expand yields variant
 * files, sprite names and placed nodes. That output then goes on to LibraryText, which joins
 * several outputs into one tree of nodes, or to CheckComplete, which asks whether a family has
 * everything it must draw.
 */
#include "tools/charart/CharArt.h"

#include <gtest/gtest.h>

#include <string>

using json = nlohmann::ordered_json;

namespace {

// A description of one family with one piece, the given entries.
json Describe(const std::string& family, json entries, json piece = json()) {
    // The default piece has both kinds of node path: {id} is filled in for numbered entries,
    // {name} for shared variants such as "Close".
    if (piece.is_null())
        piece = {{"name", "p"},
                 {"template", "t.svgt"},
                 {"sprite", "s_{id}"},
                 {"nodes", {"Model/X/{id}"}},
                 {"sharedNodes", {"Model/X/{name}"}}};
    // json::array keeps the single piece inside a list. Bare braces around one json value may be
    // taken as a plain copy of it, depending on the compiler.
    return {{"family", family}, {"pieces", json::array({piece})}, {"entries", entries}};
}

// An empty result means the description was accepted. Only CharArt::Error is caught, so an
// exception of another type still fails the test. The file name is the same for every family,
// which is why the messages below name eye.parts.json even for shoes.
std::string ErrorOf(const json& d) {
    try {
        CharArt::Expand(d, "dir/eye.parts.json");
    } catch (const CharArt::Error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

TEST(CharArtRanges, IdsOutsideTheFamilyRangeAreRefusedNamingFileAndEntry) {
    // Most families are tried on both sides of a limit. Ids begin at 1 for the eye but at 0 for
    // pants, so 0 is refused for one and accepted for the other.
    struct Case {
        const char* family;
        int id;
        bool ok;
    } cases[] = {{"eye", 1, true},     {"eye", 10, true},    {"eye", 11, false},    {"eye", 0, false},
                 {"nose", 6, true},    {"nose", 7, false},   {"brow", 16, true},    {"brow", 17, false},
                 {"mouth", 13, true},  {"mouth", 14, false}, {"feature", 11, true}, {"feature", 12, false},
                 {"tops", 66, true},   {"tops", 67, false},  {"pants", 0, true},    {"pants", 37, true},
                 {"pants", 38, false}, {"shoes", -1, false}};
    for (const auto& c : cases) {
        // A valid entry comes first, so the tested id is the second. For eye 11 the message must
        // read "entry 2 (id 11)", which shows that positions count from one and that the right
        // entry is blamed.
        json entries = json::array({{{"id", 1}}, {{"id", c.id}}});
        // Two entries with id 1 would be refused as a repeat, not for their range, so this case
        // has a single entry.
        if (c.id == 1) entries = json::array({{{"id", 1}}});
        std::string err = ErrorOf(Describe(c.family, entries));
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(c.id));
        if (c.ok) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_NE(err.find("dir/eye.parts.json: entry 2 (id " + std::to_string(c.id) + ")"),
                      std::string::npos)
                << err;
            EXPECT_NE(err.find("outside the " + std::string(c.family) + " range"), std::string::npos) << err;
        }
    }
}

TEST(CharArtRanges, BadEntriesAreRefused) {
    EXPECT_NE(ErrorOf(Describe("hat", json::array({{{"id", 1}}}))).find("unknown family 'hat'"),
              std::string::npos);
    // Shared expressions exist only where the face reads them.
    EXPECT_NE(
        ErrorOf(Describe("eye", json::array({{{"name", "Open"}}}))).find("'Open' is not a shared variant"),
        std::string::npos);
    EXPECT_NE(ErrorOf(Describe("eye", json::array({{{"id", 3}}, {{"id", 3}}})))
                  .find("entry 2 (id 3): listed twice"),
              std::string::npos);
    // A number written as text is refused, not converted.
    EXPECT_NE(ErrorOf(Describe("eye", json::array({{{"id", "3"}}}))).find("must be a whole number"),
              std::string::npos);
    // The clothing machine cycles the prints 1..N: a gap would show a blank top.
    EXPECT_NE(ErrorOf(Describe("topsicon", json::array({{{"id", 1}}, {{"id", 2}}, {{"id", 4}}})))
                  .find("3 is missing"),
              std::string::npos);
    // A gap at the start counts too: a list that begins at 2 lacks 1.
    EXPECT_NE(ErrorOf(Describe("topsicon", json::array({{{"id", 2}}}))).find("1 is missing"),
              std::string::npos);
}

TEST(CharArtExpand, ValuesColoursFragmentsAndConditions) {
    // Its shape is built from the entry's body, which may itself hold a colour, so filling in has
    // to go on until no placeholder is left.
    json piece = {{"name", "front"},
                  {"template", "t.svgt"},
                  {"sprite", "tops_{id}"},
                  {"nodes", {"Model/Body/Tops/{id}"}},
                  {"values", {{"shape", "{{body}}!"}}}};
    // The sprite name has no {id}, so all entries share one picture, and "when" names the value
    // that decides whether an entry gets this piece at all.
    json sleeve = {{"name", "sleeve"},         {"template", "s.svgt"},
                   {"sprite", "sleeve"},       {"when", "long"},
                   {"pos", {0.1, 0.2, 0.003}}, {"nodes", {"Model/A/{id}", "Model/B/{id}"}}};
    // Entry 1 says nothing about "long" and takes the default false, so it has no sleeve; entries
    // 2 and 3 set it to true.
    json d = {{"family", "tops"},
              {"defaults", {{"long", false}}},
              {"fragments", {{"dots", "<c fill='{{col_shade}}'/>"}}},
              {"pieces", {piece, sleeve}},
              {"entries",
               {{{"id", 1}, {"values", {{"col", "tomato"}, {"pat", "@dots"}, {"body", "B{{col}}"}}}},
                {{"id", 2},
                 {"values", {{"col", "#FFFFFF"}, {"pat", {"@dots", "<x/>"}}, {"body", "b"}, {"long", true}}}},
                {{"id", 3}, {"values", {{"col", "sky"}, {"pat", ""}, {"body", "c"}, {"long", true}}}}}}};
    CharArt::Output out = CharArt::Expand(d, "tops.parts.json");

    json front = json::parse(out.variantFiles.at("tops_front.variants.json"));
    ASSERT_EQ(front["variants"].size(), 3u);
    const auto& v1 = front["variants"][0];
    EXPECT_EQ(v1["name"], "tops_1");
    EXPECT_EQ(v1["values"]["col"], "#f94144");
    // Each channel times 0.88, rounded: f9 is 249, giving 219 or db; 41 is 65, giving 57 or 39; 44
    // is 68, giving 60 or 3c.
    EXPECT_EQ(v1["values"]["col_shade"], "#db393c");  // 12 % darker
    // Each channel moves a fifth of the way to 255: 249 becomes 250 or fa, 65 becomes 103 or 67,
    // 68 becomes 105 or 69.
    EXPECT_EQ(v1["values"]["col_light"], "#fa6769");  // 20 % towards white
    EXPECT_EQ(v1["values"]["pat"], "<c fill='#db393c'/>");
    EXPECT_EQ(v1["values"]["shape"], "B#f94144!");  // a value made of a value made of a colour
    EXPECT_EQ(front["variants"][1]["values"]["col"], "#ffffff");
    // A list of parts is joined in order with nothing between them. The shade of white is 255
    // times 0.88, rounded to 224 or e0.
    EXPECT_EQ(front["variants"][1]["values"]["pat"], "<c fill='#e0e0e0'/><x/>");
    EXPECT_EQ(front["template"], "t.svgt");

    // The sleeve: only where "long" holds, one shared picture for both entries, every node placed.
    json sleeves = json::parse(out.variantFiles.at("tops_sleeve.variants.json"));
    ASSERT_EQ(sleeves["variants"].size(), 1u);
    EXPECT_EQ(sleeves["variants"][0]["name"], "sleeve");
    std::vector<std::string> paths;
    for (const auto& [path, node] : out.nodes) {
        paths.push_back(path);
        if (path == "Model/A/2") {
            EXPECT_EQ(node["sprite"], "sleeve");
            EXPECT_EQ(node["pos"], json({0.1, 0.2, 0.003}));
        }
    }
    // The order is part of the check: entry by entry, then piece by piece, then in the order of
    // the piece's own node list.
    EXPECT_EQ(paths, (std::vector<std::string>{"Model/Body/Tops/1", "Model/Body/Tops/2", "Model/A/2",
                                               "Model/B/2", "Model/Body/Tops/3", "Model/A/3", "Model/B/3"}));
}

TEST(CharArtExpand, MissingValuesAndFragmentsNameTheEntry) {
    json d = Describe("eye", json::array({{{"id", 1}, {"values", {{"e", "@nope"}}}}}));
    EXPECT_NE(ErrorOf(d).find("entry 1 (id 1) piece p: unknown fragment '@nope'"), std::string::npos)
        << ErrorOf(d);
    // Here the id differs from the position, so the message must give both: entry 1, id 2. It also
    // names the fragment, since the missing value is asked for inside it and not in the piece.
    d = Describe("eye", json::array({{{"id", 2}, {"values", {{"e", "@f"}}}}}));
    d["fragments"] = {{"f", "{{iris}}"}};
    EXPECT_NE(ErrorOf(d).find("entry 1 (id 2) piece p fragment @f: no value for {{iris}}"), std::string::npos)
        << ErrorOf(d);
}

TEST(CharArtLibrary, SharedExpressionsAndTheTreeOfVariantNodes) {
    json eyes = {{"family", "eye"},
                 {"pieces",
                  {{{"name", "eye"},
                    {"template", "eye.svgt"},
                    {"sprite", "eye_{id}"},
                    {"nodes", {"Model/Body/Head/Face/Eye/{id}/Normal"}},
                    {"sharedNodes", {"Model/Body/Head/Face/Eye/{name}"}}}}},
                 {"entries", {{{"id", 2}}, {{"name", "Close"}}}}};
    CharArt::Output out = CharArt::Expand(eyes, "eye.parts.json");
    // The sprite name of a shared variant is put in lower case, while its node keeps the name
    // "Close" as written.
    EXPECT_EQ(out.sprites, (std::vector<std::string>{"eye_2", "eye_close"}));
    std::string text = CharArt::LibraryText({out}, {"assets/sprite/char_face"});
    json lib = json::parse(text);
    EXPECT_EQ(lib["deps"], json({"assets/sprite/char_face"}));
    // The root asks for the tops_icon_ sprites even though this input describes nothing but eyes.
    EXPECT_EQ(lib["root"]["components"]["SpriteAssets"]["sprites"]["$sprites"], "tops_icon_");
    // Five steps down for the five parts of Model/Body/Head/Face/Eye: the root itself lies above
    // Model.
    const json& eye = lib["root"]["children"][0]["children"][0]["children"][0]["children"][0]["children"][0];
    EXPECT_EQ(eye["name"], "Eye");
    ASSERT_EQ(eye["children"].size(), 2u);
    EXPECT_EQ(eye["children"][0]["name"], "2");
    // The numbered node is only a holder, and its picture sits one level lower in "Normal"; the
    // shared node below carries its sprite directly.
    EXPECT_EQ(eye["children"][0]["children"][0], json({{"name", "Normal"}, {"sprite", "eye_2"}}));
    EXPECT_EQ(eye["children"][1], json({{"name", "Close"}, {"sprite", "eye_close"}}));

    // Two descriptions that make the same node would hide one of them.
    EXPECT_THROW(CharArt::LibraryText({out, out}, {}), CharArt::Error);
}

TEST(CharArtRanges, TheFaceDesignerFamiliesMustBeComplete) {
    json entries = json::array();
    // Leaves out one id and, further down, one shared name, so both kinds of gap have to turn up
    // in a single message.
    for (int id = 1; id <= 10; ++id)
        if (id != 4) entries.push_back({{"id", id}});
    entries.push_back({{"name", "Close"}});
    entries.push_back({{"name", "Ill"}});
    CharArt::Output out = CharArt::Expand(Describe("eye", entries), "eye.parts.json");
    // Caught by hand because the wording matters: the missing ids come first, then the missing
    // names.
    try {
        CharArt::CheckComplete(out);
        ADD_FAILURE() << "an eye family without id 4 and Happy was accepted";
    } catch (const CharArt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("eye.parts.json: the eye family must draw every id 1-10"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("missing: 4, Happy"), std::string::npos) << e.what();
    }
    // Added at the end, after the names, so completeness cannot depend on the order of the
    // entries.
    entries.push_back({{"id", 4}});
    entries.push_back({{"name", "Happy"}});
    EXPECT_NO_THROW(CharArt::CheckComplete(CharArt::Expand(Describe("eye", entries), "eye.parts.json")));
    // Families whose ids the catalogue chooses may leave ids out.
    EXPECT_NO_THROW(
        CharArt::CheckComplete(CharArt::Expand(Describe("tops", json::array({{{"id", 34}}})), "t")));
}

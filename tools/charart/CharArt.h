// The character parts generator. Each family of character art (eyes, tops, hair...) is described by
// one NAME.parts.json beside its SVG templates in content/art/char_*/:
//
//   {"family": "tops",                     which id range applies (see FamilyRange)
//    "defaults": {"key": value, ...},      values every entry starts from
//    "fragments": {"stripes": "<svg text with {{keys}}>"},   a value "@stripes" is replaced by this
//                                          text, its own {{keys}} filled from the entry's values
//    "pieces": [{"name": "front", "template": "tops_front.svgt",
//                "sprite": "tops_{id}",                     sprite name ({id}: id or lower-case name)
//                "nodes": ["Model/Body/Tops/{id}"],         library nodes that carry the sprite
//                "sharedNodes": ["Model/Body/Head/Face/Eye/{name}"],  for named entries (optional)
//                "pos": [x, y] or [x, y, z],                the nodes' local position [0, 0]
//                "when": "key",                             only for entries where key is not "" / false / 0
//                "values": {...}}],                         values of this piece only; "{{key}}" in a
//                                                           value is filled from the others
//    "entries": [{"id": 5, "values": {...}}, {"name": "Close", "values": {...}}]}
//
// A colour value ("#rrggbb" or a palette name of the town's style) also gives KEY_shade (12 % darker)
// and KEY_light (20 % lighter). For every piece the generator writes NAME_PIECE.variants.json, which
// the art tool turns into pictures, and it writes the character library template holding every
// variant node. Ids outside their family's range, gaps in the tops prints and unknown shared names
// are refused with the file and the entry.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace CharArt {

/// A fault in a description: the message names the file and the entry.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Range {
    int min = 0;
    int max = 0;
    std::vector<std::string> shared;  ///< names of the expression variants shared by every id
    bool contiguous = false;          ///< ids must run from min without gaps
    bool complete = false;            ///< every id of the range and every shared name must be drawn
};

/// The id range of a family; throws Error for an unknown family.
Range FamilyRange(const std::string& family, const std::string& file);

/// "#rrggbb" or a palette name to "#rrggbb"; empty when the text is not a colour.
std::string ColorValue(const std::string& text);
/// The colour scaled towards black (amount < 0) or white (amount > 0), "#rrggbb".
std::string Tone(const std::string& hex, double amount);

struct Output {
    std::string family;               ///< the description's family
    std::string file;                 ///< the description, for messages
    std::vector<std::string> listed;  ///< the ids (as text) and shared names of its entries
    /// File name (relative to the description's folder) -> text of each variants file.
    std::map<std::string, std::string> variantFiles;
    /// Library node path -> {sprite, pos}; in the order first written.
    std::vector<std::pair<std::string, nlohmann::ordered_json>> nodes;
    std::vector<std::string> sprites;  ///< every sprite name made
};

/// Expands one description (file names it in messages). Throws Error.
Output Expand(const nlohmann::ordered_json& description, const std::string& file);

/// Throws Error naming what a family that must be complete (the face parts the face designer
/// cycles through) leaves out.
void CheckComplete(const Output& output);

/// The library template: every node of every output under one root, with the tops print list on the
/// root. deps: the sprite bundles of the families.
std::string LibraryText(const std::vector<Output>& outputs, const std::vector<std::string>& deps);

}  // namespace CharArt

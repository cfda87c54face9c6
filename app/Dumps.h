// The executable's inspection modes: --dump-catalogue and --dump-store print JSON and quit.
#pragma once

#include <ostream>
#include <string>

namespace App {

/// Prints the parsed catalogue, {"items": [{every field by name}], "compose": [{"id1", "id2", "id3"}]}.
/// location: a folder holding the bundle's catalogue files (item.bytes, compose.bytes, scrambled as in
/// the bundle), or the bundle file itself once ConfigManager::readBundleNow is wired. Returns the exit
/// status: 0, or 1 with a message on err when nothing could be read.
int DumpCatalogue(const std::string& location, std::ostream& out, std::ostream& err);

/// Prints {"<key>": value} for every key of the store file, opened read-only (nothing is changed,
/// moved or created). "map1".."map6" are decompressed and parsed, the other JSON documents parsed,
/// plain strings and integers printed as they are; a value that cannot be decoded is printed as its
/// stored text. Returns 0, or 1 with a message on err when the file cannot be read.
int DumpStore(const std::string& storePath, std::ostream& out, std::ostream& err);

}  // namespace App

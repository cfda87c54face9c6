// Names of bundles and of the assets inside them. Bundle names are lower-case relative paths
// ("prefabs/model/cup"); an asset is stored under its lower-case file name ("cup.prefab") and found
// case-insensitively, with or without its extension ("Cup", "cup.prefab", "item" for "item.bytes").
#pragma once

#include <string>
#include <string_view>

namespace Engine::AssetName {

/// ASCII lower case; other bytes (UTF-8 sequences) are kept as they are.
std::string ToLower(std::string_view s);
/// The name without its last extension ("item.bytes" -> "item"; "a.b.c" -> "a.b"; "item" -> "item").
std::string_view Stem(std::string_view name);
/// The last extension with its dot (".bytes"), or empty.
std::string_view Extension(std::string_view name);
/// Whether a query names the stored asset: equal ignoring case, or equal once the extension is taken
/// off either side.
bool Matches(std::string_view stored, std::string_view query);
/// Whether a bundle name is usable as a file path below the asset folder: not empty, lower case,
/// relative, no "." or ".." segments, no empty segments, no backslashes.
bool IsValidBundleName(std::string_view name);

}  // namespace Engine::AssetName

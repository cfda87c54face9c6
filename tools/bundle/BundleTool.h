// The bundle tool's commands and shared helpers.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace BundleTool {

/// A failure that stops the build: what it concerns and why.
struct Failure : std::runtime_error {
    Failure(const std::string& what, const std::string& reason) : std::runtime_error(what + ": " + reason) {}
};

/// zorvo-bundle pack --name NAME --out FILE [--dep B]... [--atlas-list L]... [--sprites L]...
///                   [--template T.json]... [--file NAME=PATH]... [--font NAME=PATH[#FACE]]...
int PackCommand(const std::vector<std::string>& args);
/// zorvo-bundle manifest --out FILE BUNDLE_FILE...
int ManifestCommand(const std::vector<std::string>& args);
/// zorvo-bundle dump FILE
int DumpCommand(const std::vector<std::string>& args);

/// Registers every component type templates may name (engine and game), once.
void RegisterContentComponents();

bool ReadBytes(const std::string& path, std::vector<uint8_t>& out);

}  // namespace BundleTool

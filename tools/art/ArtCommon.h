// Helpers shared by the art tool's commands: files, subprocesses, failure reporting.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace ArtTool {

/// A failure that stops the build: the file it concerns and the reason.
struct Failure : std::runtime_error {
    Failure(const std::string& file, const std::string& reason) : std::runtime_error(file + ": " + reason) {}
};

bool ReadFile(const std::string& path, std::string& out);
/// Writes through a temporary file and a rename. Throws Failure.
void WriteFile(const std::string& path, const std::string& data);
void WriteFile(const std::string& path, const std::vector<unsigned char>& data);
/// Runs a command line, returns its exit status and its combined output.
int Run(const std::string& commandLine, std::string& output);
/// Quotes an argument for the shell.
std::string Quote(const std::string& arg);
/// The file name without folder and last extension.
std::string Stem(const std::string& path);
std::string Folder(const std::string& path);
/// Creates a folder and its parents.
void MakeFolders(const std::string& path);
/// Reads a list file: one path a line (blank lines skipped).
std::vector<std::string> ReadList(const std::string& path);
/// Expands arguments of the form @file into the lines of that file.
std::vector<std::string> ExpandArguments(const std::vector<std::string>& args);

}  // namespace ArtTool

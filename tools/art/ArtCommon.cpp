/*
 * Gives the art commands their file access, shell calls and argument lists. Most problems are
 * thrown as Failure with the path in front, while ReadFile and Run report through their return
 * values so that the caller can decide what a missing file or a failed program means. The
 * functions share no state.
 */
#include "tools/art/ArtCommon.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>

namespace ArtTool {

// Returns false and leaves out untouched when the file cannot be opened. LoadPicture relies on
// this to treat a missing description as normal.
bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream s;
    s << f.rdbuf();
    out = s.str();
    return true;
}

void WriteFile(const std::string& path, const std::string& data) {
    std::string tmp = path + ".tmp";
    {
        // The block closes the stream, and so flushes it, before the rename. A reader of path then
        // meets the old content or the new one, not a half-written file.
        std::ofstream f(tmp, std::ios::binary);
        if (!f) throw Failure(path, "cannot be written");
        f.write(data.data(), std::streamsize(data.size()));
        if (!f) throw Failure(path, "cannot be written");
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) throw Failure(path, "cannot be written: " + ec.message());
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& data) {
    WriteFile(path, std::string(data.begin(), data.end()));
}

int Run(const std::string& commandLine, std::string& output) {
    output.clear();
    FILE* p = popen((commandLine + " 2>&1").c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
    // The pipe is read to its end first, so a talkative child is not cut off while writing.
    int status = pclose(p);
    if (status == -1) return -1;
    // A child ended by a signal has no exit status and is reported as 128.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Inside single quotes the shell leaves everything alone except the quote itself, so that one is
// closed, escaped and reopened: a'b becomes 'a'\''b'.
std::string Quote(const std::string& arg) {
    std::string q = "'";
    for (char c : arg) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::string Stem(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

std::string Folder(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

void MakeFolders(const std::string& path) {
    // Folder gives an empty string for a bare file name, which means the current folder.
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) throw Failure(path, "folder cannot be created: " + ec.message());
}

std::vector<std::string> ReadList(const std::string& path) {
    std::string text;
    if (!ReadFile(path, text)) throw Failure(path, "list cannot be read");
    std::vector<std::string> lines;
    std::istringstream s(text);
    std::string line;
    while (std::getline(s, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> ExpandArguments(const std::vector<std::string>& args) {
    std::vector<std::string> out;
    for (const auto& a : args) {
        // Expansion goes one level deep: a listed line that itself starts with @ is kept as it is.
        if (!a.empty() && a[0] == '@') {
            for (auto& l : ReadList(a.substr(1))) out.push_back(l);
        } else {
            out.push_back(a);
        }
    }
    return out;
}

}  // namespace ArtTool

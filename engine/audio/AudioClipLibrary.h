// Clips found by name in a folder of built-in sounds: root + name + ".ogg", else + ".wav". Each name
// is decoded fully on its first request and kept; a name without a usable file is remembered as none,
// so a missing sound is looked for once.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

namespace Engine {

class AudioClip;

class AudioClipLibrary {
public:
    explicit AudioClipLibrary(std::string root = {}) : root_(std::move(root)) {}

    /// Folder the names are relative to, with its trailing separator ("assets/Audio/").
    void SetRoot(std::string root) { root_ = std::move(root); }
    const std::string& Root() const { return root_; }

    /// The clip of that name, or nullptr when no file holds one (logged on the first request).
    std::shared_ptr<AudioClip> Load(const std::string& name);
    /// Whether name was requested since the last Clear (found or not).
    bool Contains(const std::string& name) const { return clips_.count(name) != 0; }
    size_t Size() const { return clips_.size(); }
    /// Forgets every clip and every miss.
    void Clear() { clips_.clear(); }

private:
    std::string root_;
    std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;
};

}  // namespace Engine

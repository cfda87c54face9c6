/*
 * Turns a sound name into a decoded clip, touching the disk only for names not yet in the map;
 * entries, null ones included, outlive a change of root until Clear.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <sys/stat.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace Engine {
namespace {
bool IsFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

std::shared_ptr<AudioClip> AudioClipLibrary::Load(const std::string& name) {
    auto it = clips_.find(name);
    if (it != clips_.end()) return it->second;
    std::shared_ptr<AudioClip> clip;
    bool found = false;
    for (const char* extension : {".ogg", ".wav"}) {
        std::string path = root_ + name + extension;
        if (!IsFile(path)) continue;
        found = true;
        clip = AudioClip::LoadFile(path, name);  // a corrupt file is logged there
        // The first existing file decides: when the .ogg is corrupt, a .wav beside it is not tried
        // and null is kept.
        break;
    }
    if (!found) Log::Warning("audio clip \"" + name + "\" not found in " + root_);
    clips_.emplace(name, clip);
    return clip;
}

}  // namespace Engine

// Fuzzes decoding a sound file (WAVE or Ogg Vorbis), as the clip library reads each clip.
// fuzz-link: zorvo_engine_audio
#include <cstddef>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    auto clip = Engine::AudioClip::Decode("fuzz", data, size);
    if (clip && clip->Samples().size() % size_t(clip->Channels()) != 0) __builtin_trap();
    return 0;
}

// Fuzzes decoding a picture (PNG or JPEG), as textures, sprite atlases and downloaded icons are read.
// fuzz-link: zorvo_engine_render
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0, channels = 0;
    std::string error;
    // The last byte chooses whether the picture is widened to RGBA, as atlases ask.
    bool rgba = size > 0 && (data[size - 1] & 1);
    if (Engine::ImageCodec::Decode(data, size, rgba, pixels, width, height, channels, error) &&
        pixels.size() != size_t(width) * size_t(height) * size_t(channels))
        __builtin_trap();
    return 0;
}

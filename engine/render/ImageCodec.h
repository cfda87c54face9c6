// PNG/JPEG decoding and PNG writing (stb_image, stb_image_write), kept inside the renderer module so
// that no other module's copy of those libraries clashes with ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::ImageCodec {

/// Decodes PNG or JPEG bytes to tightly packed pixels with rows bottom-up (row 0 = the bottom row).
/// channels is 3 (RGB) or 4 (RGBA): pictures with alpha (or wantRGBA) give 4. Thread-safe.
bool Decode(const void* bytes, size_t size, bool wantRGBA, std::vector<uint8_t>& pixels, int& width,
            int& height, int& channels, std::string& error);

/// Writes a PNG file from pixels given top row first (channels 1..4). False when it cannot be written.
bool WritePng(const std::string& path, const uint8_t* pixels, int width, int height, int channels);

/// Encodes a PNG in memory from pixels given top row first.
bool EncodePng(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out);

}  // namespace Engine::ImageCodec

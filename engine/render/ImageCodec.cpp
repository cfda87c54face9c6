#include "engine/render/ImageCodec.h"

#include <cstring>

// Private copies: every function is static to this file.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace Engine::ImageCodec {

namespace {
// Largest side accepted: a damaged header can claim any size, and the decoder allocates it whole.
constexpr int MAX_SIDE = 8192;
}  // namespace

bool Decode(const void* bytes, size_t size, bool wantRGBA, std::vector<uint8_t>& pixels, int& width,
            int& height, int& channels, std::string& error) {
    pixels.clear();
    if (!bytes || size == 0) {
        error = "no image data";
        return false;
    }
    if (size > size_t(INT32_MAX)) {
        error = "image data too large";
        return false;
    }
    int w = 0, h = 0, n = 0;
    if (!stbi_info_from_memory(static_cast<const stbi_uc*>(bytes), int(size), &w, &h, &n)) {
        error = std::string("not a readable PNG or JPEG picture (") + stbi_failure_reason() + ")";
        return false;
    }
    if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) {
        error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is too large";
        return false;
    }
    int want = (wantRGBA || n == 2 || n == 4) ? 4 : 3;
    // The decoder's own flip flag is process-wide; the rows are flipped here instead.
    stbi_uc* data = stbi_load_from_memory(static_cast<const stbi_uc*>(bytes), int(size), &w, &h, &n, want);
    if (!data) {
        error = std::string("corrupt picture (") + stbi_failure_reason() + ")";
        return false;
    }
    size_t row = size_t(w) * size_t(want);
    pixels.resize(row * size_t(h));
    for (int y = 0; y < h; ++y) std::memcpy(&pixels[size_t(h - 1 - y) * row], data + size_t(y) * row, row);
    stbi_image_free(data);
    width = w;
    height = h;
    channels = want;
    return true;
}

namespace {
void AppendToVector(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

bool EncodePng(const uint8_t* pixels, int width, int height, int channels, std::vector<uint8_t>& out) {
    out.clear();
    if (!pixels || width <= 0 || height <= 0 || channels < 1 || channels > 4) return false;
    return stbi_write_png_to_func(AppendToVector, &out, width, height, channels, pixels, width * channels) !=
           0;
}

bool WritePng(const std::string& path, const uint8_t* pixels, int width, int height, int channels) {
    std::vector<uint8_t> png;
    if (!EncodePng(pixels, width, height, channels, png)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace Engine::ImageCodec

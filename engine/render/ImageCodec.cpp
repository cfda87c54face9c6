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

uint32_t ReadBe32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// A PNG's empty image data chunks, which carry nothing, are dropped before decoding: the decoder
// copies an empty first one into a buffer it has not made yet (a null pointer). False when there are
// none (the bytes are decoded as they are).
bool WithoutEmptyImageData(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(data, SIGNATURE, 8) != 0) return false;
    bool found = false;
    size_t pos = 8;
    while (size - pos >= 12) {
        uint64_t length = ReadBe32(data + pos);
        if (length > size - pos - 12) break;
        size_t next = pos + 12 + size_t(length);
        bool empty = length == 0 && std::memcmp(data + pos + 4, "IDAT", 4) == 0;
        if (empty && !found) {
            found = true;
            out.assign(data, data + pos);
        } else if (found && !empty) {
            out.insert(out.end(), data + pos, data + next);
        }
        pos = next;
    }
    if (!found) return false;
    out.insert(out.end(), data + pos, data + size);  // whatever follows the last whole chunk
    return true;
}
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
    std::vector<uint8_t> cleaned;
    if (WithoutEmptyImageData(static_cast<const uint8_t*>(bytes), size, cleaned)) {
        bytes = cleaned.data();
        size = cleaned.size();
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
    // The callback appends, so leftovers would end up in front of the PNG data.
    out.clear();
    if (!pixels || width <= 0 || height <= 0 || channels < 1 || channels > 4) return false;
    return stbi_write_png_to_func(AppendToVector, &out, width, height, channels, pixels, width * channels) !=
           0;
}

bool WritePng(const std::string& path, const uint8_t* pixels, int width, int height, int channels) {
    std::vector<uint8_t> png;
    // Encoding comes before opening, so rejected pixels do not truncate an existing file.
    if (!EncodePng(pixels, width, height, channels, png)) return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // Buffered bytes may reach the disk only on closing, so its result counts too; fclose stands
    // first so that it runs even after a short write.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace Engine::ImageCodec

/*
 * Makes textures from encoded images, raw pixels or a fill colour, and puts them on the graphics
 * device when their id is asked for. The factories fill the memory copy and leave the texture
 * dirty; DeviceHandle does the upload and then frees the pixels unless they are to be kept.
 * Writers mark the texture dirty again, and reads try memory before the device. A device id counts
 * only together with the context generation it was made in, so a new generation forces another
 * upload from memory.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/gles2/GlesDevice.h"
#include "engine/render/ImageCodec.h"

namespace Engine {
int BytesPerPixel(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGBA8:
            return 4;
        case TextureFormat::RGB8:
            return 3;
        case TextureFormat::Alpha8:
            return 1;
    }
    return 4;
}

std::shared_ptr<Texture> Texture::Decode(const void* bytes, size_t size, std::string name, bool keepPixels,
                                         std::string* error, bool forceRGBA) {
    std::vector<uint8_t> pixels;
    int w = 0, h = 0, n = 0;
    std::string why;
    if (!ImageCodec::Decode(bytes, size, forceRGBA, pixels, w, h, n, why)) {
        if (error) *error = why;
        return nullptr;
    }
    // The private constructor rules out make_shared. The member defaults leave the texture dirty
    // and without a device id, so the first DeviceHandle call uploads it.
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->width_ = w;
    t->height_ = h;
    t->format_ = n == 4 ? TextureFormat::RGBA8 : TextureFormat::RGB8;
    t->pixels_ = std::move(pixels);
    t->keepPixels_ = keepPixels;
    return t;
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, TextureFormat format,
                                             std::vector<uint8_t> pixels, std::string name, bool keepPixels) {
    // The sign tests come first because a negative size would become a huge size_t. The factors
    // are widened before multiplying so that the product does not overflow int; 2x2 RGB8 needs
    // exactly 12 bytes.
    if (width <= 0 || height <= 0 ||
        pixels.size() != size_t(width) * size_t(height) * size_t(BytesPerPixel(format))) {
        Log::Error("texture '" + name + "': " + std::to_string(pixels.size()) + " bytes do not make " +
                   std::to_string(width) + "x" + std::to_string(height) + " pixels");
        return nullptr;
    }
    std::shared_ptr<Texture> t(new Texture());
    t->name_ = std::move(name);
    t->width_ = width;
    t->height_ = height;
    t->format_ = format;
    t->pixels_ = std::move(pixels);
    t->keepPixels_ = keepPixels;
    return t;
}

std::shared_ptr<Texture> Texture::CreateWritable(int width, int height, TextureFormat format, Color32 fill,
                                                 std::string name) {
    if (width <= 0 || height <= 0) {
        Log::Error("texture '" + name + "': no pixels in a " + std::to_string(width) + "x" +
                   std::to_string(height) + " texture");
        return nullptr;
    }
    int bpp = BytesPerPixel(format);
    std::vector<uint8_t> px(size_t(width) * size_t(height) * size_t(bpp));
    const uint8_t rgba[4] = {fill.r, fill.g, fill.b, fill.a};
    for (size_t i = 0; i < px.size(); i += size_t(bpp)) {
        // Alpha8 takes only the fill's alpha; for RGB8, copying bpp = 3 bytes leaves the alpha
        // out.
        if (format == TextureFormat::Alpha8)
            px[i] = fill.a;
        else
            std::memcpy(&px[i], rgba, size_t(bpp));
    }
    return FromPixels(width, height, format, std::move(px), std::move(name), true);
}

// Converts by way of RGBA8, so one loop serves every pair of formats. An Alpha8 source held in
// memory arrives as white with its coverage in alpha, and an Alpha8 copy keeps just that alpha.
std::shared_ptr<Texture> Texture::WritableCopy(const Texture* source, TextureFormat format,
                                               std::string name) {
    if (!source) return nullptr;
    if (name.empty()) name = source->Name() + " (copy)";
    auto copy = CreateWritable(source->Width(), source->Height(), format, {255, 255, 255, 255}, name);
    if (!copy) return nullptr;
    std::vector<uint8_t> rgba;
    if (!source->ReadPixels(rgba)) {
        Log::Warning("texture '" + source->Name() + "' cannot be read; its copy starts white");
        return copy;
    }
    int bpp = BytesPerPixel(format);
    std::vector<uint8_t>& dst = copy->pixels_;
    for (size_t i = 0, n = size_t(copy->width_) * size_t(copy->height_); i < n; ++i) {
        const uint8_t* s = &rgba[i * 4];
        uint8_t* d = &dst[i * size_t(bpp)];
        if (format == TextureFormat::Alpha8) {
            d[0] = s[3];
        } else {
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            if (bpp == 4) d[3] = s[3];
        }
    }
    copy->Apply();
    return copy;
}

Texture::~Texture() {
    // The generation goes along because an id means nothing outside the context it was made in.
    if (handle_) Gles::GlesDevice::Get().QueueDelete(handle_, deviceGeneration_);
}

Color32 Texture::GetPixel(int x, int y) const {
    if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    int bpp = BytesPerPixel(format_);
    // In an RGB8 texture 4 pixels wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * size_t(bpp)];
    switch (format_) {
        case TextureFormat::RGBA8:
            return {p[0], p[1], p[2], p[3]};
        case TextureFormat::RGB8:
            return {p[0], p[1], p[2], 255};
        case TextureFormat::Alpha8:
            return {255, 255, 255, p[0]};
    }
    return {};
}

bool Texture::ReadPixels(std::vector<uint8_t>& out) const {
    size_t n = size_t(width_) * size_t(height_);
    // Memory comes first because it may hold changes that have not been uploaded yet.
    if (!pixels_.empty()) {
        out.resize(n * 4);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                Color32 c = GetPixel(x, y);
                uint8_t* d = &out[(size_t(y) * size_t(width_) + size_t(x)) * 4];
                d[0] = c.r;
                d[1] = c.g;
                d[2] = c.b;
                d[3] = c.a;
            }
        return true;
    }
    auto& dev = Gles::GlesDevice::Get();
    // An id from an earlier generation does not name this texture in the present context, so it
    // must not be read.
    if (!handle_ || !dev.Available() || deviceGeneration_ != dev.Generation()) return false;
    return dev.ReadTexture(handle_, width_, height_, out);
}

bool Texture::LoadRawTextureData(const uint8_t* data, size_t size) {
    size_t want = size_t(width_) * size_t(height_) * size_t(BytesPerPixel(format_));
    if (!data || size != want) {
        Log::Error("texture '" + name_ + "': raw data of " + std::to_string(size) + " bytes, " +
                   std::to_string(want) + " expected; not loaded");
        return false;
    }
    pixels_.assign(data, data + size);
    // Without this, the next upload would drop the new pixels of a texture made without
    // keepPixels.
    keepPixels_ = true;
    dirty_ = true;
    ++revision_;
    return true;
}

bool Texture::SetRegion(int x, int y, int w, int h, const uint8_t* data) {
    if (pixels_.empty() || !data || w <= 0 || h <= 0) return false;
    int bpp = BytesPerPixel(format_);
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    if (x0 >= x1 || y0 >= y1) return false;
    for (int yy = y0; yy < y1; ++yy) {
        // The source keeps its full row length w even when clipped. With x = -2 and w = 5 on a
        // wide texture, x0 is 0 and x1 is 3, so each row skips 2 source pixels and copies 3.
        const uint8_t* src = data + (size_t(yy - y) * size_t(w) + size_t(x0 - x)) * size_t(bpp);
        uint8_t* dst = &pixels_[(size_t(yy) * size_t(width_) + size_t(x0)) * size_t(bpp)];
        std::memcpy(dst, src, size_t(x1 - x0) * size_t(bpp));
    }
    keepPixels_ = true;
    dirty_ = true;
    ++revision_;
    return true;
}

unsigned Texture::DeviceHandle() {
    auto& dev = Gles::GlesDevice::Get();
    if (!dev.Available()) return 0;
    if (handle_ && deviceGeneration_ != dev.Generation()) {
        // The context this texture lived in is gone: upload again from memory when possible.
        handle_ = 0;
        dirty_ = true;
    }
    if (!dirty_ && handle_) return handle_;
    if (pixels_.empty()) {
        if (!lostLogged_) Log::Warning("texture '" + name_ + "' lost its pixels with the drawing context");
        lostLogged_ = true;
        // This is 0 once the context was lost, since the id was reset above. The flag limits the
        // warning to one per texture.
        return handle_;
    }
    unsigned h = dev.UploadTexture(handle_, width_, height_, format_, pixels_.data());
    // The texture stays dirty and keeps its pixels, so the next call tries again.
    if (!h) return 0;
    handle_ = h;
    deviceGeneration_ = dev.Generation();
    dirty_ = false;
    ++uploadCount_;
    // From here on a lost context cannot be repaired from memory. clear() alone would keep the
    // capacity allocated, hence shrink_to_fit.
    if (!keepPixels_) {
        pixels_.clear();
        pixels_.shrink_to_fit();
    }
    return handle_;
}

}  // namespace Engine

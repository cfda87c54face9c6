// A picture in memory and, once drawn, on the graphics device. Rows are stored bottom-up: row 0 is
// the bottom row of the picture, so texture-space y grows upwards like world y. Edges are clamped and
// no mipmaps are made, so textures of any size (not only powers of two) draw on GLES2 and WebGL 1.
//
// The device copy is made lazily, on the main thread, the first time the texture is drawn after a
// change; without a drawing context everything works the same and nothing is uploaded. A texture may
// be created on any thread (decoding on a worker is fine); it must only be drawn on the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class TextureFormat {
    RGBA8,   ///< 4 bytes a pixel: red, green, blue, alpha
    RGB8,    ///< 3 bytes a pixel: red, green, blue (opaque); rows are tightly packed
    Alpha8,  ///< 1 byte a pixel: coverage; drawn as white with that alpha (glyph atlases)
};

/// Bytes per pixel of a format.
int BytesPerPixel(TextureFormat format);

class Texture {
public:
    /// Decodes PNG or JPEG bytes (RGBA8 when the picture has alpha or is grey with alpha, RGB8
    /// otherwise; forceRGBA makes it always RGBA8). keepPixels keeps the decoded pixels in memory
    /// after the upload (ReadPixels works then without a device read-back). Corrupt data: nullptr, the
    /// reason in error when given (nothing is logged here: the caller knows what the file was).
    static std::shared_ptr<Texture> Decode(const void* bytes, size_t size, std::string name, bool keepPixels,
                                           std::string* error = nullptr, bool forceRGBA = false);
    /// A texture of the given size from pixels laid out bottom-up. A pixel buffer whose size is not
    /// width × height × BytesPerPixel(format) gives nullptr (logged).
    static std::shared_ptr<Texture> FromPixels(int width, int height, TextureFormat format,
                                               std::vector<uint8_t> pixels, std::string name,
                                               bool keepPixels = false);
    /// A writable texture whose pixels stay in memory and may be replaced every frame (paint board,
    /// glyph atlas). Starts filled with fill (for RGB8 the alpha of fill is ignored).
    static std::shared_ptr<Texture> CreateWritable(int width, int height, TextureFormat format,
                                                   Color32 fill = {255, 255, 255, 255},
                                                   std::string name = "");

    /// A writable texture of source's size and the given format holding source's pixels (read from
    /// memory or back from the device), for pictures painted at run time over their original art.
    /// When the source cannot be read the copy starts white (logged). nullptr for a null source.
    static std::shared_ptr<Texture> WritableCopy(const Texture* source, TextureFormat format,
                                                 std::string name = "");

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const std::string& Name() const { return name_; }
    /// Size in pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }
    TextureFormat Format() const { return format_; }
    /// Whether the pixels are in memory (always for writable textures; for the others until their
    /// first upload, and for good when keepPixels was asked).
    bool HasPixels() const { return !pixels_.empty(); }
    /// The pixels in memory, bottom-up, tightly packed; empty when not kept.
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    /// Colour of pixel (x, y), y counted from the bottom row; transparent black outside or when the
    /// pixels are not in memory.
    Color32 GetPixel(int x, int y) const;

    /// Copies the pixels as RGBA8 bottom-up into out: from memory when kept, else read back from the
    /// device. False when neither is possible (no context, or the device cannot read it).
    bool ReadPixels(std::vector<uint8_t>& out) const;

    /// Replaces every pixel with raw bytes of this texture's format (width × height × bytes per pixel,
    /// rows bottom-up). The device copy is refreshed once, the next time the texture is drawn, however
    /// often this is called in one frame. Wrong size: false, logged, nothing changes. Keeps the pixels
    /// in memory from then on.
    bool LoadRawTextureData(const uint8_t* data, size_t size);
    /// Overwrites a rectangle (x, y from the bottom-left, w × h pixels of this format, rows bottom-up)
    /// and marks the texture for upload. Out-of-range rectangles are clipped. Needs the pixels in memory.
    bool SetRegion(int x, int y, int w, int h, const uint8_t* data);
    /// Marks the in-memory pixels as changed (after writing through MutablePixels).
    void Apply() { dirty_ = true; }
    /// Writable access to the pixels in memory (call Apply afterwards).
    std::vector<uint8_t>& MutablePixels() { return pixels_; }

    /// Bumped on every change of the pixels (for caches of derived data).
    uint64_t Revision() const { return revision_; }

    // ---- device side (the renderer) ----
    /// Uploads when needed and returns the device texture id; 0 without a context. Main thread only.
    unsigned DeviceHandle();
    /// Number of uploads done so far (tests of the once-a-frame rule).
    int UploadCount() const { return uploadCount_; }

private:
    Texture() = default;
    std::string name_;
    int width_ = 0, height_ = 0;
    TextureFormat format_ = TextureFormat::RGBA8;
    std::vector<uint8_t> pixels_;
    bool keepPixels_ = false;
    bool dirty_ = true;
    unsigned handle_ = 0;
    uint64_t revision_ = 1;
    int uploadCount_ = 0;
    uint32_t deviceGeneration_ = 0;  // context generation the handle belongs to
    bool lostLogged_ = false;
};

}  // namespace Engine

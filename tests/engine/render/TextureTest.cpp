/*
 * Checks textures from decoding to drawing: pixels come from encoded pictures, raw buffers or
 * code, and are read back through GetPixel or ReadPixels. Row 0 is the bottom row throughout, the
 * reverse of the order in an image file. Bad input must give an empty result or false, and a
 * refused load must leave the old pixels in place. Only the upload test needs a drawing context
 * and skips itself without one; the others work on pixels in memory.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/SpriteRenderer.h"

using namespace Engine;

namespace {

// A 2 x 3 picture, top row first as image files store it: red, green, blue rows with alpha 200.
std::vector<uint8_t> ThreeRowPng(int channels) {
    // Each row has its own colour, so a picture decoded upside down shows up at once. The fourth
    // value is written only when channels is 4.
    const uint8_t rows[3][4] = {{255, 0, 0, 200}, {0, 255, 0, 200}, {0, 0, 255, 200}};
    std::vector<uint8_t> px;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < channels; ++c) px.push_back(rows[y][c]);
    std::vector<uint8_t> png;
    EXPECT_TRUE(ImageCodec::EncodePng(px.data(), 2, 3, channels, png));
    return png;
}

}  // namespace

TEST(Texture, DecodedRowsAreBottomUp) {
    for (int channels : {3, 4}) {
        auto png = ThreeRowPng(channels);
        auto t = Texture::Decode(png.data(), png.size(), "rows", true);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->Width(), 2);
        EXPECT_EQ(t->Height(), 3);
        EXPECT_EQ(t->Format(), channels == 4 ? TextureFormat::RGBA8 : TextureFormat::RGB8);
        // A format without alpha reads back as opaque, so the 200 survives only in the
        // four-channel picture.
        uint8_t a = channels == 4 ? 200 : 255;
        EXPECT_EQ(t->GetPixel(0, 0), (Color32{0, 0, 255, a})) << "row 0 is the picture's bottom row";
        EXPECT_EQ(t->GetPixel(1, 2), (Color32{255, 0, 0, a}));
        // Valid rows are 0 to 2, so y = 3 is the first one outside and reads as transparent black.
        EXPECT_EQ(t->GetPixel(0, 3), (Color32{0, 0, 0, 0})) << "outside";
    }
    auto png = ThreeRowPng(3);
    // The last argument asks for four channels even though the picture has three.
    auto forced = Texture::Decode(png.data(), png.size(), "rgba", false, nullptr, true);
    ASSERT_TRUE(forced);
    EXPECT_EQ(forced->Format(), TextureFormat::RGBA8);
}

TEST(Texture, CorruptOrMissingDataGivesNothing) {
    auto png = ThreeRowPng(4);
    std::string error;
    EXPECT_FALSE(Texture::Decode(png.data(), png.size() / 2, "cut", false, &error));
    EXPECT_FALSE(error.empty());
    const char junk[] = "not a picture at all";
    EXPECT_FALSE(Texture::Decode(junk, sizeof junk, "junk", false, &error));
    EXPECT_FALSE(Texture::Decode(nullptr, 0, "none", false, &error));
    LogCapture log;
    // 4 x 4 pixels of 3 bytes need 48 bytes, so 47 is the nearest size that is too small.
    EXPECT_FALSE(Texture::FromPixels(4, 4, TextureFormat::RGB8, std::vector<uint8_t>(47), "short"));
    EXPECT_TRUE(log.Contains("short"));
}

TEST(Texture, EmptyImageDataChunksAreSkippedAndHugeSizesRefused) {
    // An empty "IDAT" before the picture's own (legal, and which the decoder read through a null
    // pointer, found by the picture fuzzer) changes nothing.
    auto png = ThreeRowPng(4);
    // A whole chunk with no data: four length bytes of zero, the type, then the checksum, which
    // must be right for the chunk to be legal.
    const uint8_t empty[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    // 8 signature bytes, 12 bytes of length, type and checksum around the header chunk, and its 13
    // data bytes: the next chunk starts at 33.
    size_t at = 8 + 12 + 13;  // after the signature and the header chunk
    std::vector<uint8_t> padded(png.begin(), png.begin() + long(at));
    padded.insert(padded.end(), empty, empty + 12);
    padded.insert(padded.end(), png.begin() + long(at), png.end());
    auto t = Texture::Decode(padded.data(), padded.size(), "padded", true);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetPixel(1, 2), (Color32{255, 0, 0, 200}));
    // A header claiming 100000 pixels a side is refused before anything is allocated for it.
    std::vector<uint8_t> huge = png;
    // Bytes 16 to 19 hold the width, high byte first: 65536 + 0x86 * 256 + 0xA0 = 100000. The
    // header's checksum is left stale, so the message checked below shows that the size is what
    // gets reported.
    huge[16] = 0, huge[17] = 1, huge[18] = 0x86, huge[19] = 0xA0;
    std::string error;
    EXPECT_FALSE(Texture::Decode(huge.data(), huge.size(), "huge", false, &error));
    EXPECT_NE(std::string::npos, error.find("too large")) << error;
}

TEST(Texture, RawDataMustMatchTheSize) {
    auto t = Texture::CreateWritable(4, 2, TextureFormat::RGB8, {10, 20, 30, 0});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetPixel(3, 1), (Color32{10, 20, 30, 255}));
    std::vector<uint8_t> data(4 * 2 * 3, 7);
    LogCapture log;
    EXPECT_FALSE(t->LoadRawTextureData(data.data(), data.size() - 1));
    EXPECT_TRUE(log.Contains("raw data"));
    EXPECT_EQ(t->GetPixel(0, 0), (Color32{10, 20, 30, 255})) << "a refused load changes nothing";
    data[0] = 99;  // pixel (0, 0) is the first pixel of the bottom row
    EXPECT_TRUE(t->LoadRawTextureData(data.data(), data.size()));
    EXPECT_EQ(t->GetPixel(0, 0), (Color32{99, 7, 7, 255}));
}

TEST(Texture, RegionWritesAreClipped) {
    auto t = Texture::CreateWritable(4, 4, TextureFormat::Alpha8, {0, 0, 0, 0});
    const uint8_t block[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Only 2 x 2 of the 3 x 3 block fits. The source must still be stepped by its full width of 3:
    // pixel (3, 3) takes block[1 * 3 + 1], which is 5.
    EXPECT_TRUE(t->SetRegion(2, 2, 3, 3, block));
    EXPECT_EQ(t->GetPixel(2, 2).a, 1);
    EXPECT_EQ(t->GetPixel(3, 3).a, 5);
    EXPECT_EQ(t->GetPixel(1, 1).a, 0);
    // Nothing of this region lies inside the texture, so the write reports failure.
    EXPECT_FALSE(t->SetRegion(10, 10, 2, 2, block));
}

TEST(Texture, UploadedAtMostOncePerFrameAndReadBack) {
    // The scene installs the renderer, so it has to exist before the device is asked for.
    RenderTest::Scene scene;
    if (!Renderer::Get().HasDevice()) GTEST_SKIP() << "no drawing context";
    auto tex = Texture::CreateWritable(8, 8, TextureFormat::RGB8, {255, 255, 255, 255}, "board");
    Node* n = scene.world.CreateNode("board");
    n->SetLocalPosition({0, 0, 1});
    n->AddComponent<SpriteRenderer>()->sprite = Sprite::FromTexture(tex);
    Renderer::Get().RenderFrame();
    EXPECT_EQ(tex->UploadCount(), 1);
    std::vector<uint8_t> data(8 * 8 * 3, 40);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(tex->LoadRawTextureData(data.data(), data.size()));
    Renderer::Get().RenderFrame();
    EXPECT_EQ(tex->UploadCount(), 2) << "three loads in one frame, one upload";
    Renderer::Get().RenderFrame();
    EXPECT_EQ(tex->UploadCount(), 2) << "nothing changed, nothing uploaded";

    // An art texture whose pixels were dropped after the upload reads back from the device.
    auto art = RenderTest::Solid(5, 3, {12, 34, 56, 255}, "art");
    // The final false lets the texture drop its pixels once uploaded; Solid passes true, which is
    // why the art's pixels can still be copied here.
    auto dropped = Texture::FromPixels(5, 3, TextureFormat::RGBA8, art->Pixels(), "dropped", false);
    ASSERT_NE(dropped->DeviceHandle(), 0u);
    EXPECT_FALSE(dropped->HasPixels());
    std::vector<uint8_t> back;
    ASSERT_TRUE(dropped->ReadPixels(back));
    ASSERT_EQ(back.size(), 5u * 3 * 4);
    EXPECT_EQ(back[0], 12);
    EXPECT_EQ(back[1], 34);
    EXPECT_EQ(back[2], 56);
}

TEST(Texture, AWritableCopyStartsFromTheOriginalArt) {
    auto art = RenderTest::Solid(3, 2, {10, 20, 30, 40}, "board-art");
    auto copy = Texture::WritableCopy(art.get(), TextureFormat::RGB8);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Format(), TextureFormat::RGB8);
    EXPECT_EQ(copy->Width(), 3);
    // The art's alpha of 40 has no place in RGB8, so the copy reads 255.
    EXPECT_EQ(copy->GetPixel(2, 1), (Color32{10, 20, 30, 255}));
    // Painting the copy leaves the art alone, so a reset can start from the art again.
    std::vector<uint8_t> white(3 * 2 * 3, 255);
    copy->LoadRawTextureData(white.data(), white.size());
    EXPECT_EQ(art->GetPixel(2, 1), (Color32{10, 20, 30, 40}));
    EXPECT_EQ(Texture::WritableCopy(art.get(), TextureFormat::RGB8)->GetPixel(0, 0),
              (Color32{10, 20, 30, 255}));
    EXPECT_FALSE(Texture::WritableCopy(nullptr, TextureFormat::RGB8));
}

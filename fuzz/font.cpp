// Fuzzes reading a font file (a single font or a collection): every face it names is opened, and a
// few characters are measured, kerned and rasterised as a text would.
// fuzz-link: zorvo_engine_ui
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    std::vector<uint8_t> bytes(data, data + size);
    int faces = Engine::FontTables::FaceCount(bytes.data(), bytes.size());
    for (int face = 0; face < (faces > 2 ? 2 : faces > 0 ? faces : 1); ++face) {
        auto font = Engine::Font::FromBytes(bytes, face, "fuzz");
        if (!font) continue;
        float ascent, descent, gap;
        font->VerticalMetrics(32, ascent, descent, gap);
        const uint32_t chars[] = {'A', 'V', 'a', ' ', '0', 0x4E2D, 0xFFFF, 0x10FFFF, 0x110000};
        uint32_t previous = 'T';
        for (uint32_t c : chars) {
            font->HasGlyph(c);
            font->Advance(c, 32);
            font->Kerning(previous, c, 32);
            previous = c;
        }
        for (uint32_t c : {uint32_t('A'), uint32_t('g'), uint32_t(0x4E2D)}) {
            font->Glyph(c, 12);
            font->Glyph(c, 96);
        }
    }
    return 0;
}

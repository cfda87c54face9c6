// The binary layouts of "item.bytes" and "compose.bytes" (after the scrambled byte is restored).
#pragma once

#include <string>
#include <vector>

#include "game/data/ItemData.h"
#include "game/data/ParseUtil.h"

namespace Game::Data {

struct CatalogueCodec {
    /// One record at the stream's position. Trusting: values are taken as they are.
    static ItemData ReadItem(ByteStream& s);
    static void WriteItem(ByteStream& s, const ItemData& d);
    /// A count, then that many records. Reading stops early at the end of the stream (a count larger
    /// than the file never makes records out of nothing); a negative count reads no records.
    static std::vector<ItemData> ReadItems(ByteStream& s);
    static void WriteItems(ByteStream& s, const std::vector<ItemData>& items);
    static std::vector<ComposeData> ReadComposes(ByteStream& s);
    static void WriteComposes(ByteStream& s, const std::vector<ComposeData>& composes);
};

}  // namespace Game::Data

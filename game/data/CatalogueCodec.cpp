/*
 * Turns catalogue records into bytes and back. Items go through one shared field visitor, run with
 * a reading or a writing object, so both directions get the same fields in the same order; recipes
 * are three integers written out by hand. Each list is a count followed by its records, with no
 * names, tags or record lengths, so a change in field order or type makes older bytes unreadable.
 */
#include "game/data/CatalogueCodec.h"

#include "game/data/ItemDataFields.h"

namespace Game::Data {
namespace {

struct BinaryReader {
    ByteStream& s;
    // The name and the bounds belong to the visitor's common signature. Here position alone
    // decides which field a value goes to, and the bounds are not applied.
    void Int(const char*, int32_t& f, int32_t, int32_t) { f = ParseUtil::ReadInt32(s); }
    void U8(const char*, uint8_t& f, int, int) { f = ParseUtil::ReadByte(s); }
    void Bool(const char*, bool& f) { f = ParseUtil::ReadBool(s); }
    void Float(const char*, float& f) { f = ParseUtil::ReadFloat32(s); }
    void String(const char*, std::string& f) { f = ParseUtil::ReadString(s); }
    void IntArray(const char*, std::optional<std::vector<int32_t>>& f) { f = ParseUtil::ReadInt32Array(s); }
    void StringArray(const char*, std::optional<std::vector<std::string>>& f) {
        f = ParseUtil::ReadStringArray(s);
    }
    void Color(const char*, Engine::Color32& f) {
        // Red, green and blue are read in separate statements because their order is part of the
        // layout. Alpha has no byte in the stream, so it is set to opaque.
        f.r = ParseUtil::ReadByte(s);
        f.g = ParseUtil::ReadByte(s);
        f.b = ParseUtil::ReadByte(s);
        f.a = 255;
    }
};

struct BinaryWriter {
    ByteStream& s;
    void Int(const char*, const int32_t& f, int32_t, int32_t) { ParseUtil::WriteInt32(s, f); }
    void U8(const char*, const uint8_t& f, int, int) { ParseUtil::WriteByte(s, f); }
    void Bool(const char*, const bool& f) { ParseUtil::WriteBool(s, f); }
    void Float(const char*, const float& f) { ParseUtil::WriteFloat32(s, f); }
    void String(const char*, const std::string& f) { ParseUtil::WriteString(s, f); }
    void IntArray(const char*, const std::optional<std::vector<int32_t>>& f) { ParseUtil::WriteArray(s, f); }
    void StringArray(const char*, const std::optional<std::vector<std::string>>& f) {
        ParseUtil::WriteArray(s, f);
    }
    void Color(const char*, const Engine::Color32& f) {
        // Must mirror the reader's three bytes. Alpha is dropped, so a colour with an alpha other
        // than 255 comes back opaque.
        ParseUtil::WriteByte(s, f.r);
        ParseUtil::WriteByte(s, f.g);
        ParseUtil::WriteByte(s, f.b);
    }
};

}  // namespace

ItemData CatalogueCodec::ReadItem(ByteStream& s) {
    ItemData d;
    BinaryReader r{s};
    VisitItemFields(d, r);
    return d;
}

void CatalogueCodec::WriteItem(ByteStream& s, const ItemData& d) {
    BinaryWriter w{s};
    VisitItemFields(d, w);
}

std::vector<ItemData> CatalogueCodec::ReadItems(ByteStream& s) {
    int32_t count = ParseUtil::ReadInt32(s);
    std::vector<ItemData> items;
    // The list grows record by record instead of reserving count entries, so a huge count costs no
    // memory up front. The end of the stream is tested only between records, not inside one.
    for (int32_t i = 0; i < count && !s.AtEnd(); ++i) items.push_back(ReadItem(s));
    return items;
}

void CatalogueCodec::WriteItems(ByteStream& s, const std::vector<ItemData>& items) {
    ParseUtil::WriteInt32(s, static_cast<int32_t>(items.size()));
    for (const auto& d : items) WriteItem(s, d);
}

std::vector<ComposeData> CatalogueCodec::ReadComposes(ByteStream& s) {
    int32_t count = ParseUtil::ReadInt32(s);
    std::vector<ComposeData> list;
    for (int32_t i = 0; i < count && !s.AtEnd(); ++i) {
        ComposeData c;
        c.id1 = ParseUtil::ReadInt32(s);
        c.id2 = ParseUtil::ReadInt32(s);
        c.id3 = ParseUtil::ReadInt32(s);
        list.push_back(c);
    }
    return list;
}

void CatalogueCodec::WriteComposes(ByteStream& s, const std::vector<ComposeData>& composes) {
    ParseUtil::WriteInt32(s, static_cast<int32_t>(composes.size()));
    // The order id1, id2, id3 must match ReadComposes, as no shared visitor keeps the two in step
    // here.
    for (const auto& c : composes) {
        ParseUtil::WriteInt32(s, c.id1);
        ParseUtil::WriteInt32(s, c.id2);
        ParseUtil::WriteInt32(s, c.id3);
    }
}

}  // namespace Game::Data

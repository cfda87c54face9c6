// Big-endian binary reader and writer on an in-memory byte stream: the layout of the catalogue files
// and of every other binary the game reads or writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Data {

/// A growable byte buffer with one position shared by reads and writes.
class ByteStream {
public:
    ByteStream() = default;
    explicit ByteStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }
    size_t Length() const { return bytes_.size(); }
    /// Next byte to read or write, 0 .. Length().
    size_t Position() const { return position_; }
    void SetPosition(size_t position) { position_ = position < bytes_.size() ? position : bytes_.size(); }
    bool AtEnd() const { return position_ >= bytes_.size(); }
    size_t Remaining() const { return bytes_.size() - position_; }

    /// Copies up to n bytes from the position and advances past them; returns how many there were.
    size_t Read(uint8_t* out, size_t n);
    /// Writes n bytes at the position (overwriting, then growing) and advances past them.
    void Write(const uint8_t* data, size_t n);

private:
    std::vector<uint8_t> bytes_;
    size_t position_ = 0;
};

/// Readers never read outside the stream: at the end ReadByte gives 255, ReadBool false, and every
/// wider number whose bytes are not all there reads as 0 (the position then moves to the end).
/// Writers throw std::length_error for a string or array too long for its 16-bit count.
struct ParseUtil {
    static constexpr size_t MAX_STRING_BYTES = 2048;
    static constexpr size_t MAX_COUNT = 65535;

    static void WriteByte(ByteStream& s, uint8_t v);
    static void WriteBool(ByteStream& s, bool v);
    /// Stores the low 16 bits of the argument.
    static void WriteUInt16(ByteStream& s, uint32_t v);
    static void WriteUInt16(ByteStream& s, int32_t v) { WriteUInt16(s, static_cast<uint32_t>(v)); }
    static void WriteInt16(ByteStream& s, int16_t v);
    static void WriteInt32(ByteStream& s, int32_t v);
    static void WriteLong(ByteStream& s, int64_t v);
    static void WriteFloat32(ByteStream& s, float v);
    /// Length as unsigned 16-bit, then the UTF-8 bytes; an empty string is the length 0 alone.
    static void WriteString(ByteStream& s, std::string_view v);
    /// Arrays: count (unsigned 16-bit), then the values. An absent array is written as count 0.
    static void WriteArray(ByteStream& s, const std::vector<uint8_t>& v);
    static void WriteArray(ByteStream& s, const std::vector<int32_t>& v);
    static void WriteArray(ByteStream& s, const std::vector<float>& v);
    static void WriteArray(ByteStream& s, const std::vector<std::string>& v);
    template <class T>
    static void WriteArray(ByteStream& s, const std::optional<std::vector<T>>& v) {
        if (v)
            WriteArray(s, *v);
        else
            WriteUInt16(s, 0u);
    }
    static void WriteList(ByteStream& s, const std::vector<int32_t>& v) { WriteArray(s, v); }
    static void WriteList(ByteStream& s, const std::vector<std::string>& v) { WriteArray(s, v); }

    static uint8_t ReadByte(ByteStream& s);
    /// True only for the byte value 1.
    static bool ReadBool(ByteStream& s);
    static uint16_t ReadUInt16(ByteStream& s);
    static int16_t ReadInt16(ByteStream& s);
    static int32_t ReadInt32(ByteStream& s);
    static int64_t ReadLong(ByteStream& s);
    static float ReadFloat32(ByteStream& s);
    /// Length taken as signed 16-bit: 0 gives the empty string, and so does a negative length (which
    /// consumes nothing more). Bytes that are not valid UTF-8 decode as U+FFFD.
    static std::string ReadString(ByteStream& s);
    /// A count of 0 reads back as no array at all.
    static std::optional<std::vector<uint8_t>> ReadByteArray(ByteStream& s);
    static std::optional<std::vector<int32_t>> ReadInt32Array(ByteStream& s);
    static std::optional<std::vector<float>> ReadFloat32Array(ByteStream& s);
    static std::optional<std::vector<std::string>> ReadStringArray(ByteStream& s);
    /// A count of 0 reads back as a new empty list.
    static std::vector<int32_t> ReadInt32List(ByteStream& s);
    static std::vector<std::string> ReadStringList(ByteStream& s);
};

}  // namespace Game::Data

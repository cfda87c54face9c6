/*
 * Turns numbers, strings and arrays into big-endian bytes at the stream's position and back again.
 * Numbers wider than a byte pass through WriteBig and ReadBig, while strings and arrays put a
 * 16-bit count in front of their contents. Nothing in the bytes tells one kind of value from
 * another, so a reader must make the same sequence of calls as the writer did.
 */
#include "game/data/ParseUtil.h"

#include <cstring>
#include <stdexcept>

#include "game/data/Utf8.h"

namespace Game::Data {

size_t ByteStream::Read(uint8_t* out, size_t n) {
    size_t take = n < Remaining() ? n : Remaining();
    // The guard matters for an empty vector, whose data() may be null: memcpy must not get a null
    // pointer even for zero bytes.
    if (take) std::memcpy(out, bytes_.data() + position_, take);
    position_ += take;
    return take;
}

void ByteStream::Write(const uint8_t* data, size_t n) {
    // Grows only by what does not fit: with 10 bytes and position 8, writing 4 bytes overwrites
    // two and appends two.
    if (position_ + n > bytes_.size()) bytes_.resize(position_ + n);
    if (n) std::memcpy(bytes_.data() + position_, data, n);
    position_ += n;
}

namespace {

// Big-endian unsigned value of n bytes; 0 when fewer than n bytes remain.
uint64_t ReadBig(ByteStream& s, size_t n) {
    uint8_t buf[8] = {};
    // A partly read number is dropped, not shifted into place; the bytes that were there are
    // already consumed. buf limits n to 8.
    if (s.Read(buf, n) < n) return 0;
    uint64_t v = 0;
    // The first byte ends up highest: 0x12 then 0x34 gives 0x12, then 0x1234.
    for (size_t i = 0; i < n; ++i) v = (v << 8) | buf[i];
    return v;
}

void WriteBig(ByteStream& s, uint64_t v, size_t n) {
    uint8_t buf[8];
    // Takes the highest of the n bytes first: 0x1234 with n = 2 is shifted by 8 for 0x12, then by
    // 0 for 0x34. Bits above the n bytes are dropped.
    for (size_t i = 0; i < n; ++i) buf[i] = static_cast<uint8_t>(v >> (8 * (n - 1 - i)));
    s.Write(buf, n);
}

void WriteCount(ByteStream& s, size_t n) {
    // Checked before the count is written, so an array that is too long leaves the stream as it
    // was.
    if (n > ParseUtil::MAX_COUNT) throw std::length_error("array of " + std::to_string(n) + " entries");
    WriteBig(s, n, 2);
}

// Copies the bit pattern; a plain cast would convert the number instead, turning the bits
// 0x3F800000 into about 1.07e9 and not 1.0.
float FloatFromBits(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

uint32_t BitsFromFloat(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

}  // namespace

void ParseUtil::WriteByte(ByteStream& s, uint8_t v) {
    s.Write(&v, 1);
}
void ParseUtil::WriteBool(ByteStream& s, bool v) {
    WriteByte(s, v ? 1 : 0);
}
void ParseUtil::WriteUInt16(ByteStream& s, uint32_t v) {
    WriteBig(s, v & 0xFFFF, 2);
}
void ParseUtil::WriteInt16(ByteStream& s, int16_t v) {
    // The cast keeps the two's complement bits: -2 is stored as FF FE, and ReadInt16 casts them
    // back to -2.
    WriteBig(s, static_cast<uint16_t>(v), 2);
}
void ParseUtil::WriteInt32(ByteStream& s, int32_t v) {
    WriteBig(s, static_cast<uint32_t>(v), 4);
}
void ParseUtil::WriteLong(ByteStream& s, int64_t v) {
    WriteBig(s, static_cast<uint64_t>(v), 8);
}
void ParseUtil::WriteFloat32(ByteStream& s, float v) {
    WriteBig(s, BitsFromFloat(v), 4);
}

void ParseUtil::WriteString(ByteStream& s, std::string_view v) {
    if (v.size() > MAX_COUNT) throw std::length_error("string of " + std::to_string(v.size()) + " bytes");
    WriteBig(s, v.size(), 2);
    s.Write(reinterpret_cast<const uint8_t*>(v.data()), v.size());
}

void ParseUtil::WriteArray(ByteStream& s, const std::vector<uint8_t>& v) {
    WriteCount(s, v.size());
    s.Write(v.data(), v.size());
}
void ParseUtil::WriteArray(ByteStream& s, const std::vector<int32_t>& v) {
    WriteCount(s, v.size());
    for (int32_t x : v) WriteInt32(s, x);
}
void ParseUtil::WriteArray(ByteStream& s, const std::vector<float>& v) {
    WriteCount(s, v.size());
    for (float x : v) WriteFloat32(s, x);
}
void ParseUtil::WriteArray(ByteStream& s, const std::vector<std::string>& v) {
    WriteCount(s, v.size());
    // Each string carries its own length. One that is too long throws here after the count and the
    // earlier strings have been written, so the stream is then left incomplete.
    for (const auto& x : v) WriteString(s, x);
}

uint8_t ParseUtil::ReadByte(ByteStream& s) {
    uint8_t b;
    // A stored 255 looks the same as the end of the stream; a caller that must tell them apart
    // checks AtEnd first.
    return s.Read(&b, 1) == 1 ? b : 255;
}
bool ParseUtil::ReadBool(ByteStream& s) {
    uint8_t b;
    return s.Read(&b, 1) == 1 && b == 1;
}
uint16_t ParseUtil::ReadUInt16(ByteStream& s) {
    return static_cast<uint16_t>(ReadBig(s, 2));
}
int16_t ParseUtil::ReadInt16(ByteStream& s) {
    return static_cast<int16_t>(ReadBig(s, 2));
}
int32_t ParseUtil::ReadInt32(ByteStream& s) {
    return static_cast<int32_t>(ReadBig(s, 4));
}
int64_t ParseUtil::ReadLong(ByteStream& s) {
    return static_cast<int64_t>(ReadBig(s, 8));
}
float ParseUtil::ReadFloat32(ByteStream& s) {
    return FloatFromBits(static_cast<uint32_t>(ReadBig(s, 4)));
}

std::string ParseUtil::ReadString(ByteStream& s) {
    int16_t n = ReadInt16(s);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    size_t got = s.Read(reinterpret_cast<uint8_t*>(out.data()), out.size());
    // Cuts off the zero bytes that were reserved but not there to read. Sanitize comes after this,
    // since a cut can fall in the middle of a UTF-8 character.
    out.resize(got);
    return Utf8::Sanitize(out);
}

namespace {
// The count is trusted over the bytes left, so the result has n entries even when the stream ends
// early. A count of 3 with eight bytes left gives two int32_t values and then 0; missing strings
// come out empty.
template <class T, class F>
std::optional<std::vector<T>> ReadArrayOf(ByteStream& s, F readOne) {
    uint16_t n = ParseUtil::ReadUInt16(s);
    if (n == 0) return std::nullopt;
    std::vector<T> v;
    v.reserve(n);
    for (uint16_t i = 0; i < n; ++i) v.push_back(readOne(s));
    return v;
}
}  // namespace

std::optional<std::vector<uint8_t>> ParseUtil::ReadByteArray(ByteStream& s) {
    uint16_t n = ReadUInt16(s);
    if (n == 0) return std::nullopt;
    std::vector<uint8_t> v(n, 0);
    s.Read(v.data(), n);  // bytes past the end stay 0
    return v;
}
std::optional<std::vector<int32_t>> ParseUtil::ReadInt32Array(ByteStream& s) {
    return ReadArrayOf<int32_t>(s, ReadInt32);
}
std::optional<std::vector<float>> ParseUtil::ReadFloat32Array(ByteStream& s) {
    return ReadArrayOf<float>(s, ReadFloat32);
}
std::optional<std::vector<std::string>> ParseUtil::ReadStringArray(ByteStream& s) {
    return ReadArrayOf<std::string>(s, ReadString);
}
std::vector<int32_t> ParseUtil::ReadInt32List(ByteStream& s) {
    auto v = ReadInt32Array(s);
    // Lets callers loop over the result without testing for an absent array.
    return v ? std::move(*v) : std::vector<int32_t>();
}
std::vector<std::string> ParseUtil::ReadStringList(ByteStream& s) {
    auto v = ReadStringArray(s);
    return v ? std::move(*v) : std::vector<std::string>();
}

}  // namespace Game::Data

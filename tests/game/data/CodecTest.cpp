// Byte layouts of the binary codec, the compressor's round trips and refusals, and number text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "game/data/Compressor.h"
#include "game/data/NumberText.h"
#include "game/data/ParseUtil.h"

using namespace Game::Data;

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int b : v) out.push_back(uint8_t(b));
    return out;
}

// Each call writes to a fresh stream, so a row of the table can't be shifted by bytes from another
// row.
template <class F>
std::vector<uint8_t> Written(F write) {
    ByteStream s;
    write(s);
    return s.Bytes();
}

}  // namespace

// Strings, arrays and lists begin with a two-byte count: "abc" gives 0 3 and three bytes, the
// array {7} gives 0 1 and four bytes. An absent array is just the count 0. WriteUInt16 drops the
// bits above the sixteenth, so 0x12345 becomes 0x23 0x45 and -1 becomes 0xFF 0xFF.
TEST(ParseUtil, WritesBigEndianLayouts) {
    struct Case {
        const char* what;
        std::vector<uint8_t> got, want;
    } cases[] = {
        {"int32 1", Written([](ByteStream& s) { ParseUtil::WriteInt32(s, 1); }), Bytes({0, 0, 0, 1})},
        {"int32 -2", Written([](ByteStream& s) { ParseUtil::WriteInt32(s, -2); }),
         Bytes({0xFF, 0xFF, 0xFF, 0xFE})},
        {"float 1.0", Written([](ByteStream& s) { ParseUtil::WriteFloat32(s, 1.0f); }),
         Bytes({0x3F, 0x80, 0, 0})},
        {"string abc", Written([](ByteStream& s) { ParseUtil::WriteString(s, "abc"); }),
         Bytes({0, 3, 0x61, 0x62, 0x63})},
        {"empty string", Written([](ByteStream& s) { ParseUtil::WriteString(s, ""); }), Bytes({0, 0})},
        {"uint16 low bits", Written([](ByteStream& s) { ParseUtil::WriteUInt16(s, 0x12345); }),
         Bytes({0x23, 0x45})},
        {"uint16 of -1", Written([](ByteStream& s) { ParseUtil::WriteUInt16(s, int32_t(-1)); }),
         Bytes({0xFF, 0xFF})},
        {"int16 -2", Written([](ByteStream& s) { ParseUtil::WriteInt16(s, -2); }), Bytes({0xFF, 0xFE})},
        {"long", Written([](ByteStream& s) { ParseUtil::WriteLong(s, 0x0102030405060708LL); }),
         Bytes({1, 2, 3, 4, 5, 6, 7, 8})},
        {"bool", Written([](ByteStream& s) {
             ParseUtil::WriteBool(s, true);
             ParseUtil::WriteBool(s, false);
         }),
         Bytes({1, 0})},
        {"absent array",
         Written([](ByteStream& s) { ParseUtil::WriteArray(s, std::optional<std::vector<int32_t>>()); }),
         Bytes({0, 0})},
        {"int array", Written([](ByteStream& s) { ParseUtil::WriteArray(s, std::vector<int32_t>{7}); }),
         Bytes({0, 1, 0, 0, 0, 7})},
        {"string list", Written([](ByteStream& s) {
             ParseUtil::WriteList(s, std::vector<std::string>{"a", ""});
         }),
         Bytes({0, 2, 0, 1, 0x61, 0, 0})},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// The reads walk one 18-byte buffer in order: 4 for the int, 1 for each bool, 2 for the empty
// string, 2 for the first array, 6 for the second and 2 for the list. Changing a read, or its
// place, shifts those after it.
TEST(ParseUtil, ReadsValuesAndTheCountZeroRules) {
    ByteStream s(Bytes({0xFF, 0xFF, 0xFF, 0xFE, 0x02, 0x01, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ParseUtil::ReadInt32(s), -2);
    EXPECT_FALSE(ParseUtil::ReadBool(s));  // 2 is not true
    EXPECT_TRUE(ParseUtil::ReadBool(s));
    EXPECT_EQ(ParseUtil::ReadString(s), "");                           // length 0
    EXPECT_FALSE(ParseUtil::ReadInt32Array(s).has_value());            // count 0: no array
    EXPECT_EQ(ParseUtil::ReadInt32Array(s), std::vector<int32_t>{0});  // count 1 then 0
    // A list with count 0 comes back empty, an array with count 0 as no value, so a reader can't
    // tell an absent array from one stored with count 0.
    auto list = ParseUtil::ReadInt32List(s);                           // the last two bytes: count 0
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(ParseUtil::ReadStringArray(s).has_value());  // at the end: count reads 0
}

TEST(ParseUtil, RoundTripsEveryKind) {
    ByteStream s;
    ParseUtil::WriteByte(s, 200);
    ParseUtil::WriteInt16(s, -300);
    ParseUtil::WriteLong(s, std::numeric_limits<int64_t>::min());
    ParseUtil::WriteFloat32(s, -0.1f);
    ParseUtil::WriteString(s, "中文 é");
    ParseUtil::WriteArray(s, std::vector<uint8_t>{1, 2, 3});
    ParseUtil::WriteArray(s, std::vector<float>{1.5f, -2.25f});
    ParseUtil::WriteArray(s, std::vector<std::string>{"x", "yz"});
    ParseUtil::WriteList(s, std::vector<int32_t>{5, -6});
    // Writing leaves the position behind the last byte, so the stream goes back to its start
    // before the reads.
    s.SetPosition(0);
    EXPECT_EQ(ParseUtil::ReadByte(s), 200);
    EXPECT_EQ(ParseUtil::ReadInt16(s), -300);
    EXPECT_EQ(ParseUtil::ReadLong(s), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(ParseUtil::ReadFloat32(s), -0.1f);
    EXPECT_EQ(ParseUtil::ReadString(s), "中文 é");
    EXPECT_EQ(ParseUtil::ReadByteArray(s), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(ParseUtil::ReadFloat32Array(s), (std::vector<float>{1.5f, -2.25f}));
    EXPECT_EQ(ParseUtil::ReadStringArray(s), (std::vector<std::string>{"x", "yz"}));
    EXPECT_EQ(ParseUtil::ReadInt32List(s), (std::vector<int32_t>{5, -6}));
    EXPECT_TRUE(s.AtEnd());
}

TEST(ParseUtil, ReadsPastTheEndGiveTheEndValuesAndStayInside) {
    ByteStream s(Bytes({0x12, 0x34}));
    EXPECT_EQ(ParseUtil::ReadInt32(s), 0);  // only two of four bytes: zero, and the stream is used up
    EXPECT_TRUE(s.AtEnd());
    EXPECT_EQ(ParseUtil::ReadByte(s), 255);
    EXPECT_FALSE(ParseUtil::ReadBool(s));
    EXPECT_EQ(ParseUtil::ReadLong(s), 0);
    EXPECT_EQ(ParseUtil::ReadFloat32(s), 0.0f);
    EXPECT_EQ(ParseUtil::ReadString(s), "");

    // A string or array whose count runs past the end takes what is there, zeros for the rest.
    ByteStream cut(Bytes({0, 5, 'a', 'b'}));
    EXPECT_EQ(ParseUtil::ReadString(cut), "ab");
    ByteStream arr(Bytes({0, 3, 0, 0, 0, 9}));
    // The count is 3 but four bytes remain, enough for the 9; the other two elements are reads
    // past the end, which give 0.
    EXPECT_EQ(ParseUtil::ReadInt32Array(arr), (std::vector<int32_t>{9, 0, 0}));
    // A negative string length reads as empty and consumes nothing more.
    ByteStream neg(Bytes({0xFF, 0xFF, 'z'}));
    // 0xFF 0xFF is -1 as a signed 16-bit length. Reading 'z' next shows that just those two bytes
    // were used.
    EXPECT_EQ(ParseUtil::ReadString(neg), "");
    EXPECT_EQ(ParseUtil::ReadByte(neg), 'z');
    // Ill-formed UTF-8 decodes with replacement characters instead of passing raw bytes on.
    ByteStream bad(Bytes({0, 3, 'a', 0xC3, 'b'}));
    // 0xC3 opens a two-byte sequence but 'b' can't continue it, so 0xC3 alone becomes the three
    // bytes EF BF BD and 'b' survives. The expected literal is split because 'b' is also a hex
    // digit and would be read as part of the escape before it.
    EXPECT_EQ(ParseUtil::ReadString(bad),
              "a\xEF\xBF\xBD"
              "b");
}

TEST(ParseUtil, WritersRefuseCountsOverSixteenBits) {
    ByteStream s;
    // The count field holds at most 65535; a count of 65536 would wrap to 0 and no longer match
    // the content behind it. The writers throw instead.
    EXPECT_THROW(ParseUtil::WriteString(s, std::string(65536, 'x')), std::length_error);
    EXPECT_THROW(ParseUtil::WriteArray(s, std::vector<int32_t>(65536)), std::length_error);
    EXPECT_NO_THROW(ParseUtil::WriteArray(s, std::vector<uint8_t>(65535)));
}

TEST(Compressor, TextRoundTripsIncludingEmptyAndNonAscii) {
    for (std::string t : {std::string(), std::string("a"), std::string("[{\"0\":1}]"),
                          std::string("字符 ünïcödé 🙂"), std::string(100000, 'z')}) {
        // The text form is GZip bytes in Base64 on one line, padded to a multiple of 4. The 100000
        // equal characters pack into far fewer bytes, so unpacking has to cope with output much
        // longer than its input.
        std::string packed = Compressor::Compress(t);
        EXPECT_EQ(packed.find('\n'), std::string::npos);
        EXPECT_EQ(packed.size() % 4, 0u);
        EXPECT_EQ(Compressor::UnCompress(packed), t);
    }
}

TEST(Compressor, BytesAreOneCompleteGzipStream) {
    std::vector<uint8_t> raw = {0, 1, 2, 255, 254, 3};
    std::vector<uint8_t> gz = Compressor::Compress(raw);
    // A GZip stream has at least a 10-byte header and an 8-byte trailer, hence 18; the assert also
    // guards the indexing below. For six input bytes the last four bytes are 6 0 0 0.
    ASSERT_GE(gz.size(), 18u);
    EXPECT_EQ(gz[0], 0x1F);
    EXPECT_EQ(gz[1], 0x8B);
    // The trailer ends with the input size, little-endian as GZip has it.
    EXPECT_EQ(gz[gz.size() - 4], 6);
    EXPECT_EQ(Compressor::Uncompress(gz), raw);
    EXPECT_EQ(Compressor::UncompressToBytes(Compressor::CompressToString(raw)), raw);
}

TEST(Compressor, Base64UsesTheStandardAlphabetWithPadding) {
    // The 24 bits split into the six-bit values 62, 63, 62, 63, the two symbols where the standard
    // alphabet differs from the URL form.
    std::vector<uint8_t> v = {0xFB, 0xFF, 0xBF};
    EXPECT_EQ(Compressor::ToBase64(v), "+/+/");
    EXPECT_EQ(Compressor::ToBase64(std::vector<uint8_t>{'M'}), "TQ==");
    EXPECT_EQ(Compressor::ToBase64(std::vector<uint8_t>{'M', 'a'}), "TWE=");
    EXPECT_EQ(Compressor::FromBase64("TWE="), (std::vector<uint8_t>{'M', 'a'}));
    EXPECT_EQ(Compressor::FromBase64("TW\r\nE="), (std::vector<uint8_t>{'M', 'a'}));  // breaks are skipped
}

TEST(Compressor, InvalidInputReachesTheCallerAsAnError) {
    // In order: a length that is no multiple of 4, a foreign character, three padding signs, text
    // after the padding, padding at the front, and padding before the last character.
    const char* notBase64[] = {"abc", "ab$=", "a===", "TQ==TQ==", "=AAA", "TW=E"};
    for (const char* t : notBase64) EXPECT_THROW(Compressor::UnCompress(t), CompressorError) << t;
    // Valid Base64 of bytes that are not GZip, and a GZip stream cut short.
    EXPECT_THROW(Compressor::UnCompress(Compressor::ToBase64(std::vector<uint8_t>{1, 2, 3, 4})),
                 CompressorError);
    std::vector<uint8_t> gz = Compressor::Compress(std::vector<uint8_t>(1000, 7));
    ASSERT_GT(gz.size(), 6u);
    // The trailer has eight bytes, so cutting six leaves the compressed data whole and the
    // checksum and size incomplete. That alone has to count as an error.
    gz.erase(gz.end() - 6, gz.end());
    EXPECT_THROW(Compressor::Uncompress(gz), CompressorError);
    EXPECT_THROW(Compressor::UncompressToBytes("!!!!"), CompressorError);
    // No bytes at all is no content, not an error.
    EXPECT_EQ(Compressor::UnCompress(""), "");
}

TEST(NumberText, FixedFormsAreCultureFreeAndCorrectlyRounded) {
    // 0.125 and 0.375 are exact in binary, so both are true ties and go to the even digit: 0.12
    // and 0.38. The nearest float to 123456.7 is 123456.703125, hence .703, and a small negative
    // value keeps its sign as -0.00.
    struct Case {
        float v;
        int decimals;
        const char* want;
    } cases[] = {
        {4.25f, 5, "4.25000"}, {-1.03125f, 5, "-1.03125"},   {0.5f, 5, "0.50000"},
        {2.0f, 2, "2.00"},     {0.125f, 2, "0.12"},          {0.375f, 2, "0.38"},
        {1.005f, 2, "1.00"},  // 1.005f is below 1.005
        {-0.001f, 2, "-0.00"}, {123456.7f, 3, "123456.703"}, {std::fmod(7.0f, 3.1415927f), 2, "0.72"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText::Fixed(c.v, c.decimals), c.want) << c.v;
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma locale, if the machine has it
    EXPECT_EQ(NumberText::Fixed(1.5f, 1), "1.5");
    // The locale belongs to the whole process, so it is put back before later tests run.
    std::setlocale(LC_NUMERIC, "C");
}

TEST(NumberText, ShortestFloatReadsBackTheSameFloat) {
    for (float f : {0.1f, 1.0f / 3.0f, -2.5e-7f, 1234.5678f, 3.4e38f, 0.0f}) {
        std::string s = NumberText::ShortestFloat(f);
        float back;
        // back has no initial value, so a failed parse has to stop the test before it is compared.
        ASSERT_TRUE(NumberText::ParseFloat(s, back)) << s;
        EXPECT_EQ(back, f) << s;
        EXPECT_EQ(float(NumberText::ShortestFloatAsDouble(f)), f);
    }
    EXPECT_EQ(NumberText::ShortestFloat(0.1f), "0.1");
    // A plain widening of 0.1f would give about 0.10000000149 and fail here.
    EXPECT_EQ(NumberText::ShortestFloatAsDouble(0.1f), 0.1);  // the double 0.1, printed as "0.1"
}

TEST(NumberText, ParsersTakeWholeNumbersOnly) {
    int32_t i;
    float f;
    EXPECT_TRUE(NumberText::ParseInt("-12", i));
    EXPECT_EQ(i, -12);
    EXPECT_TRUE(NumberText::ParseInt(" 7 ", i));
    EXPECT_FALSE(NumberText::ParseInt("12a", i));
    EXPECT_FALSE(NumberText::ParseInt("", i));
    // Above the 32-bit limit of 2147483647: refused, not wrapped or clamped.
    EXPECT_FALSE(NumberText::ParseInt("99999999999", i));
    EXPECT_TRUE(NumberText::ParseFloat("-1.03125", f));
    EXPECT_EQ(f, -1.03125f);
    // The parser must use up the whole text; stopping at the comma would accept this as 1.
    EXPECT_FALSE(NumberText::ParseFloat("1,5", f));
}

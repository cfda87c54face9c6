/*
 * Turns bytes into one GZip stream and Base64 text, and back, using zlib for the deflate work. The
 * packing path runs Compress and then ToBase64; the strict reading path runs FromBase64, then
 * Uncompress, and for text ends in Utf8::Sanitize. Failures on these paths surface as
 * CompressorError. UnCompressPrefix is a separate, lenient reader with its own Base64 and inflate
 * loops, because it must keep partial output where the strict functions throw. No state is held
 * between calls.
 */
#include "game/data/Compressor.h"

#include <zlib.h>

#include <cstring>

#include "game/data/Utf8.h"

namespace Game::Data {
namespace {

// Indexed by a 6-bit value, so the order matters: DecodeChar hard-codes the inverse of this table
// and the two must change together.
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Shared by packing and both readers. With this setting inflate accepts only a GZip header, so
// plain zlib data is refused.
constexpr int GZIP_WINDOW = 15 + 16;  // zlib's window bits for a GZip wrapper

// Gives 0 to 63, or -1 for anything outside the alphabet. "=" also gives -1, so callers deal with
// padding themselves.
int DecodeChar(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string Compressor::ToBase64(const uint8_t* data, size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    // The test i + 2 < size takes whole groups of three only and stays correct for size 0, where
    // size - 2 would wrap around.
    for (; i + 2 < size; i += 3) {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += ALPHABET[v >> 18];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += ALPHABET[v & 63];
    }
    // One byte left over fills two characters: 0x4D becomes 0x4D0000, whose top sextets are 19 and
    // 16, giving "TQ==".
    if (size - i == 1) {
        uint32_t v = uint32_t(data[i]) << 16;
        out += ALPHABET[v >> 18];
        out += ALPHABET[(v >> 12) & 63];
        out += "==";
    } else if (size - i == 2) {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
        out += ALPHABET[v >> 18];
        out += ALPHABET[(v >> 12) & 63];
        out += ALPHABET[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::vector<uint8_t> Compressor::FromBase64(std::string_view text) {
    std::string clean;
    clean.reserve(text.size());
    for (char c : text)
        if (!IsSpace(c)) clean += c;
    // Checked after blanks are dropped, so wrapped text passes. It also lets the loop below read
    // four characters at a time without a bounds test. Empty text passes and gives no bytes.
    if (clean.size() % 4 != 0) throw CompressorError("Base64 text length is not a multiple of 4");
    std::vector<uint8_t> out;
    out.reserve(clean.size() / 4 * 3);
    for (size_t i = 0; i < clean.size(); i += 4) {
        bool last = i + 4 == clean.size();
        int pad = 0;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            char c = clean[i + k];
            int d;
            // Padding counts as zero bits so the shifts stay aligned, and is accepted only at the
            // third or fourth place of the final group.
            if (c == '=' && last && k >= 2) {
                d = 0;
                ++pad;
            } else {
                d = pad ? -1 : DecodeChar(c);  // nothing but "=" may follow a "="
                if (d < 0) throw CompressorError("Base64 text holds an invalid character");
            }
            v = (v << 6) | uint32_t(d);
        }
        // Each "=" removes one output byte: "TQ==" has pad 2 and yields just 0x4D.
        out.push_back(uint8_t(v >> 16));
        if (pad < 2) out.push_back(uint8_t(v >> 8));
        if (pad < 1) out.push_back(uint8_t(v));
    }
    return out;
}

std::vector<uint8_t> Compressor::Compress(const std::vector<uint8_t>& bytes) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, GZIP_WINDOW, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw CompressorError("cannot start GZip compression");
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete.
    // Anything but Z_STREAM_END is therefore an error, not a request for more room.
    std::vector<uint8_t> out(deflateBound(&zs, uLong(bytes.size())) + 32);
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = uInt(bytes.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    int rc = deflate(&zs, Z_FINISH);
    size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw CompressorError("GZip compression failed");
    out.resize(produced);
    return out;
}

std::vector<uint8_t> Compressor::Uncompress(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out;
    // Empty input is accepted as empty content, although Compress never produces it: even an empty
    // text packs to a header and trailer.
    if (bytes.empty()) return out;
    z_stream zs{};
    if (inflateInit2(&zs, GZIP_WINDOW) != Z_OK) throw CompressorError("cannot start GZip decompression");
    zs.next_in = const_cast<Bytef*>(bytes.data());
    zs.avail_in = uInt(bytes.size());
    uint8_t buffer[1024];
    int rc;
    do {
        zs.next_out = buffer;
        zs.avail_out = sizeof(buffer);
        rc = inflate(&zs, Z_NO_FLUSH);
        // Leaves rc as inflate set it. Errors are thrown only after the loop, so that inflateEnd
        // has released zlib's memory first.
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), buffer, buffer + (sizeof(buffer) - zs.avail_out));
        // Tested after every block of at most 1024 bytes, so memory use stays near the limit
        // however far the stream would expand.
        if (out.size() > MAX_UNCOMPRESSED_BYTES) {
            rc = Z_MEM_ERROR;
            break;
        }
        // A stream that ends mid-way stops making progress: report it as truncated.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) {
            rc = Z_BUF_ERROR;
            break;
        }
    } while (rc != Z_STREAM_END);
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        if (rc == Z_MEM_ERROR) throw CompressorError("GZip content too large");
        if (rc == Z_BUF_ERROR) throw CompressorError("GZip stream is truncated");
        throw CompressorError("bytes are not a GZip stream");
    }
    return out;
}

std::string Compressor::Compress(std::string_view text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    return ToBase64(Compress(bytes));
}

std::string Compressor::UnCompress(std::string_view text) {
    std::vector<uint8_t> bytes = Uncompress(FromBase64(text));
    return Utf8::Sanitize(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string Compressor::UnCompressPrefix(std::string_view text) {
    std::vector<uint8_t> bytes;
    uint32_t v = 0;
    int count = 0;
    for (char c : text) {
        if (IsSpace(c)) continue;
        const int d = DecodeChar(c);
        // Stops instead of throwing. The bits of an unfinished group stay in v and count for the
        // lines after the loop.
        if (d < 0) break;  // "=" or damage: what came before is kept
        v = (v << 6) | uint32_t(d);
        if (++count == 4) {
            bytes.push_back(uint8_t(v >> 16));
            bytes.push_back(uint8_t(v >> 8));
            bytes.push_back(uint8_t(v));
            v = 0;
            count = 0;
        }
    }
    // Two characters carry 12 bits and three carry 18, so the shift is 4 or 10 to reach the first
    // byte. For "TWE", v is 79236: v >> 10 gives 0x4D and v >> 2 gives 0x61. A single character
    // holds too few bits and is dropped.
    if (count >= 2) bytes.push_back(uint8_t(v >> (6 * count - 8)));  // the padded end, or a cut group
    if (count == 3) bytes.push_back(uint8_t(v >> 2));
    std::string out;
    if (bytes.empty()) return out;
    z_stream zs{};
    if (inflateInit2(&zs, GZIP_WINDOW) != Z_OK) return out;
    zs.next_in = bytes.data();
    zs.avail_in = uInt(bytes.size());
    uint8_t buffer[1024];
    while (out.size() <= MAX_UNCOMPRESSED_BYTES) {
        zs.next_out = buffer;
        zs.avail_out = sizeof(buffer);
        const int rc = inflate(&zs, Z_SYNC_FLUSH);
        // Appended before rc is looked at, so output produced by the call that fails is still
        // kept.
        out.append(reinterpret_cast<const char*>(buffer), sizeof(buffer) - zs.avail_out);
        if (rc != Z_OK || (zs.avail_in == 0 && zs.avail_out != 0)) break;
    }
    inflateEnd(&zs);
    // The cut can fall inside a multi-byte character, so the result is sanitized like that of
    // UnCompress.
    return Utf8::Sanitize(out);
}

std::string Compressor::CompressToString(const std::vector<uint8_t>& bytes) {
    return ToBase64(Compress(bytes));
}

std::vector<uint8_t> Compressor::UncompressToBytes(std::string_view text) {
    return Uncompress(FromBase64(text));
}

}  // namespace Game::Data

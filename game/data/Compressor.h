// Text and bytes to GZip and Base64 and back: the form in which place archives and the paint-board
// picture are kept in the save store.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Data {

/// Raised for text that is not valid Base64 and for bytes that are not a complete GZip stream.
class CompressorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Compressor {
    /// Largest decompressed size accepted (guards against a stored value that inflates without end).
    static constexpr size_t MAX_UNCOMPRESSED_BYTES = size_t(256) << 20;

    /// UTF-8 bytes of the text as one GZip stream, as Base64 (standard alphabet, "=" padding, no breaks).
    static std::string Compress(std::string_view text);
    /// Base64-decode, decompress, decode as UTF-8 (ill-formed bytes become U+FFFD). Throws CompressorError.
    static std::string UnCompress(std::string_view text);
    /// What can still be read of a damaged UnCompress text: the Base64 up to its first invalid or
    /// incomplete group, inflated until the stream ends or fails; the text decoded so far (empty when
    /// nothing decodes). Never throws. The end of the result may be damaged when the data was.
    static std::string UnCompressPrefix(std::string_view text);
    /// One complete GZip stream (header, deflate data, trailer).
    static std::vector<uint8_t> Compress(const std::vector<uint8_t>& bytes);
    /// Base64 of Compress(bytes).
    static std::string CompressToString(const std::vector<uint8_t>& bytes);
    /// Whole decompressed content of a GZip stream (no bytes give no bytes). Throws CompressorError.
    static std::vector<uint8_t> Uncompress(const std::vector<uint8_t>& bytes);
    /// Uncompress of the Base64-decoded text. Throws CompressorError.
    static std::vector<uint8_t> UncompressToBytes(std::string_view text);

    static std::string ToBase64(const uint8_t* data, size_t size);
    static std::string ToBase64(const std::vector<uint8_t>& bytes) {
        return ToBase64(bytes.data(), bytes.size());
    }
    /// Strict standard Base64: length a multiple of 4 once spaces and line breaks are left out, "="
    /// only as the last one or two characters. Throws CompressorError.
    static std::vector<uint8_t> FromBase64(std::string_view text);
};

}  // namespace Game::Data

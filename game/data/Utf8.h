// UTF-8 checks shared by the binary reader, the compressor and the JSON writers.
#pragma once

#include <string>
#include <string_view>

namespace Game::Data {

struct Utf8 {
    /// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
    static bool IsValid(std::string_view bytes);
    /// The bytes with every ill-formed sequence replaced by U+FFFD, as a UTF-8 decoder would read them.
    static std::string Sanitize(std::string_view bytes);
};

}  // namespace Game::Data

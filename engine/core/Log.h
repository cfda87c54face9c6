// The engine log: three severities, UTF-8 text, one line per message.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

struct Log {
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    /// Replaces where lines go (tests capture them); an empty sink restores standard error.
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static void SetSink(Sink sink);
    /// Whether informational lines reach standard error (errors and warnings always do).
    static inline bool verbose = true;
};

/// Collects log lines while alive, for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::string& Text() const { return text_; }
    bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
    void Clear() { text_.clear(); }

private:
    std::string text_;
};

}  // namespace Engine

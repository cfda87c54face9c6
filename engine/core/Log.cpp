/*
 * Sends each message either to the installed sink or to standard error, never both; LogCapture
 * installs a sink that appends to its own text.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace Engine {
namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    // A sink receives Info lines even when verbose is false.
    if (auto& s = CurrentSink()) {
        s(level, message);
        return;
    }
    if (level == LogLevel::Info && !verbose) return;
    const char* tag = level == LogLevel::Info ? "info" : (level == LogLevel::Warning ? "warning" : "error");
    // The explicit length is needed because a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", tag, int(message.size()), message.data());
}

void Log::SetSink(Sink sink) {
    CurrentSink() = std::move(sink);
}

LogCapture::LogCapture() {
    Log::SetSink([this](LogLevel, std::string_view m) {
        text_.append(m);
        text_.push_back('\n');
    });
}
LogCapture::~LogCapture() {
    Log::SetSink({});
}

}  // namespace Engine

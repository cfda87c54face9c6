// Static platform and path settings, and the logging facade that is silent unless showLog is set.
#pragma once

#include <string>
#include <string_view>

namespace Game::Core {

enum class PlatformType { Editor = 0, PC = 1, Android = 2, IOS = 3 };

struct ClientConfig {
    /// Android on every build: the mouse arrives as finger 0, so the touch path serves the desktop too.
#if defined(ZORVO_PLATFORM_IOS)
    static inline PlatformType PLATFORM = PlatformType::IOS;
#else
    static inline PlatformType PLATFORM = PlatformType::Android;
#endif
    static inline bool showLog = false;
    /// The read-only asset folder followed by the directory separator.
    static inline std::string ROOT_PATH = "assets/";

    static std::string GetPath(std::string_view fileName) {
        return ROOT_PATH + std::string(fileName);
    }
};

/// Log facade: writes to the engine log only when ClientConfig::showLog is true.
struct Trace {
    static void Log(std::string_view message, const void* context = nullptr);
    static void LogWarning(std::string_view message, const void* context = nullptr);
    static void LogError(std::string_view message, const void* context = nullptr);
};

}  // namespace Game::Core

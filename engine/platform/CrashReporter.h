// Local crash reports: unhandled exceptions and fatal signals write a short report (build id,
// application id, backtrace) into the data folder. Nothing leaves the machine.
#pragma once

#include <string>

namespace Engine {

struct CrashReporter {
    static void Start(const std::string& appId);
    /// Folder the reports go to (the platform's data folder by default).
    static void SetFolder(const std::string& folder);
};

}  // namespace Engine

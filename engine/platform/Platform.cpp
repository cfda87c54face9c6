/*
 * Holds one unowned platform pointer, null until SetPlatform stores one.
 */
#include "engine/platform/Platform.h"

namespace Engine {
namespace {
Platform* g_platform = nullptr;
}
Platform* GetPlatform() {
    return g_platform;
}
void SetPlatform(Platform* platform) {
    g_platform = platform;
}
}  // namespace Engine

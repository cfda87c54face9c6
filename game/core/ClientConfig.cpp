/*
 * Passes each message to the engine log at its own severity while ClientConfig::showLog is set and
 * drops it otherwise; the context pointer is ignored.
 */
#include "game/core/ClientConfig.h"

#include "engine/core/Log.h"

namespace Game::Core {

void Trace::Log(std::string_view message, const void*) {
    if (ClientConfig::showLog) Engine::Log::Info(message);
}
void Trace::LogWarning(std::string_view message, const void*) {
    if (ClientConfig::showLog) Engine::Log::Warning(message);
}
void Trace::LogError(std::string_view message, const void*) {
    if (ClientConfig::showLog) Engine::Log::Error(message);
}

}  // namespace Game::Core

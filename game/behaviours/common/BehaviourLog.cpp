/*
 * Builds each report by joining fixed text with the id, and passes finished messages to the trace
 * log. Building and logging are separate steps, so the caller picks the text first and then its
 * level.
 */
#include "game/behaviours/common/BehaviourLog.h"

#include "game/core/ClientConfig.h"

namespace Game::Behaviours {

std::string BehaviourLog::CapsuleWithoutCreateIds(int id) {
    return "物件" + std::to_string(id) + "未配置创建物件对象";
}

// The id leads this text, so id 12 gives "12未配置创建点".
std::string BehaviourLog::VendingWithoutCreatePoint(int id) {
    return std::to_string(id) + "未配置创建点";
}

std::string BehaviourLog::PackerWithoutBox(int id) {
    return "打包机未配置包装盒物件" + std::to_string(id);
}

std::string BehaviourLog::ScissorWithoutHair(int id) {
    return "剪刀未配置可剪发型：" + std::to_string(id);
}

std::string BehaviourLog::WaterWithoutPlaceArea(int id) {
    return "水面未配置放置区域" + std::to_string(id);
}

void BehaviourLog::Error(const std::string& message) {
    Core::Trace::LogError(message);
}

void BehaviourLog::Warning(const std::string& message) {
    Core::Trace::LogWarning(message);
}

}  // namespace Game::Behaviours

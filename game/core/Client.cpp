#include "game/core/Client.h"

#include <clocale>
#include <locale>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Font.h"
#include "game/core/ClientConfig.h"
#include "game/core/Launch.h"
#include "game/core/GameEvent.h"
#include "game/core/TextConst.h"
#include "game/data/ConfigManager.h"
#include "game/data/SaveManager.h"
#include "game/resources/AssetBundleManager.h"
#include "game/resources/AudioManager.h"
#include "game/resources/EffectManager.h"
#include "game/resources/GamePoolManager.h"
#include "game/scene/CameraManager.h"
#include "game/scene/DepthManager.h"

namespace Game::Core {

Client::Client() {
    instance = this;
    receivesUpdate = true;
    receivesLateUpdate = true;
    executionOrder = -1000;  // the entry object runs before every other component
}

Client::~Client() {
    if (instance == this) instance = nullptr;
}

void Client::Start() {
    // 1. Culture-free number text everywhere ("." as the decimal separator).
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    // 2. Sleep timeout; the application paces frames to 60 per second.
    if (Engine::Platform* p = Engine::GetPlatform()) p->SetSleepTimeout(300);
    // 3. Splash video.
    Launch::PlaySplash();
    // 4. Local crash reports.
    Engine::CrashReporter::Start(ZORVO_CRASH_APP_ID);
    // 5. Managers, in their order.
    CreateManagers();
    // 6. Texts in the device language.
    Const::TextConst::InitLanguage();
    // 7. The asset-bundle manager, then the configuration, then the controller.
    OnABManagerInit(*std::make_unique<BaseEvent>("start").get());
}

void Client::CreateManagers() {}

void Client::OnABManagerInit(BaseEvent&) {}

void Client::OnParseConfig(BaseEvent&) {
    InitController();
}

void Client::InitController() {}

void Client::AddResourceLoaderLoader(std::shared_ptr<IQueuedLoader> loader) {
    loaders.push_back(loader);
}

int Client::LoadsInFlight() {
    return 0;
}

int Client::LoadLimit() {
    return (ClientConfig::PLATFORM == PlatformType::IOS ? 10 : 12) - LoadsInFlight();
}

void Client::Update() {
    // 1. The periodic full collection has no counterpart here: memory is freed as objects go.
    // 2. The controller's frame.
    if (sceneClr) sceneClr->Update();
    // 3. Queued loads, within this frame's limit.
    if (!loaders.empty()) StartQueuedLoads(loaders, LoadLimit());
}

void Client::LateUpdate() {
    if (sceneClr) sceneClr->LateUpdate();
}

void Client::OnApplicationFocus(bool focused) {
    if (focused || !sceneClr) return;
    sceneClr->ReleaseAllTouch();
    sceneClr->SaveSceneArchive();
}

}  // namespace Game::Core

#include "game/core/Client.h"

#include <clocale>
#include <locale>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/CrashReporter.h"
#include "engine/platform/Platform.h"
#include "engine/video/VideoPlayer.h"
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
    SetCurrent(this);
    receivesUpdate = true;
    receivesLateUpdate = true;
    executionOrder = -1000;  // the entry object runs before every other component
}

Client::~Client() {
    if (instance == this) instance = nullptr;
    if (Current() == this) SetCurrent(nullptr);
    // A splash still playing must not finish the start-up of a client that is gone.
    if (splashPlaying) Engine::VideoPlayer::Stop();
}

void Client::Start() {
    // 1. Culture-free number text everywhere ("." as the decimal separator).
    std::setlocale(LC_ALL, "C");
    std::locale::global(std::locale::classic());
    // 2. Sleep timeout; the application paces frames to 60 per second.
    if (Engine::Platform* p = Engine::GetPlatform()) p->SetSleepTimeout(300);
    // 3. Splash video; the rest of the start-up follows in the frame it ends.
    splashPlaying = true;
    Launch::PlaySplash([this] {
        splashPlaying = false;
        StartAfterSplash();
    });
}

void Client::StartAfterSplash() {
    // 4. Local crash reports.
    Engine::CrashReporter::Start(ZORVO_CRASH_APP_ID);
    // 5. Managers, in their order.
    CreateManagers();
    // 6. Texts in the device language.
    Const::TextConst::InitLanguage();
    // 7. The asset-bundle manager, then the configuration, then the controller.
    auto& ab = Resources::AssetBundleManager::Instance();
    ab.Bind(LoadEvent::LOAD_COMPLETE, EventObjectHandler::Make(this, &Client::OnABManagerInit));
    ab.Init();
}

void Client::CreateManagers() {
    // The order matters: a manager's constructor may find what an earlier one made (the audio
    // sources live on the main camera, the pool's parking node under the canvas).
    Resources::AudioManager::Instance();
    Resources::EffectManager::Instance();
    Resources::AssetBundleManager::Instance();
    Scene::CameraManager::Instance();
    Data::SaveManager::Instance();
    Resources::GamePoolManager::Instance();
    Scene::DepthManager::Instance();
}

void Client::OnABManagerInit(BaseEvent&) {
    auto& ab = Resources::AssetBundleManager::Instance();
    ab.UnBind(LoadEvent::LOAD_COMPLETE, EventObjectHandler::Make(this, &Client::OnABManagerInit));
    // Every text of the interface draws with the common font.
    if (ab.font) {
        if (auto font = Engine::Font::FromBytes(ab.font->Bytes(), 0, "myfont"))
            Engine::Font::SetDefault(font);
    }
    auto& config = Data::ConfigManager::Instance();
    config.Bind(GameEvent::PARSE_CONFIG, EventObjectHandler::Make(this, &Client::OnParseConfig));
    config.Init();
}

void Client::OnParseConfig(BaseEvent&) {
    Data::ConfigManager::Instance().UnBind(GameEvent::PARSE_CONFIG,
                                           EventObjectHandler::Make(this, &Client::OnParseConfig));
    InitController();
}

void Client::InitController() {
    if (controllerFactory) sceneClr = controllerFactory();
    startupComplete = true;
    Trace::Log("start-up complete");
}

void Client::AddResourceLoaderLoader(std::shared_ptr<IQueuedLoader> loader) {
    loaders.push_back(loader);
}

int Client::LoadsInFlight() {
    return Resources::AssetBundleManager::HasInstance()
               ? Resources::AssetBundleManager::Instance().loadingResNum
               : 0;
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

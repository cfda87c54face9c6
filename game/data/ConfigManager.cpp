/*
 * Opens the configuration bundle through an IConfigSource, waits until it is done, and parses its
 * files one after another on a routine. Init picks the source and starts LoadRoutine, which passes
 * each asset to ParseFile and from there to the scene model. Progress goes out as PARSE_CONFIG
 * events, with the first value true only in the last one. FolderConfigSource is the fallback
 * source, reading a plain folder.
 */
#include "game/data/ConfigManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "game/core/ClientConfig.h"
#include "game/core/IClient.h"
#include "game/core/GameEvent.h"
#include "game/data/CatalogueScramble.h"
#include "game/data/ParseUtil.h"
#include "game/data/SceneModel.h"

namespace Game::Data {

// ---- folder source ----

std::optional<std::vector<TextAsset>> FolderConfigSource::ReadFolder(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return std::nullopt;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path());
    if (ec) return std::nullopt;
    // Directory iteration has no defined order; sorting gives the same parse order on every run.
    std::sort(files.begin(), files.end());
    std::vector<TextAsset> assets;
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        // A file that cannot be opened is left out; the rest of the folder still loads.
        if (!in) continue;
        TextAsset a;
        a.name = f.stem().string();
        a.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        assets.push_back(std::move(a));
    }
    return assets;
}

void FolderConfigSource::Open(const std::string& path) {
    assets_ = ReadFolder(path);
    // The folder is already read by now. Noting the frame makes IsDone wait for a later one, which
    // keeps the promise that Open never completes inside the call.
    openedFrame_ = Engine::Time::frameCount;
}

bool FolderConfigSource::IsDone() const {
    return openedFrame_ >= 0 && Engine::Time::frameCount > openedFrame_;
}

std::optional<std::vector<TextAsset>> FolderConfigSource::TakeTextAssets() {
    // Hands the assets over by move, so they should be taken once per Open.
    return std::move(assets_);
}

// ---- manager ----

ConfigManager::ConfigManager() = default;

std::string ConfigManager::FileName(const std::string& assetName) {
    std::string lower = assetName;
    // The unsigned char parameter matters: tolower is undefined for negative values, which
    // non-ASCII bytes can be.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string ext = ".bytes";
    // The length test comes first so that the subtraction cannot wrap for short names. "Item"
    // becomes "item.bytes", and "item.bytes" stays as it is.
    if (lower.size() < ext.size() || lower.compare(lower.size() - ext.size(), ext.size(), ext) != 0)
        lower += ext;
    return lower;
}

void ConfigManager::ParseFile(const TextAsset& asset) {
    std::string file = FileName(asset.name);
    // Works on a copy, since Apply changes bytes in place and would scramble the asset again on a
    // second parse.
    std::vector<uint8_t> bytes = asset.bytes;
    CatalogueScramble::Apply(bytes);
    ByteStream stream(std::move(bytes));
    if (file == "item.bytes") {
        SceneModel::Instance().ParseItemConfig(stream);
    } else if (file == "compose.bytes") {
        SceneModel::Instance().ParseComposeConfig(stream);
    } else {
        Engine::Log::Error("存在多余的配置文件：" + file);
    }
}

void ConfigManager::Init() {
    loadedNum = 0;
    waitSign = 0;
    std::unique_ptr<IConfigSource> source = sourceFactory ? sourceFactory() : nullptr;
    // Covers both an unset factory and one that returns null.
    if (!source) source = std::make_unique<FolderConfigSource>();
    if (Core::IClient* client = Core::IClient::Current())
        client->RoutineHost().StartRoutine(LoadRoutine(std::move(source)));
    else
        Engine::StartRoutine(LoadRoutine(std::move(source)));
}

void ConfigManager::FireParseConfig(bool finished) {
    // Listeners read the values by position: finished, files handled, files in total.
    std::vector<Core::BoxedValue> payload{finished, int32_t(loadedNum), int32_t(scriptNum)};
    Core::BaseEvent evt(Core::GameEvent::PARSE_CONFIG, Core::EventPayload(std::move(payload)));
    Fire(evt);
}

Engine::Co ConfigManager::LoadRoutine(std::unique_ptr<IConfigSource> owned) {
    IConfigSource* source = owned.get();  // lives in the routine's frame as long as the routine
    source->Open(Core::ClientConfig::GetPath(BUNDLE_PATH));
    co_await Engine::WaitUntil([source] { return source->IsDone(); });
    std::optional<std::vector<TextAsset>> assets = source->TakeTextAssets();
    // A bundle that did not open ends the routine with a log entry and no PARSE_CONFIG event.
    if (!assets) {
        Core::Trace::LogError("加载配置文件失败");
        co_return;
    }
    txtScript = std::move(*assets);
    scriptNum = static_cast<int>(txtScript.size());
    // Parse runs, pausing now and then so that start-up keeps drawing frames with a large bundle.
    if (scriptNum == 0) {  // nothing to parse: report at once rather than reading past the list
        Engine::Log::Warning("the configuration bundle holds no files");
        FireParseConfig(true);
        co_return;
    }
    while (true) {
        if (index < scriptNum) ParseFile(txtScript[static_cast<size_t>(index)]);
        // Counts files handled, including ones ParseFile skipped as unknown, so the total is
        // always reached.
        ++loadedNum;
        ++waitSign;
        ++index;
        // Tested before any pause, so the last file leads straight to the finished event. A bundle
        // of 5 files sends just one event: true, 5, 5.
        if (loadedNum >= scriptNum) {
            FireParseConfig(true);
            co_return;
        }
        if (waitSign < MIN_FILES_PER_RUN) continue;
        // From the 11th file of a run on, a draw below 20 pauses and other draws parse one more
        // file, so run lengths vary. With 12 files, a pause can come only after the 11th,
        // reporting false, 11, 12.
        if (Engine::Random::RandInt(0, 99) >= 20) continue;
        waitSign = 0;
        FireParseConfig(false);
        co_await Engine::WaitSeconds(PAUSE_SECONDS);
    }
}

}  // namespace Game::Data

// Loads the configuration bundle and parses its catalogue files in paced runs, then reports
// "game.parse_config" on itself.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "game/core/EventObject.h"

namespace Game::Data {

/// One text asset of the bundle: its name (normally without extension) and its raw bytes.
struct TextAsset {
    std::string name;
    std::vector<uint8_t> bytes;
};

/// The step that opens the configuration bundle; the asset-bundle manager provides the real one.
class IConfigSource {
public:
    virtual ~IConfigSource() = default;
    /// Starts opening the bundle at path. Never completes inside this call.
    virtual void Open(const std::string& path) = 0;
    /// Whether opening has finished, successfully or not.
    virtual bool IsDone() const = 0;
    /// Every text asset of the opened bundle, or none when it did not open.
    virtual std::optional<std::vector<TextAsset>> TakeTextAssets() = 0;
};

/// Reads every file of a folder as a text asset (name without extension); done at the next frame.
/// Serves while the configuration is laid out as a folder, and for tools and tests.
class FolderConfigSource : public IConfigSource {
public:
    void Open(const std::string& path) override;
    bool IsDone() const override;
    std::optional<std::vector<TextAsset>> TakeTextAssets() override;

    /// The text assets of a folder at once; none when it is not a readable folder.
    static std::optional<std::vector<TextAsset>> ReadFolder(const std::string& path);

private:
    std::optional<std::vector<TextAsset>> assets_;
    int64_t openedFrame_ = -1;
};

class ConfigManager : public Core::Singleton<ConfigManager> {
public:
    static constexpr const char* BUNDLE_PATH = "prefabs/config/gameconfig";
    /// Files parsed in one run before the parse may pause.
    static constexpr int MIN_FILES_PER_RUN = 11;
    static constexpr double PAUSE_SECONDS = 0.04;

    /// Makes the source used by Init; by default a FolderConfigSource.
    static inline std::function<std::unique_ptr<IConfigSource>()> sourceFactory;
    /// Reads a bundle file's text assets at once, for tools that run outside the frame loop
    /// (--dump-catalogue); none when it cannot be read. Unset: only folders can be read.
    static inline std::function<std::optional<std::vector<TextAsset>>(const std::string& path)> readBundleNow;

    ConfigManager();

    int loadedNum = 0;  ///< files parsed so far
    int waitSign = 0;   ///< files parsed in the current run
    std::vector<TextAsset> txtScript;
    int index = 0;      ///< next file to parse
    int scriptNum = 0;  ///< number of files

    /// Zeroes loadedNum and waitSign and starts the loading routine (on the entry object when it
    /// exists). Called once, at start-up.
    void Init() override;

    /// Restores the scrambled byte and hands the file to the scene model by its file name ("item" and
    /// "item.bytes" both name "item.bytes"); an unknown file is logged and skipped.
    static void ParseFile(const TextAsset& asset);
    /// The file name an asset stands for: the name in lower case, with ".bytes" appended when missing.
    static std::string FileName(const std::string& assetName);

private:
    Engine::Co LoadRoutine(std::unique_ptr<IConfigSource> source);
    void FireParseConfig(bool finished);
};

}  // namespace Game::Data

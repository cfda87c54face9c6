// Fuzzes reading a place back from the save store: the input becomes one stored document (chosen by
// its first byte), then the place is parsed as the play scene would.
// fuzz-link: zorvo_game_data
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/data/Compressor.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/data/SaveManager.h"
#include "game/data/SceneModel.h"

using namespace Game::Data;

namespace {

bool Setup() {
    Engine::Log::SetSink([](Engine::LogLevel, std::string_view) {});
    SaveManager::storePath = ":memory:";
    SceneModel& m = SceneModel::Instance();
    // One catalogue record for every script type whose keys the reader treats apart.
    int id = 1;
    for (int type :
         {0, ItemScriptTypeConst::CHARACTER, ItemScriptTypeConst::PAINT_BOARD, ItemScriptTypeConst::BRUSH,
          ItemScriptTypeConst::CLOTHING, ItemScriptTypeConst::PUSH_PULL_CABINET, ItemScriptTypeConst::FAN,
          ItemScriptTypeConst::WATER_PIPE, ItemScriptTypeConst::CAR, ItemScriptTypeConst::FOOD,
          ItemScriptTypeConst::GASHAPON_MACHINE, ItemScriptTypeConst::CUP,
          ItemScriptTypeConst::FACE_LIFT_MACHINE, ItemScriptTypeConst::CURTAIN_B}) {
        auto d = std::make_shared<ItemData>();
        d->id = id++;
        d->scriptType = uint8_t(type);
        m.itemConfig.push_back(d);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = Setup();
    (void)ready;
    if (size == 0) return 0;
    SaveManager& save = SaveManager::Instance();
    save.OpenStore(":memory:");
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5) {
        case 0:  // the place archive as the game stores it: its JSON reaches the parser
            save.SetMapArchive(1, text);
            break;
        case 1:  // a stored value that is not what the compressor made
            save.Store().SetString("map1", text);
            break;
        case 2:
            save.SetStorageBoxArchive(text);
            break;
        case 3:
            save.SetRedundantData(text);
            save.SetMapArchive(1, text);
            break;
        default:
            save.SetMapBasicData(1, text);
            save.SetPaintBoard(text);
            save.SetMapArchive(1, "[{\"0\":1,\"1\":3}]");
            break;
    }
    SceneModel& m = SceneModel::Instance();
    m.redundantData.clear();
    m.InitData();
    m.ParseArchiveData(1);
    return 0;
}

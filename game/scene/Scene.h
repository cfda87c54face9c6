// The play scene: holds every live item of the place being visited, builds the place from its saved
// archive or, on a first visit, from the place's template (a chain of loads that report through
// "load.load_complete"), makes, changes and removes items, keeps the place's light, saves the place
// and tears it down.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/Physics2D.h"
#include "game/core/EventObject.h"
#include "game/data/ItemArchiveData.h"
#include "game/data/MapData.h"
#include "game/items/DepthSystem.h"
#include "game/items/IItemScene.h"
#include "game/items/TouchEventData.h"

namespace Engine {
class Light;
class Node;
}  // namespace Engine
namespace Game::Data {
class IArchiveItem;
class SceneModel;
struct ItemData;
}  // namespace Game::Data
namespace Game::Items {
class BaseItem;
}
namespace Game::Resources {
class ResourceLoader;
}

namespace Game::Scene {

class Map;
class StorageBox;

/// What the scene tells the screen that drives it.
class ISceneController {
public:
    virtual ~ISceneController() = default;
    /// The place is built and running (the loading screen may close).
    virtual void OnSceneInitComplete() = 0;
    /// The place cannot be built (logged by the scene); nothing of it was saved.
    virtual void OnSceneBuildFailed() {}
};

class Scene : public Core::Singleton<Scene>, public Items::IItemScene {
public:
    using BaseItem = Items::BaseItem;
    using Record = std::shared_ptr<Data::ItemArchiveData>;

    /// Script types the scene itself looks for.
    static constexpr int SCRIPT_TYPE_PAINT_BOARD = 2;
    static constexpr int SCRIPT_TYPE_BRUSH = 3;
    static constexpr int SCRIPT_TYPE_SUN = 5;
    static constexpr int SCRIPT_TYPE_STAR = 6;
    static constexpr int SCRIPT_TYPE_ELEVATOR = 73;
    /// Effects every place preloads, after the items' own.
    static constexpr const char* COMMON_EFFECTS[] = {"efc_water_wave", "efc_water_fall", "efc_explode_1",
                                                     "efc_blink_1"};

    Scene();
    ~Scene() override;

    std::unique_ptr<Map> map;                     ///< the place's background; none between visits
    std::unique_ptr<StorageBox> storageBox;       ///< the drawer of this visit; none between visits
    Data::SceneModel* model = nullptr;            ///< the catalogue and archive model
    Data::MapData mapData;                        ///< the place's configuration record
    Engine::Handle<BaseItem> sun;                 ///< the place's sun item, if any
    Engine::Handle<BaseItem> star;                ///< the place's star item, if any
    std::vector<Engine::Handle<BaseItem>> items;  ///< every live item, drawer included, in creation order
    std::vector<int> needLoadItemIds;             ///< catalogue ids already visited while collecting models
    int needLoadResNum = 0;                       ///< loads still outstanding (models, then effects)
    std::vector<std::string> preLoadRess;         ///< effect paths to preload, without duplicates
    ISceneController* clr = nullptr;
    /// One loader per model name; a loaded one holds the template every item of that model copies.
    std::map<std::string, std::shared_ptr<Resources::ResourceLoader>> modelLoaderDic;
    bool canTouch = false;
    bool isGameStart = false;        ///< from the end of a build until StopGame or the next build
    bool isSBOpen = false;           ///< the drawer is open (touch handling); false at every build
    float sunPercent = 0;            ///< daylight, 0 night to 1 day
    float lampLight = 0;             ///< sum of the lit lamps' intensities
    std::map<int, float> openLamps;  ///< lit lamps by archive index, with their intensity

    /// The depth roots of this visit: scene layer, distant layer, drawer.
    std::unique_ptr<DepthSystem> sceneRoot;
    std::unique_ptr<DepthSystem> distRoot;
    std::unique_ptr<DepthSystem> storageBoxRoot;

    // ---- called by the screen that drives the scene ----
    void SetController(ISceneController* controller) { clr = controller; }
    /// Starts building the place; returns at once, the build ends with OnSceneInitComplete.
    void InitMap(const Data::MapData& data);
    /// Saves the place when it is running and holds items.
    void SaveMapArchive();
    /// While the place runs, at most once every AUTOSAVE_INTERVAL seconds of real time and never while
    /// a finger holds an item: packs the place and saves it when its fingerprint differs from the last
    /// one saved or built (Data::PackedArchive), so that a crash loses at most that much of play.
    void AutoSave();
    static constexpr double AUTOSAVE_INTERVAL = 1.0;
    /// Whether a finger holds an item now.
    bool IsHoldingItem() const;
    /// Some item of the place is falling, sliding or jumping (its move animation runs).
    bool IsAnyItemMoving() const;
    /// Stops the build and tells the controller: a part the place needs cannot be loaded. Nothing is
    /// saved; the place's saved data stays as it is.
    void BuildFailed(const std::string& why);
    /// A build that has not finished after this many seconds of wall-clock time has failed.
    static inline double buildTimeoutSeconds = 180.0;
    /// Fails a build that has waited longer than buildTimeoutSeconds (called every frame).
    void CheckBuildTimeout();
    bool IsBuilding() const { return building; }
    const std::string& BuildFailure() const { return buildFailure; }
    void StopGame() { isGameStart = false; }
    /// Tears the place down: sounds, items, background, drawer, data, pools.
    void ClearScene();
    void CanTouch(bool value) { canTouch = value; }
    /// Moves the drawer with the camera.
    void OnCameraChange(float x);
    void ChangeBrush(int id);
    void ChangeSunLight(float percent);
    void ChangeSunState(bool isSun) { SetSunMoonEnviroment(isSun); }
    void SetSunMoonEnviroment(bool isSun);
    void OpenLamp(int index, float val);
    void CloseLamp(int index);
    /// The light's intensity from lamps, the place's base light and the daylight.
    void ResetLight();
    /// The scene's light source: the Light on the node "Light", else the light in use.
    Engine::Light* GetLight();

    // ---- touch input (SceneTouch.cpp) ----
    enum class CameraMoveType { Static = 0, Interia = 1, Uniform = 2, Follow = 3 };
    enum class StorageBoxMoveType { Static = 0, Follow = 1, Elastic = 2 };
    enum class StorageBoxCameraMoveType { Static = 0, MoveRight = 1, MoveLeft = 2 };
    static constexpr int MAX_FINGER_ID = 11;
    static constexpr float sbMoveSpeed = 4.0f;  ///< slide speed of the drawer, units per second
    static constexpr float sbOpenX = 2.0f;      ///< the drawer's slide offset when open
    static constexpr float sbCloseX = 0.0f;     ///< the slide offset when closed

    CameraMoveType cameraMoveType = CameraMoveType::Static;
    float cameraMoveV = 0;        ///< camera speed, world units per second, positive to the right
    float cameraMoveMinArea = 0;  ///< screen pixels: touches at or left of it edge-scroll left
    float cameraMoveMaxArea = 0;  ///< screen pixels: touches at or right of it edge-scroll right
    StorageBoxCameraMoveType sbCameraMoveType = StorageBoxCameraMoveType::Static;
    StorageBoxMoveType sbMoveType = StorageBoxMoveType::Static;
    float sbMoveV = 0;              ///< scroll speed of the drawer's contents, units per second
    float targetSBY = 0;            ///< target scroll position (the drawer box's local y)
    int clrStorageBoxTouchId = -1;  ///< finger that scrolls the drawer; -1 for none
    bool isClrStorageBoxTouchExist = false;
    Engine::Touch touch;                                                ///< the touch being processed
    std::array<TouchEventData, 12> touchEvtDatas = MakeTouchRecords();  ///< indexed by finger id
    Engine::Hit2D hit;                ///< scratch result of single point queries
    std::vector<Engine::Hit2D> hits;  ///< scratch result of the item point query
    int clrCameraTouchId = -1;        ///< finger that controls the camera; -1 for none
    bool isClrCameraTouchExist = false;
    float targetCameraX = 3.402823466e+38f;  ///< target camera x while following a finger

    /// Frame update: the touches of this frame to items, the drawer and the camera; sound volumes.
    void Update();
    /// Late frame update: the drawer's wiggle, scroll and slide, then the camera's motion.
    void LateUpdate();
    /// Mouse input standing in for finger 0: type 0 down, 1 held, 2 up; screen position.
    void SimulateTouch(int type, Engine::Vec2 position);
    static Engine::Touch NewTouch(Engine::TouchPhase phase, Engine::Vec2 position);
    void TouchDown(const Engine::Touch& t);
    void TouchMove(const Engine::Touch& t);
    void TouchUp(const Engine::Touch& t);
    bool TouchDownStorageBoxCheck(const Engine::Touch& t, TouchEventData& data);
    void TouchDownItemCheck(const Engine::Touch& t, TouchEventData& data);
    bool CheckTouchCanClrCamera(const TouchEventData& data) const;
    void CheckTouchClrCamera(TouchEventData& data);
    void TouchMoveStorageBoxCheck(const Engine::Touch& t, TouchEventData& data);
    void TouchMoveItemCheck(const Engine::Touch& t, TouchEventData& data);
    void TouchUpItemCheck(const Engine::Touch& t, TouchEventData& data);
    /// Ends every touch that is down (before a change of screen and at loss of focus).
    void ReleaseAllTouch();
    /// Lets the drawer's contents settle when their scrolling finger lifts or leaves.
    void ReleaseClrStorageBoxTouch(int fingerId);
    /// Screen width in pixels, as the camera read it.
    float ScreenWidth() const;
    /// Forgets every finger and stops the camera and drawer motions (at every build).
    void ResetTouch();
    static std::array<TouchEventData, 12> MakeTouchRecords();

    // ---- called by items ----
    BaseItem* CreateItem(int id, Engine::Vec2 pos, int layer) override;
    /// Replaces item with an item of catalogue id that keeps its record; empty when refused.
    BaseItem* ChangeItem(BaseItem* item, int id) override;
    BaseItem* GetItem(int index) override;
    BaseItem* GetItemByScriptType(int type) override;
    std::vector<BaseItem*> GetItemsByScriptType(int type);
    int GetMapId() const override;
    void AttachItemToLayer(BaseItem* item, int layer) override;
    bool RemoveItem(BaseItem* item, bool removeRelationship);
    bool RemoveItemByIndex(int index, bool removeRelationship) {
        return RemoveItem(GetItem(index), removeRelationship);
    }
    void AddItem(BaseItem* item);
    /// Puts the item's node under its layer's item root and its depth node under the layer's root;
    /// keepWorld keeps where the item is drawn (an item let go by its carrier).
    void SetItemParent(BaseItem* item, bool keepWorld = false);
    /// A new archive index in the place's range; 0 (logged) when every index is held by a live item.
    int GenerateItemIndex();
    /// The live items in order (dead handles left out).
    std::vector<BaseItem*> LiveItems() const;

    // ---- build steps (public for the tests that drive a build step by step) ----
    BaseItem* InitItem(const Record& record, bool isChange);
    void InitItems();
    void AttachChildNode(BaseItem* item, const Data::NodeList& nodes, DepthType depthType);
    void AddModelLoader(const std::shared_ptr<Data::ItemData>& data, int id);
    void AddPreLoadResource(const std::string& path);
    void AddItemModelLoader(Engine::Node* node, int layer);
    void AddChildItemModelLoader(const Record& parentItem, Engine::Node* parentTrans, int layer, int mapId);

private:
    void InitData();
    void OnMapLoadComplete(Core::BaseEvent& evt);
    void OnMapLoadError(Core::BaseEvent& evt);
    void OnCharacterResLoadComplete(Core::BaseEvent& evt);
    void OnStorageBoxLoadComplete(Core::BaseEvent& evt);
    void MapLoadComplete();
    void LoadModel();
    void OnModelLoadComplete(Core::BaseEvent& evt);
    void OnModelLoadError(Core::BaseEvent& evt);
    void ModelLoadFinished();
    void LoadResources();
    void OnResLoadComplete(Core::BaseEvent& evt);
    void OnResLoadError(Core::BaseEvent& evt);
    void EffectLoadFinished();
    void ElevatorArrival();
    void SortRoots();

    std::vector<Data::IArchiveItem*> ArchiveList() const;

    bool building = false;         ///< from InitMap until the build completes or fails
    std::string buildFailure;      ///< why the last build failed; empty while none has
    double buildStartedAt = 0;     ///< wall-clock seconds at InitMap
    double lastAutoSaveCheck = 0;  ///< real time of the last autosave check
    bool hasSavedFingerprint = false;
    uint64_t savedFingerprint = 0;  ///< what the place held when last saved (or built)
    std::vector<std::shared_ptr<Resources::ResourceLoader>> effectLoaders;
    Engine::Handle<Engine::Light> light;
};

}  // namespace Game::Scene

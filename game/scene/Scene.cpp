/*
 * Builds a place step by step out of load events, keeps its items, light and saves, and tears it
 * down again. InitMap starts a chain of background, character bundle, drawer, models and effects,
 * after which EffectLoadFinished makes the items and opens the place. Two flags steer it: building
 * is true while the chain runs, and isGameStart lets saves through. Records in the model describe
 * the items; LoadModel gathers them from the archive or from the template's marker nodes, and
 * InitItem turns a record into a live item. needLoadResNum counts the loaders still out in the
 * current step.
 */
#include "game/scene/Scene.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Light.h"
#include "game/behaviours/ItemScriptTypeTable.h"
#include "game/core/ClientConfig.h"
#include "game/core/Constants.h"
#include "game/core/GameEvent.h"
#include "game/data/MarkerName.h"
#include "game/data/SaveManager.h"
#include "game/data/SceneModel.h"
#include "game/items/BaseItem.h"
#include "game/resources/AssetBundleManager.h"
#include "game/resources/AudioManager.h"
#include "game/resources/GamePoolManager.h"
#include "game/resources/ResourceLoader.h"
#include "game/scene/CameraManager.h"
#include "game/scene/DepthManager.h"
#include "game/scene/Map.h"
#include "game/scene/StorageBox.h"

namespace Game::Scene {

using Const::GameConst;
using Core::EventObjectHandler;
using Core::LoadEvent;
using Core::Trace;
using Items::AttachType;
using Items::BaseItem;

namespace {

// A build's time limit is wall-clock time: frame time can run far ahead of the loading threads.
double WallSeconds() {
    // The steady clock does not jump when the system time is set; its start is arbitrary, so only
    // differences between two readings mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The text after the last slash, or the whole path when there is none: "a/b/cup" gives "cup".
std::string LastPart(const std::string& path) {
    size_t p = path.rfind('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

}  // namespace

Scene::Scene() : Core::Singleton<Scene>("Scene") {
    model = &Data::SceneModel::Instance();
    GetLight();
}

// The check matters when another scene has been made current since: that one must stay registered.
Scene::~Scene() {
    if (Items::IItemScene::Current() == this) Items::IItemScene::SetCurrent(nullptr);
}

// Answers from the handle while the light exists. Otherwise it takes the first root node named
// "Light" that carries a light component, then the engine's scene light, and remembers the result.
// Callers check for null.
Engine::Light* Scene::GetLight() {
    if (Engine::Light* l = light.Get()) return l;
    if (Engine::World* world = Engine::World::Current())
        for (Engine::Node* root : world->Roots())
            if (root->Name() == "Light")
                if (Engine::Light* l = root->GetComponent<Engine::Light>()) {
                    light = l;
                    return l;
                }
    Engine::Light* l = Engine::Light::Scene();
    light = l;
    return l;
}

// ---------------------------------------------------------------------------------------------------
// A. Building a place

void Scene::InitMap(const Data::MapData& data) {
    if (!map) map = std::make_unique<Map>();
    // Has to come before the lines below: InitData switches building off and destroys the loaders
    // of an earlier build, so running it later would stop the new build.
    InitData();
    mapData = data;
    // Map::Init makes the template's path out of this id.
    map->mapId = data.id;
    Items::IItemScene::SetCurrent(this);
    building = true;
    buildFailure.clear();
    buildStartedAt = WallSeconds();
    map->Bind(LoadEvent::LOAD_COMPLETE, EventObjectHandler::Make(this, &Scene::OnMapLoadComplete));
    map->Bind(LoadEvent::LOAD_ERROR, EventObjectHandler::Make(this, &Scene::OnMapLoadError));
    map->Init();
}

void Scene::BuildFailed(const std::string& why) {
    // The first failure wins. Clearing building makes later failures and completions return early,
    // so clr hears of a failed build once.
    if (!building) return;
    building = false;
    buildFailure = why;
    isGameStart = false;
    Engine::Log::Error("Scene: place " + std::to_string(mapData.id) + " cannot be built (" + why +
                       "); its saved data is left as it is");
    if (clr) clr->OnSceneBuildFailed();
}

void Scene::CheckBuildTimeout() {
    if (building && WallSeconds() - buildStartedAt > buildTimeoutSeconds)
        BuildFailed("it is not ready after " + std::to_string(int(buildTimeoutSeconds)) + " seconds");
}

// Puts the per-place state back to empty. It drops the handles in items but does not destroy their
// nodes; ClearScene does that before it calls here. mapData, the drawer object and the depth roots
// are left alone.
void Scene::InitData() {
    building = false;
    sunPercent = 0;
    lampLight = 0;
    needLoadResNum = 0;
    canTouch = false;
    isGameStart = false;
    isSBOpen = false;
    ResetTouch();
    // Loaders are destroyed, not just forgotten: a running load routine holds its loader by a
    // shared pointer, and without Destroy its handlers would still call this scene for a place
    // that is gone.
    for (auto& [name, loader] : modelLoaderDic)
        if (loader) loader->Destroy();
    for (auto& loader : effectLoaders)
        if (loader) loader->Destroy();
    effectLoaders.clear();
    DepthManager::Instance().Clear();
    needLoadItemIds.clear();
    modelLoaderDic.clear();
    model->InitData();
    preLoadRess.clear();
    items.clear();
    openLamps.clear();
    sun.Reset();
    star.Reset();
}

void Scene::OnMapLoadError(Core::BaseEvent&) {
    // The place cannot be built without its background: the build stops here, logged by the map.
    if (map) {
        map->UnBind(LoadEvent::LOAD_COMPLETE, EventObjectHandler::Make(this, &Scene::OnMapLoadComplete));
        map->UnBind(LoadEvent::LOAD_ERROR, EventObjectHandler::Make(this, &Scene::OnMapLoadError));
    }
    BuildFailed("its background is missing or damaged");
}

// The bundle manager is a singleton that outlives the place, so the next handler takes this
// binding off again as its first step.
void Scene::OnMapLoadComplete(Core::BaseEvent&) {
    auto& bundles = Resources::AssetBundleManager::Instance();
    bundles.Bind(LoadEvent::LOAD_COMPLETE,
                 EventObjectHandler::Make(this, &Scene::OnCharacterResLoadComplete));
    bundles.LoadCharacterResources();
}

void Scene::OnCharacterResLoadComplete(Core::BaseEvent&) {
    Resources::AssetBundleManager::Instance().UnBind(
        LoadEvent::LOAD_COMPLETE, EventObjectHandler::Make(this, &Scene::OnCharacterResLoadComplete));
    if (!map || !building) return;  // torn down, or failed, while the bundle loaded
    // Fills the model's archive records and flags, which LoadModel reads to choose between saved
    // items and the template's markers.
    model->ParseArchiveData(map->mapId);
    // A drawer left from an earlier build is used again without a second load.
    if (storageBox) {
        MapLoadComplete();
        return;
    }
    storageBox = std::make_unique<StorageBox>();
    storageBox->Bind(LoadEvent::LOAD_COMPLETE,
                     EventObjectHandler::Make(this, &Scene::OnStorageBoxLoadComplete));
    storageBox->Init();
}

void Scene::OnStorageBoxLoadComplete(Core::BaseEvent&) {
    if (storageBox)
        storageBox->UnBind(LoadEvent::LOAD_COMPLETE,
                           EventObjectHandler::Make(this, &Scene::OnStorageBoxLoadComplete));
    // The place may have been torn down or have failed while the drawer loaded; going on would use
    // a null map.
    if (!map || !building) return;
    MapLoadComplete();
}

// Runs once background, character bundle and drawer are there. It sets the camera's range, wraps
// the layer nodes in depth trees and goes on to the models.
void Scene::MapLoadComplete() {
    auto& camera = CameraManager::Instance();
    // The camera stands at the middle of the view, so its range ends half a view before the
    // border: with a border at 30 and wSize 9, maxX is 21.
    camera.maxX = map->sceneLayerBorder - camera.wSize;
    camera.ResetPosition();
    sceneRoot = map->sceneLayer ? std::make_unique<DepthSystem>(map->sceneLayer.Get()) : nullptr;
    distRoot = map->distLayer ? std::make_unique<DepthSystem>(map->distLayer.Get()) : nullptr;
    storageBoxRoot = storageBox && storageBox->storageBox
                         ? std::make_unique<DepthSystem>(storageBox->storageBox.Get())
                         : nullptr;
    // The manager gets plain pointers; this scene owns the trees, so the manager must forget them
    // before they are freed.
    DepthManager::Instance().Init(sceneRoot.get(), distRoot.get(), storageBoxRoot.get());
    map->UnBind(LoadEvent::LOAD_COMPLETE, EventObjectHandler::Make(this, &Scene::OnMapLoadComplete));
    map->UnBind(LoadEvent::LOAD_ERROR, EventObjectHandler::Make(this, &Scene::OnMapLoadError));
    if (storageBox) storageBox->screenHalfWidth = camera.wSize;
    LoadModel();
}

// Makes the list of item records and one loader per model, then starts the loaders. A saved place
// uses its archive and discards the template's marker nodes; otherwise the markers are turned into
// records. Scene and drawer decide this separately.
void Scene::LoadModel() {
    Engine::World* world = Engine::World::Current();
    auto destroyChildren = [&](Engine::Node* node) {
        if (!node || !world) return;
        // Works on a copy of the list, since destroying a child changes the node's own list.
        std::vector<Engine::Node*> children = node->Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) world->DestroyImmediate(*it);
    };
    if (!model->itemArchiveData.empty()) {
        destroyChildren(map->sceneLayerItem.Get());
        destroyChildren(map->distLayerItem.Get());
        for (const auto& rec : std::vector<Record>(model->itemArchiveData))
            if (rec && rec->itemData) AddModelLoader(rec->itemData, 0);
    } else {
        AddItemModelLoader(map->sceneLayerItem.Get(), GameConst::LAYER_SCENE);
        AddItemModelLoader(map->distLayerItem.Get(), GameConst::LAYER_DIST);
    }
    Engine::Node* sbItems = storageBox ? storageBox->itemTrans.Get() : nullptr;
    // A flag and not an emptiness test: a saved drawer may hold nothing, and the template's drawer
    // items must not come back then.
    if (model->isSBArchiveExist) {
        destroyChildren(sbItems);
        for (const auto& rec : std::vector<Record>(model->sbItemArchiveData))
            if (rec && rec->itemData) AddModelLoader(rec->itemData, 0);
    } else {
        AddItemModelLoader(sbItems, GameConst::LAYER_STORAGE_BOX);
    }
    auto& sb = model->sbItemArchiveData;
    // Drawer records that carry this place's id are moved to the scene layer; the others stay in
    // the drawer. The loop runs backwards so that an erase shifts only records already visited:
    // after erasing entry 1 of 3, the next one looked at is entry 0.
    for (size_t i = sb.size(); i-- > 0;) {
        Record rec = sb[i];
        if (rec->mapId == mapData.id) {
            rec->layer = GameConst::LAYER_SCENE;
            sb.erase(sb.begin() + static_cast<std::ptrdiff_t>(i));
            model->itemArchiveData.push_back(rec);
        } else {
            rec->layer = GameConst::LAYER_STORAGE_BOX;
        }
    }
    // Every loader exists before the first starts, so the count is complete before any completion.
    std::vector<std::shared_ptr<Resources::ResourceLoader>> loaders;
    for (auto& [name, loader] : modelLoaderDic) loaders.push_back(loader);
    needLoadResNum += static_cast<int>(loaders.size());
    if (loaders.empty()) {
        // Nothing to build from: the place opens empty without waiting for a model.
        needLoadItemIds.clear();
        LoadResources();
        return;
    }
    for (auto& loader : loaders) loader->Load();
}

void Scene::OnModelLoadComplete(Core::BaseEvent&) {
    ModelLoadFinished();
}

void Scene::OnModelLoadError(Core::BaseEvent& evt) {
    auto* loader = dynamic_cast<Resources::ResourceLoader*>(evt.sender);
    // Items of that model could not be built, and a save would drop them: the place is not opened.
    BuildFailed("the model '" + (loader ? loader->path : std::string("?")) + "' cannot be loaded");
}

// Called once per loaded model. The last one, which brings the count to 0, goes on to the effects;
// after a failed build the call does nothing.
void Scene::ModelLoadFinished() {
    if (!building) return;
    needLoadResNum -= 1;
    if (needLoadResNum > 0) return;
    needLoadItemIds.clear();
    LoadResources();
}

// Second loading step: the effects collected by AddModelLoader plus the common ones. Unlike a
// model, an effect that fails does not stop the build, it just gets no pool.
void Scene::LoadResources() {
    for (const char* name : COMMON_EFFECTS) AddPreLoadResource(std::string(Const::PathConst::EFFECT) + name);
    // Set, not added to: the model step has ended, and the count now stands for effects.
    needLoadResNum = static_cast<int>(preLoadRess.size());
    std::vector<std::shared_ptr<Resources::ResourceLoader>> loaders;
    for (const std::string& path : preLoadRess) {
        auto loader = Resources::ResourceLoader::Create(path, LastPart(path) + ".prefab", true);
        loader->Bind(LoadEvent::LOAD_COMPLETE, EventObjectHandler::Make(this, &Scene::OnResLoadComplete));
        loader->Bind(LoadEvent::LOAD_ERROR, EventObjectHandler::Make(this, &Scene::OnResLoadError));
        loaders.push_back(loader);
    }
    // Stored before the first Load, because the handlers look up their loader in this list.
    effectLoaders = loaders;
    for (auto& loader : loaders) loader->Load();
}

void Scene::OnResLoadComplete(Core::BaseEvent& evt) {
    auto* sender = dynamic_cast<Resources::ResourceLoader*>(evt.sender);
    std::shared_ptr<Resources::ResourceLoader> loader;
    // The event carries a plain pointer. The matching shared pointer is copied so that the loader
    // survives being erased from the list below.
    for (auto& l : effectLoaders)
        if (l.get() == sender) loader = l;
    if (loader) {
        if (auto tmpl = loader->GetTemplate()) {
            // The factory captures the template by value, which keeps it alive after the loader is
            // destroyed below. The pool's name is the loader's path, which the loader has turned
            // to lower case.
            Resources::GamePoolManager::Instance().InitPrefabPool(
                loader->path,
                [tmpl](Engine::Node* parent) -> Engine::Node* {
                    Engine::World* world = Engine::World::Current();
                    return world ? tmpl->Instantiate(*world, parent) : nullptr;
                },
                1, 50, 1, 10);
        }
        effectLoaders.erase(std::find(effectLoaders.begin(), effectLoaders.end(), loader));
        loader->Destroy();
    }
    EffectLoadFinished();
}

void Scene::OnResLoadError(Core::BaseEvent& evt) {
    auto* sender = dynamic_cast<Resources::ResourceLoader*>(evt.sender);
    std::shared_ptr<Resources::ResourceLoader> loader;
    for (auto& l : effectLoaders)
        if (l.get() == sender) loader = l;
    Engine::Log::Error("Scene: effect '" + (sender ? sender->path : std::string("?")) +
                       "' could not be loaded; it has no pool");
    if (loader) {
        effectLoaders.erase(std::find(effectLoaders.begin(), effectLoaders.end(), loader));
        loader->Destroy();
    }
    EffectLoadFinished();
}

// Counts down for loaded and failed effects alike. The last one opens the place: items, camera,
// elevator arrivals, then the notice to clr.
void Scene::EffectLoadFinished() {
    if (!building) return;
    needLoadResNum -= 1;
    if (needLoadResNum > 0) return;
    // The loading is over, so the time limit can no longer fail the build from here on.
    building = false;
    InitItems();
    // Comes before ElevatorArrival, which may move the camera once more to the elevator.
    CameraManager::Instance().SetPositionX(model->cameraX);
    ElevatorArrival();
    Resources::AssetBundleManager::Instance().ClearAssets(false);
    if (clr) clr->OnSceneInitComplete();
    // Set after the notice, so a save asked for inside OnSceneInitComplete is still turned away.
    isGameStart = true;
    // What the place holds as built: only a change from it is autosaved.
    lastAutoSaveCheck = Engine::Time::RealtimeSinceStartup();
    auto packed = model->PackArchiveData(mapData.id, ArchiveList(), CameraManager::Instance().GetPosition().x,
                                         model->maxItemIndex, true);
    // With nothing packed there is no fingerprint to compare with, and the next AutoSave that
    // packs something stores it.
    hasSavedFingerprint = packed.has_value();
    savedFingerprint = packed ? packed->fingerprint : 0;
}

// Puts the items whose records say they travelled in the elevator back into this place's elevator.
// Without an elevator item here nothing is moved.
void Scene::ElevatorArrival() {
    BaseItem* elevator = GetItemByScriptType(SCRIPT_TYPE_ELEVATOR);
    if (!elevator) return;
    for (BaseItem* item : LiveItems()) {
        if (item == elevator || !item->archiveData || !item->archiveData->inElevator) continue;
        // An item is taken from its old parent and from the drawer before it is attached, so that
        // it does not hang in two places.
        if (BaseItem* parent = item->parentItem.Get()) parent->ReleaseAttachItem(item);
        if (storageBox) storageBox->RemoveItem(item, false);
        elevator->AttachItem(item, DepthType::Behind, AttachType::Place, false);
        // Set after attaching, because the stored elevator coordinates are relative to the
        // elevator as parent.
        item->SetLocalPosition(item->archiveData->elevatorX, item->archiveData->elevatorY);
    }
    if (storageBox) storageBox->UpdateStorageBoxItemPosition(true);
    // A one-time request: the camera goes to the elevator and the flag is cleared, so that a later
    // build does not jump there again.
    if (model->isElevatorTransfer) {
        if (Engine::Node* n = elevator->GetNode()) CameraManager::Instance().SetPositionX(n->Position().x);
        model->isElevatorTransfer = false;
    }
    SortRoots();
}

void Scene::SortRoots() {
    for (DepthSystem* root : {sceneRoot.get(), distRoot.get(), storageBoxRoot.get()})
        if (root) root->SortSelf(true);
}

// ---------------------------------------------------------------------------------------------------
// B. Making the items of the place

void Scene::InitItems() {
    // The items are made in a first pass over both lists and linked in a second, because a record
    // may name a child that comes later or sits in the other list. The loops run on copies of the
    // lists.
    for (const auto& rec : std::vector<Record>(model->itemArchiveData)) InitItem(rec, false);
    for (const auto& rec : std::vector<Record>(model->sbItemArchiveData)) InitItem(rec, false);
    // The four lists of a record hold child indexes by depth side. The sun and star items are
    // remembered here because the light code below needs them.
    for (BaseItem* item : LiveItems()) {
        const auto& rec = *item->archiveData;
        AttachChildNode(item, rec.frontNodes, DepthType::Front);
        AttachChildNode(item, rec.aheadNodes, DepthType::Ahead);
        AttachChildNode(item, rec.behindNodes, DepthType::Behind);
        AttachChildNode(item, rec.backNodes, DepthType::Back);
        if (item->ScriptType() == SCRIPT_TYPE_SUN) sun = item;
        if (item->ScriptType() == SCRIPT_TYPE_STAR) star = item;
    }
    for (BaseItem* item : LiveItems()) {
        // Asks for items without a parent, so it has to wait until the links above are made.
        if (model->isEmptyScene && !item->parentItem && item->itemData()->placeType != 0)
            item->PutBackPlatform();
        item->ResetState();
    }
    BaseItem* s = sun.Get();
    // No sun item, or one in state 0, means full daylight; any other state means night, with the
    // stars switched on.
    if (!s || s->archiveData->state == 0) {
        ChangeSunLight(1);
    } else {
        ChangeSunLight(0);
        SetSunMoonEnviroment(false);
    }
    if (storageBox) storageBox->InitStorageBoxItems();
    SortRoots();
}

// ---------------------------------------------------------------------------------------------------
// C. Collecting the models to preload

void Scene::AddModelLoader(const std::shared_ptr<Data::ItemData>& given, int id) {
    std::shared_ptr<Data::ItemData> data = given;
    if (!data) {
        if (std::find(needLoadItemIds.begin(), needLoadItemIds.end(), id) != needLoadItemIds.end()) return;
        data = model->GetItemData(id);
        if (!data) {
            Trace::LogError("物件ID为" + std::to_string(id) + "的物件不存在");
            return;
        }
    } else if (std::find(needLoadItemIds.begin(), needLoadItemIds.end(), data->id) != needLoadItemIds.end()) {
        return;
    }
    // Recorded before the recursion, which ends loops: if 7 changes into 8 and 8 into 7, the
    // second call for 7 finds it in the list and returns.
    needLoadItemIds.push_back(data->id);
    // Several kinds may share a model. One loader per model name keeps needLoadResNum equal to the
    // number of completions to expect.
    if (!modelLoaderDic.count(data->model)) {
        auto loader = Resources::ResourceLoader::Create(std::string(Const::PathConst::MODEL) + data->model,
                                                        data->model + ".prefab", true);
        loader->Bind(LoadEvent::LOAD_COMPLETE, EventObjectHandler::Make(this, &Scene::OnModelLoadComplete));
        loader->Bind(LoadEvent::LOAD_ERROR, EventObjectHandler::Make(this, &Scene::OnModelLoadError));
        modelLoaderDic[data->model] = loader;
    }
    if (data->createIds)
        for (int created : std::vector<int32_t>(*data->createIds)) AddModelLoader(nullptr, created);
    if (data->changeId != 0) AddModelLoader(nullptr, data->changeId);
    if (!data->effect.empty()) AddPreLoadResource(std::string(Const::PathConst::EFFECT) + data->effect);
    if (!data->dragEfc.empty()) AddPreLoadResource(std::string(Const::PathConst::EFFECT) + data->dragEfc);
    if (auto recipes = model->GetComposeData(data->id)) {
        data->composeData = recipes;
        for (const auto& r : *recipes) AddModelLoader(nullptr, r.id3);
    }
}

// Keeps paths unique, since LoadResources makes one loader for each entry and counts the entries.
void Scene::AddPreLoadResource(const std::string& path) {
    if (std::find(preLoadRess.begin(), preLoadRess.end(), path) == preLoadRess.end())
        preLoadRess.push_back(path);
}

// Turns the marker nodes directly under a layer into records and removes them. A scene or distant
// marker is named by its item id alone and placed by its world position; a drawer marker is named
// "id,mapId,x,y", so "12,3,1.5,-2" is item 12 of place 3 at (1.5, -2).
void Scene::AddItemModelLoader(Engine::Node* node, int layer) {
    if (!node) return;
    Engine::World* world = Engine::World::Current();
    std::vector<Engine::Node*> children = node->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Engine::Node* child = *it;
        const std::string& name = child->Name();
        bool found = false;
        if (layer == GameConst::LAYER_STORAGE_BOX) {
            auto f = Data::MarkerName::Fields(name, ',');
            int id = 0, mapId = 0;
            float x = 0, y = 0;
            std::shared_ptr<Data::ItemData> data;
            if (f.size() == 4 && Data::MarkerName::WholeInt(f[0], id) &&
                Data::MarkerName::WholeInt(f[1], mapId) && Data::MarkerName::WholeFloat(f[2], x) &&
                Data::MarkerName::WholeFloat(f[3], y))
                data = model->GetItemData(id);
            if (data) {
                found = true;
                Record rec = BaseItem::CreateBasicData(data, GameConst::LAYER_STORAGE_BOX, x, y, true);
                model->sbItemArchiveData.push_back(rec);
                // Drawer items take their item id as index instead of one from the place's range.
                // Setting it after push_back still reaches the list, as the record is shared.
                rec->index = data->id;
                rec->mapId = mapId;
                AddModelLoader(data, 0);
                AddChildItemModelLoader(rec, child, GameConst::LAYER_STORAGE_BOX, mapId);
            }
        } else {
            int id = 0;
            std::shared_ptr<Data::ItemData> data =
                Data::MarkerName::WholeInt(name, id) ? model->GetItemData(id) : nullptr;
            if (data) {
                // Index 0 means that the place's range is used up; the marker then gives no
                // record.
                const int index = GenerateItemIndex();
                if (index != 0) {
                    found = true;
                    Engine::Vec3 p = child->Position();
                    Record rec = BaseItem::CreateBasicData(data, layer, p.x, p.y, true);
                    rec->index = index;
                    rec->mapId = mapData.id;
                    model->itemArchiveData.push_back(rec);
                    AddModelLoader(data, 0);
                    AddChildItemModelLoader(rec, child, layer, mapData.id);
                }
            }
        }
        if (!found) Engine::Log::Error("ID为" + name + "的物件不存在");
        if (world) world->Destroy(child);
    }
}

// Reads the markers nested under an item's marker as its attached items, to any depth. A name has
// three fields, "id,side,attachType", and a leading C marks a reference: "C12,front,2" links
// existing item 12 at the front with attach type 2, while "12,front,2" makes a new record first.
void Scene::AddChildItemModelLoader(const Record& parentItem, Engine::Node* parentTrans, int layer,
                                    int mapId) {
    if (!parentTrans) return;
    for (Engine::Node* child : std::vector<Engine::Node*>(parentTrans->Children())) {
        const std::string& name = child->Name();
        auto f = Data::MarkerName::Fields(name, ',');
        bool isReference = false;
        std::string idText = f.empty() ? std::string() : f[0];
        if (!idText.empty() && idText[0] == 'C') {
            isReference = true;
            idText = idText.substr(1);
        }
        int id = 0;
        std::shared_ptr<Data::ItemData> data =
            f.size() == 3 && Data::MarkerName::WholeInt(idText, id) ? model->GetItemData(id) : nullptr;
        if (!data) {
            Engine::Log::Error("ID为" + name + "的物件不存在");
            continue;
        }
        Engine::Vec3 p = child->Position();
        Record rec = BaseItem::CreateBasicData(data, layer, p.x, p.y, true);
        rec->mapId = mapId;
        // A reference makes no record of its own. It points at the index equal to the item id,
        // which is the index a top-level drawer item gets.
        if (isReference) {
            rec->index = data->id;
        } else {
            const int index = GenerateItemIndex();
            if (index == 0) continue;  // the range is full: logged, the subtree is skipped
            rec->index = index;
            (layer == GameConst::LAYER_STORAGE_BOX ? model->sbItemArchiveData : model->itemArchiveData)
                .push_back(rec);
        }
        // The side word picks the list of the parent's record. With another word or an attach type
        // that is not a whole number, no link is written.
        Data::NodeList* list = f[1] == "front"    ? &parentItem->frontNodes
                               : f[1] == "ahead"  ? &parentItem->aheadNodes
                               : f[1] == "behind" ? &parentItem->behindNodes
                               : f[1] == "back"   ? &parentItem->backNodes
                                                  : nullptr;
        int attach = 0;
        if (list && Data::MarkerName::WholeInt(f[2], attach)) {
            if (!*list) list->emplace();
            (*list)->push_back({rec->index, attach});
        }
        // The nodes under a reference are not read.
        if (!isReference) {
            AddChildItemModelLoader(rec, child, layer, mapId);
            AddModelLoader(data, 0);
        }
    }
}

// Hands out archive indexes from startIndex to endIndex, or 0 when none is free. It counts up
// first: with a range of 1000 to 1999 and a highest index of 0 it gives 1000, then 1001. Once the
// highest has reached 1999 it returns the lowest number below it that no live item holds.
int Scene::GenerateItemIndex() {
    int& maxIndex = model->maxItemIndex;
    if (maxIndex < mapData.endIndex) {
        maxIndex = maxIndex < mapData.startIndex ? mapData.startIndex : maxIndex + 1;
        return maxIndex;
    }
    std::vector<int> used;
    for (BaseItem* item : LiveItems()) used.push_back(item->Index());
    // Sorted because the search below is binary.
    std::sort(used.begin(), used.end());
    for (int i = mapData.startIndex; i < maxIndex; ++i)
        if (!std::binary_search(used.begin(), used.end(), i)) return i;
    // Handing out an index that a live item holds would replace that item: refuse instead.
    Engine::Log::Error("Scene: every archive index of place " + std::to_string(mapData.id) +
                       " is in use; no new item");
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// D. Making and placing items

BaseItem* Scene::InitItem(const Record& record, bool isChange) {
    if (!record || !record->itemData) return nullptr;
    const auto& data = *record->itemData;
    auto it = modelLoaderDic.find(data.model);
    auto tmpl = it == modelLoaderDic.end() || !it->second ? nullptr : it->second->GetTemplate();
    Engine::World* world = Engine::World::Current();
    if (!tmpl || !world) {
        Trace::LogError("不存在该模型 " + std::to_string(data.id) + " " + data.model);
        return nullptr;
    }
    // A negative index stands for "not given yet".
    if (record->index < 0) {
        const int index = GenerateItemIndex();
        if (index == 0) return nullptr;
        record->index = index;
    }
    Engine::Node* node = tmpl->Instantiate(*world, nullptr);
    // Index, item id and model, for example "1001.12.cup".
    node->SetName(std::to_string(record->index) + "." + std::to_string(data.id) + "." + data.model);
    // The body follows canDrag whatever the template holds. An unwanted one is destroyed at once,
    // so it is gone before the behaviour is attached.
    if (data.canDrag && !node->GetComponent<Engine::Rigidbody2D>()) node->AddComponent<Engine::Rigidbody2D>();
    if (!data.canDrag)
        if (auto* body = node->GetComponent<Engine::Rigidbody2D>()) world->DestroyImmediate(body);
    BaseItem* item = Behaviours::ItemScriptTypeTable::AttachBehaviour(node, data.scriptType);
    item->Init(record);
    SetItemParent(item);
    item->SetLocalScale(data.scale, data.scale, 1);
    // Placed after the parent is set, so that the record's coordinates hold whatever the parent's
    // own position is.
    item->SetPosition(record->x, record->y);
    // An index belongs to one live item, so the old holder goes before the new one is listed.
    // Relationships are left alone because in a change both items share the record. Outside a
    // change a second holder is an error and is logged.
    if (BaseItem* old = GetItem(record->index)) {
        RemoveItem(old, false);
        if (!isChange)
            Engine::Log::Error("收纳盒出现了重复的物件" + std::to_string(record->index) + " " +
                               std::to_string(data.id));
    }
    AddItem(item);
    return item;
}

// Places the item twice, under the layer's node and in the layer's depth tree, both chosen by the
// record's layer. In the distant layer the sun goes to Front and the others to Ahead. Unknown
// layers are treated as the scene layer.
void Scene::SetItemParent(BaseItem* item, bool keepWorld) {
    if (!item || !item->archiveData) return;
    Engine::Node* parent = nullptr;
    DepthSystem* root = nullptr;
    DepthType type = DepthType::Behind;
    switch (item->archiveData->layer) {
        case GameConst::LAYER_DIST:
            parent = map ? map->distLayerItem.Get() : nullptr;
            root = distRoot.get();
            type = item->ScriptType() == SCRIPT_TYPE_SUN ? DepthType::Front : DepthType::Ahead;
            break;
        case GameConst::LAYER_STORAGE_BOX:
            parent = storageBox ? storageBox->itemTrans.Get() : nullptr;
            root = storageBoxRoot.get();
            type = DepthType::Front;
            break;
        default:
            parent = map ? map->sceneLayerItem.Get() : nullptr;
            root = sceneRoot.get();
            break;
    }
    if (Engine::Node* node = item->GetNode()) node->SetParent(parent, keepWorld);
    if (root && item->depthSystem) root->AddChildNode(item->depthSystem.get(), type, false);
}

void Scene::AttachItemToLayer(BaseItem* item, int layer) {
    if (!item) return;
    if (layer == GameConst::LAYER_STORAGE_BOX) {
        // The layer is set first because SetItemParent reads it from the record. The item keeps
        // its world position while it changes parent.
        item->SetLayer(GameConst::LAYER_STORAGE_BOX, 0);
        SetItemParent(item, true);
        if (storageBox) storageBox->AddItem(item);
    } else {
        item->SetLayer(layer, mapData.id);
        SetItemParent(item, true);
    }
}

// Attaches the items listed in one side of a record. A missing child is logged and skipped, and a
// child whose record lies in another layer is left where it is. The list is copied first because
// it belongs to the item's own record.
void Scene::AttachChildNode(BaseItem* item, const Data::NodeList& nodes, DepthType depthType) {
    if (!item || !nodes) return;
    for (const auto& n : std::vector<Data::ChildNodeData>(*nodes)) {
        BaseItem* child = GetItem(n.index);
        if (!child) {
            Engine::Log::Warning(std::to_string(item->ItemId()) + "物件的子节点丢失：" +
                                 std::to_string(n.index));
            continue;
        }
        if (child == item || child->ContainsChild(item)) continue;  // a loop of links would nest forever
        if (child->archiveData->layer == item->archiveData->layer)
            item->AttachItem(child, depthType, AttachType(n.attachType), true);
    }
}

BaseItem* Scene::CreateItem(int id, Engine::Vec2 pos, int layer) {
    auto data = model->GetItemData(id);
    if (!data) return nullptr;
    // Models are loaded while the place is built, so an item whose model was not collected then
    // cannot be made later.
    if (!modelLoaderDic.count(data->model)) {
        Trace::LogError("模型" + data->model + "未预加载");
        return nullptr;
    }
    return InitItem(BaseItem::CreateBasicData(data, layer, pos.x, pos.y, false), false);
}

// Replaces an item by one of another kind that takes over its record, and with it the index and
// place. InitItem finds the old item under the same index and removes it, so after success the
// given pointer must not be used. An item with attached children is refused.
BaseItem* Scene::ChangeItem(BaseItem* item, int id) {
    if (!item || !item->archiveData) return nullptr;
    if (!item->childItems.empty()) {
        Trace::LogError(std::to_string(item->Index()) + "含有子节点数据，无法改变物件");
        return nullptr;
    }
    auto data = model->GetItemData(id);
    if (!data) return nullptr;
    // The record is shared, not copied: the new data is written into the old item's record too,
    // which is why a failure has to put the previous data back.
    Record record = item->archiveData;
    auto previous = record->itemData;
    record->itemData = data;
    BaseItem* changed = InitItem(record, true);
    if (!changed) record->itemData = previous;  // no model for the new kind: the item stays as it was
    return changed;
}

// Linear search that passes over handles whose item is gone; null when no live item has the index.
BaseItem* Scene::GetItem(int index) {
    for (auto& h : items)
        if (BaseItem* i = h.Get(); i && i->Index() == index) return i;
    return nullptr;
}

BaseItem* Scene::GetItemByScriptType(int type) {
    for (auto& h : items)
        if (BaseItem* i = h.Get(); i && i->ScriptType() == type) return i;
    return nullptr;
}

std::vector<BaseItem*> Scene::GetItemsByScriptType(int type) {
    std::vector<BaseItem*> out;
    for (auto& h : items)
        if (BaseItem* i = h.Get(); i && i->ScriptType() == type) out.push_back(i);
    return out;
}

int Scene::GetMapId() const {
    return map ? map->mapId : 0;
}

// A snapshot of the items that still exist. Callers can attach, add or remove while they loop
// without disturbing items itself.
std::vector<BaseItem*> Scene::LiveItems() const {
    std::vector<BaseItem*> out;
    out.reserve(items.size());
    for (auto& h : items)
        if (BaseItem* i = h.Get()) out.push_back(i);
    return out;
}

void Scene::AddItem(BaseItem* item) {
    if (item) items.emplace_back(item);
}

// Takes an item out of the place. With removeRelationship its attached children go too, and the
// creator links are cut on both sides; without it just the item goes, as when InitItem replaces
// one.
bool Scene::RemoveItem(BaseItem* item, bool removeRelationship) {
    if (!item) return false;
    if (removeRelationship && item->archiveData) {
        // A copy, since removing a child can change the parent's list.
        std::vector<Engine::Handle<BaseItem>> children = item->childItems;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (BaseItem* child = it->Get()) RemoveItem(child, true);
        auto& rec = *item->archiveData;
        // 0 or less means that no item created this one. A creator that is not live here cannot be
        // told directly, so the model keeps a note that its list still names this index.
        if (rec.createParentIndex > 0) {
            if (BaseItem* creator = GetItem(rec.createParentIndex))
                creator->RemoveCreateItem(item);
            else
                model->AddRedundantData(rec.createParentIndex, Data::RedundantData::DataType::CreateIndex,
                                        rec.index);
        }
        // The same the other way round: live creations are released, and for the others the model
        // notes that their creator is gone. The copy guards the loop against changes to the
        // record.
        std::vector<int32_t> created = rec.createIndexs;
        for (auto it = created.rbegin(); it != created.rend(); ++it) {
            if (BaseItem* c = GetItem(*it))
                item->RemoveCreateItem(c);
            else
                model->AddRedundantData(*it, Data::RedundantData::DataType::CreateParentIndex, rec.index);
        }
    }
    // Handles whose item is already gone are swept out on the same pass.
    items.erase(std::remove_if(items.begin(), items.end(), [&](auto& h) { return !h || h.Get() == item; }),
                items.end());
    if (storageBox) storageBox->RemoveItem(item, false);
    // Last, when neither items nor the drawer lists the item any more.
    item->DestroySelf();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// E. Light and sky; F. brushes

void Scene::ResetLight() {
    if (Engine::Light* l = GetLight())
        l->intensity = lampLight + mapData.basicLight + mapData.sunLight * sunPercent;
}

// Sets the sun's share, 0 for night to 1 for day, for light and sky together. It hides the stars
// at 1 but does not bring them back below that; SetSunMoonEnviroment(false) does.
void Scene::ChangeSunLight(float percent) {
    sunPercent = percent;
    ResetLight();
    if (map) map->SetSkyColor(percent);
    if (percent >= 1 && star) {
        // Stars are hidden by day; the star item's own drawing comes with its behaviour.
        if (Engine::Node* n = star->GetNode()) n->SetActive(false);
    }
}

void Scene::SetSunMoonEnviroment(bool isSun) {
    if (isSun || !star) return;
    if (Engine::Node* n = star->GetNode()) n->SetActive(true);
}

// A lamp counts once however often it is opened. Its value is stored so that CloseLamp takes off
// exactly what was added: opening with 0.2 twice and closing once leaves nothing of it.
void Scene::OpenLamp(int index, float val) {
    if (openLamps.count(index)) return;
    openLamps[index] = val;
    lampLight += val;
    ResetLight();
}

void Scene::CloseLamp(int index) {
    auto it = openLamps.find(index);
    if (it == openLamps.end()) return;
    lampLight -= it->second;
    ResetLight();
    openLamps.erase(it);
}

void Scene::ChangeBrush(int id) {
    // The brushes' raised and resting looks belong to the brush behaviour; the scene hands the chosen
    // colour on to the paint board.
    Engine::Color32 color{0, 0, 0, 0};
    // Without a brush of that id the colour stays (0, 0, 0, 0), and the board is given that.
    for (BaseItem* brush : GetItemsByScriptType(SCRIPT_TYPE_BRUSH))
        if (brush->ItemId() == id) color = brush->archiveData->paintColor;
    if (BaseItem* board = GetItemByScriptType(SCRIPT_TYPE_PAINT_BOARD))
        board->archiveData->paintColor = color;
}

// ---------------------------------------------------------------------------------------------------
// G. Saving; H. tear-down

std::vector<Data::IArchiveItem*> Scene::ArchiveList() const {
    std::vector<Data::IArchiveItem*> list;
    list.reserve(items.size());
    for (auto& h : items) list.push_back(h.Get());  // a gone item stays a null entry: nothing is stored
    return list;
}

// Stores the place at once, without comparing fingerprints. A place that is still building or has
// failed is turned away by isGameStart, so its saved data is not overwritten by a partial one.
void Scene::SaveMapArchive() {
    if (!isGameStart || items.empty() || !map) return;
    auto packed = model->PackArchiveData(map->mapId, ArchiveList(), CameraManager::Instance().GetPosition().x,
                                         model->maxItemIndex, false);
    if (!packed) return;
    model->StoreArchiveData(map->mapId, *packed);
    // Remembered so that the next AutoSave does not store the same state again.
    hasSavedFingerprint = true;
    savedFingerprint = packed->fingerprint;
    // Leaving a place or the application: the main store file takes the save too.
    Data::SaveManager::Instance().RequestCheckpoint();
}

bool Scene::IsHoldingItem() const {
    for (const TouchEventData& d : touchEvtDatas)
        if (d.selectItem.Get()) return true;
    return false;
}

bool Scene::IsAnyItemMoving() const {
    for (const auto& h : items)
        if (const BaseItem* item = h.Get())
            if (!item->IsStatic()) return true;
    return false;
}

// Stores the place when the interval has passed, nothing is held or moving, and the packed state
// differs from the last one stored.
void Scene::AutoSave() {
    if (!isGameStart || items.empty() || !map) return;
    const double now = Engine::Time::RealtimeSinceStartup();
    // The second condition covers a clock that reads less than the last check: the wait is then
    // skipped instead of lasting until the clock catches up.
    if (now - lastAutoSaveCheck < AUTOSAVE_INTERVAL && now >= lastAutoSaveCheck) return;
    // An item in a finger is saved where it is let go, and a falling or sliding one where it comes to
    // rest: a save taken in between would bring it back in mid-air.
    if (IsHoldingItem() || IsAnyItemMoving()) return;
    // Set after the movement test, so a check put off by a moving item is tried again on the next
    // call, and before packing, so an unchanged place waits a full interval.
    lastAutoSaveCheck = now;
    auto packed = model->PackArchiveData(map->mapId, ArchiveList(), CameraManager::Instance().GetPosition().x,
                                         model->maxItemIndex, true);
    if (!packed || (hasSavedFingerprint && packed->fingerprint == savedFingerprint)) return;
    model->StoreArchiveData(map->mapId, *packed);
    hasSavedFingerprint = true;
    savedFingerprint = packed->fingerprint;
}

void Scene::OnCameraChange(float) {
    // The event carries the camera's share of its range; the drawer follows the camera's x.
    if (storageBox) storageBox->SetPositionX(CameraManager::Instance().GetPosition().x);
}

// Takes the place down in dependency order: sounds, item nodes, background and drawer, then the
// state, the depth trees and the pools. Handlers and loaders go as well, so it also ends a build
// that is under way.
void Scene::ClearScene() {
    Resources::AudioManager::Instance().Clear();
    if (Engine::World* world = Engine::World::Current())
        for (auto& h : items)
            if (BaseItem* item = h.Get())
                if (Engine::Node* n = item->GetNode()) world->DestroyImmediate(n);
    items.clear();
    if (map) {
        // Unbound before the map is freed; with map null, a character bundle that finishes later
        // returns early in its handler.
        map->UnBind(LoadEvent::LOAD_COMPLETE, EventObjectHandler::Make(this, &Scene::OnMapLoadComplete));
        map->UnBind(LoadEvent::LOAD_ERROR, EventObjectHandler::Make(this, &Scene::OnMapLoadError));
        map->ClearMap();
        map.reset();
    }
    if (storageBox) {
        storageBox->Clear();
        storageBox.reset();
    }
    // Comes before the trees are freed, because it makes DepthManager forget the scene and distant
    // roots.
    InitData();
    sceneRoot.reset();
    distRoot.reset();
    storageBoxRoot.reset();
    // DepthManager::Clear keeps the drawer root, so its pointer is reset by hand now that the tree
    // is gone.
    DepthManager::Instance().storageBoxLayer = nullptr;
    Resources::GamePoolManager::Instance().ClearPerfabPool();
    if (Items::IItemScene::Current() == this) Items::IItemScene::SetCurrent(nullptr);
}

}  // namespace Game::Scene

/*
 * Describes the items of a place to the scenario runner: as a JSON dump, as screen positions for
 * named items, and as a camera jump. All three work on a SceneDumpState, which a StateSource
 * delivers afresh whenever a command or a name lookup runs, so results follow the game as it
 * moves. Item names go through FindItem, then WorldPosition gives the point and ScreenPosition
 * turns it into top-left pixels. Items on their way to destruction or without archive data are
 * passed over by both the dump and the lookup.
 */
#include "app/SceneDump.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "game/items/BaseItem.h"
#include "game/scene/CameraManager.h"
#include "game/scene/Scene.h"

namespace App {

using Game::Items::BaseItem;

namespace {
// The destroy marks are tested besides the node, so an item already marked for removal but still
// present is treated as gone.
bool Live(const BaseItem* item) {
    if (!item) return false;
    Engine::Node* n = item->GetNode();
    return n && !n->IsDestroyPendingInHierarchy() && !item->IsDestroyPending();
}

/// Rounded so that dumps compare as text across runs and machines.
double Round(double v, int decimals) {
    // With two decimals 1.23456 becomes 123.456, then 123, then 1.23. A value of -0.001 rounds to
    // negative zero, which the last line turns into plain 0.
    const double f = std::pow(10.0, decimals);
    double r = std::round(v * f) / f;
    return r == 0 ? 0.0 : r;  // no "-0"
}

// The main camera comes first because ScreenPosition flips a y which that camera produced. The
// platform's height and then 720 serve only when there is no camera.
float ScreenHeight() {
    if (Engine::Camera* c = Engine::Camera::Main()) return c->ScreenSize().y;
    if (Engine::Platform* p = Engine::GetPlatform()) return float(p->ScreenHeight());
    return 720;
}

std::string Hex64(uint64_t v) {
    // Sixteen digits and the terminator. The zero padding keeps the text at a fixed width.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    // Reading the characters as unsigned gives bytes above 127 the same value whether or not the
    // platform's char is signed.
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
}  // namespace

Engine::Vec3 SceneDump::WorldPosition(const BaseItem& item) {
    Engine::Node* n = item.GetNode();
    Engine::Vec3 world = n ? n->Position() : Engine::Vec3{};
    if (Engine::BoxCollider* c = item.coll.Get())
        if (Engine::Node* cn = c->GetNode()) {
            // The offset is local to the collider's own node, so that node's transform has to be
            // applied. Without a collider the item's node position stands, and without a node too
            // the result is the origin.
            Engine::Vec2 o = c->Offset();
            world = cn->TransformPoint({o.x, o.y, 0});
        }
    return world;
}

Engine::Vec2 SceneDump::ScreenPosition(const BaseItem& item) {
    const Engine::Vec3 world = WorldPosition(item);
    Engine::Vec2 lowerLeft{world.x, world.y};
    if (Engine::Camera* cam = Engine::Camera::Main()) {
        Engine::Vec3 s = cam->WorldToScreen(world);
        lowerLeft = {s.x, s.y};
    }
    // The camera's y grows upwards and a script's y downwards: 200 on a screen 720 high becomes
    // 520. With no main camera the world coordinates are used as if they were pixels.
    return {lowerLeft.x, ScreenHeight() - lowerLeft.y};
}

// "12" looks for catalogue id 12 and "#12" for archive index 12. Several items can share an id,
// and the first live one in list order wins.
BaseItem* SceneDump::FindItem(const std::string& name, const std::vector<BaseItem*>& items) {
    if (name.empty()) return nullptr;
    const bool byIndex = name[0] == '#';
    const std::string digits = byIndex ? name.substr(1) : name;
    if (digits.empty()) return nullptr;
    size_t start = digits[0] == '-' ? 1 : 0;
    if (start == digits.size()) return nullptr;
    // Checked by hand because stoll would accept leading spaces and a plus sign, and would read
    // "12abc" as 12.
    for (size_t i = start; i < digits.size(); ++i)
        if (digits[i] < '0' || digits[i] > '9') return nullptr;
    long long wanted = 0;
    try {
        wanted = std::stoll(digits);
    } catch (...) {
        // A run of digits too long for a long long makes stoll throw; such a name simply matches
        // nothing.
        return nullptr;
    }
    for (BaseItem* item : items) {
        if (!Live(item) || !item->archiveData) continue;
        const long long key = byIndex ? item->Index() : item->ItemId();
        if (key == wanted) return item;
    }
    return nullptr;
}

std::optional<Engine::Vec2> SceneDump::ResolveItemPosition(const std::string& name,
                                                           const std::vector<BaseItem*>& items) {
    if (BaseItem* item = FindItem(name, items)) return ScreenPosition(*item);
    return std::nullopt;
}

std::string SceneDump::LookAt(const std::string& name, const SceneDumpState& state) {
    // The screen text is tested for its "SCENE_" prefix, and the camera manager must already exist
    // before Instance() is called on it below.
    if (state.screen.compare(0, 6, "SCENE_") != 0 || !Game::Scene::CameraManager::HasInstance())
        return "look: no place is shown (" + state.screen + ")";
    BaseItem* item = FindItem(name, state.items);
    if (!item) return "look: @" + name + " names no live item";
    // A jump, not a scroll: whatever coasting the last drag left is dropped with it.
    if (Game::Scene::Scene::HasInstance()) {
        Game::Scene::Scene& scene = Game::Scene::Scene::Instance();
        scene.cameraMoveType = Game::Scene::Scene::CameraMoveType::Static;
        scene.cameraMoveV = 0;
    }
    // Only x is set, so the look is horizontal and the item's height plays no part.
    Game::Scene::CameraManager::Instance().SetPositionX(WorldPosition(*item).x);
    return "";
}

// The ordered JSON type keeps keys in the order they are assigned, so the order of these
// statements is part of the output format and of the hashed text. Moving a line changes both.
nlohmann::ordered_json SceneDump::Build(const SceneDumpState& state) {
    nlohmann::ordered_json d;
    d["frame"] = Engine::Time::frameCount;
    d["time"] = Round(Engine::Time::time, 4);
    d["screen"] = state.screen;
    d["loading"] = state.loading;
    Engine::Vec3 cam;
    if (Engine::Camera* c = Engine::Camera::Main())
        if (Engine::Node* cn = c->GetNode()) cam = cn->Position();
    d["camera"] = {{"x", Round(cam.x, 5)}, {"y", Round(cam.y, 5)}};
    if (state.drawer)
        d["drawer"] = {{"open", state.drawer->open},
                       {"buttonX", Round(state.drawer->button.x, 2)},
                       {"buttonY", Round(state.drawer->button.y, 2)}};
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (BaseItem* item : state.items) {
        if (!Live(item) || !item->archiveData) continue;
        const auto& a = *item->archiveData;
        Engine::Vec3 p = item->GetNode()->Position();
        Engine::Vec2 s = ScreenPosition(*item);
        nlohmann::ordered_json o;
        o["index"] = a.index;
        o["id"] = item->ItemId();
        o["name"] = item->itemData() ? item->itemData()->name : std::string();
        o["scriptType"] = item->ScriptType();
        o["layer"] = a.layer;
        o["mapId"] = a.mapId;
        o["x"] = Round(p.x, 5);
        o["y"] = Round(p.y, 5);
        o["z"] = Round(p.z, 6);
        o["screenX"] = Round(s.x, 2);
        o["screenY"] = Round(s.y, 2);
        // Reduced to a sign, with 0 counted as 1.
        o["dirX"] = a.dirX < 0 ? -1 : 1;
        BaseItem* parent = item->parentItem.Get();
        if (parent && parent->archiveData)
            o["parent"] = parent->archiveData->index;
        else
            o["parent"] = nullptr;
        o["attachType"] = int(item->attachType);
        o["state"] = a.state;
        // Packing notes a character's place position in its record as it writes it; a dump only looks,
        // so the record is put back as it was.
        const Game::Data::ItemArchiveData before = a;
        nlohmann::ordered_json record = nlohmann::ordered_json::object();
        item->PackData(record);
        *item->archiveData = before;
        o["record"] = std::move(record);
        items.push_back(std::move(o));
    }
    d["items"] = std::move(items);
    d["views"] = state.views;
    // Must stay the last key: the hash covers the text built so far, and a key added later would
    // not be covered. Frame and time are included, so the same scene dumped on two different
    // frames hashes differently.
    d["hash"] = Hex64(Fnv1a(d.dump()));
    return d;
}

bool SceneDump::Write(const std::string& path, const SceneDumpState& state, std::string& error) {
    // Cleared first, so that an error left by some earlier call is not reported as the reason for
    // this one.
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "dump " + path + " not written: " + (errno ? std::strerror(errno) : "cannot open it");
        return false;
    }
    out << Build(state).dump(1) << "\n";
    // Closing flushes the buffered text, so a write that fails only at that point, as on a full
    // disk, is still seen by the test below.
    out.close();
    if (!out) {
        error = "dump " + path + " not written: " + (errno ? std::strerror(errno) : "cannot write it");
        return false;
    }
    return true;
}

// The source is copied into both handlers and called on each use. With an empty source, "dump"
// writes a default state without items, and "look" answers that no place is shown.
void SceneDump::RegisterCommand(ScriptRunner& runner, StateSource source) {
    runner.RegisterCommand(
        "dump",
        [source](const ScriptCommand& c) -> std::string {
            std::string error;
            if (!Write(c.args[0], source ? source() : SceneDumpState{}, error)) return error;
            return "";
        },
        1);
    runner.SetLook(
        [source](const std::string& name) { return LookAt(name, source ? source() : SceneDumpState{}); });
}

ScriptRunner::Resolver SceneDump::MakeResolver(StateSource source, ScriptRunner::Resolver next) {
    return [source, next](const std::string& name) -> std::optional<Engine::Vec2> {
        // A name without a leading slash is settled here and is not passed on to next, even when
        // no item matches it.
        if (!name.empty() && name[0] != '/') {
            SceneDumpState st = source ? source() : SceneDumpState{};
            return ResolveItemPosition(name, st.items);
        }
        if (next) return next(name);
        return std::nullopt;
    };
}

}  // namespace App

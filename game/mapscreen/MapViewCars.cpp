/*
 * Keeps two roads supplied with cars. The manager's Start sorts its child nodes into roads and
 * templates and seeds both roads; LateUpdate then makes the timed spawn attempts. A new car is a
 * copy of a template, and InitCar has to give it its road, position and speed before the car's
 * Start applies them. Its Update drives it and, past the far end, hands it to RemoveCar, which
 * destroys it and tries for a replacement.
 */
#include "game/mapscreen/MapViewCars.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/ClientConfig.h"
#include "game/mapscreen/MapViewAmbience.h"

namespace Game::MapScreen {

namespace {

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Cars entering at a road's end start up to this many units before it, so that they come in spaced.
constexpr int ENTRY_SPREAD = 499;
constexpr int MIN_SPEED = 70, MAX_SPEED = 139;

}  // namespace

// ---- the manager ----

void MapViewCarManager::Start() {
    for (Engine::Node* child : GetNode()->Children()) {
        const std::string& name = child->Name();
        if (name == "Top")
            top = child;
        else if (name == "Bottom")
            bottom = child;
        else if (StartsWith(name, "Car"))
            cars.push_back(child);
    }
    if (cars.empty()) Core::Trace::Log("map: no car templates under " + GetNode()->Name());
    const int topCount = Engine::Random::RandInt(1, 3);
    for (int i = 0; i < topCount; ++i)
        if (MapViewCar* car = CreateNewCar(true, true, top.Get())) topCars.push_back(car);
    // Counting from now holds back this road's first spawn attempt until more than 5 seconds after
    // the seeding.
    createTopCarTimer = Engine::Time::RealtimeSinceStartup();
    const int bottomCount = Engine::Random::RandInt(1, 3);
    for (int i = 0; i < bottomCount; ++i)
        if (MapViewCar* car = CreateNewCar(false, true, bottom.Get())) bottomCars.push_back(car);
    createBottomCarTimer = Engine::Time::RealtimeSinceStartup();
}

void MapViewCarManager::LateUpdate() {
    CreateTopCar();
    CreateBottomCar();
}

MapViewCar* MapViewCarManager::CreateNewCar(bool isTop, bool isRandomPosition, Engine::Node* parent) {
    std::vector<Engine::Node*> templates;
    for (const auto& c : cars)
        if (Engine::Node* n = c.Get()) templates.push_back(n);
    if (templates.empty() || !parent) return nullptr;
    Engine::Node* source = templates[size_t(Engine::Random::RandIndex(int(templates.size())))];
    Engine::Node* copy = GetNode()->GetWorld().Instantiate(source, parent);
    auto* car = copy->AddComponent<MapViewCar>();
    car->InitCar(this, isTop, isRandomPosition, parent);
    return car;
}

size_t MapViewCarManager::CarCount(bool isTop) const {
    const auto& list = isTop ? topCars : bottomCars;
    // A car whose destruction is requested but not yet carried out can still be reached through
    // its handle, so it is left out here; otherwise it would go on taking up a place on the road.
    return size_t(std::count_if(list.begin(), list.end(), [](const auto& h) {
        const MapViewCar* c = h.Get();
        return c && !c->IsDestroyPending() && !c->GetNode()->IsDestroyPending();
    }));
}

void MapViewCarManager::TryCreate(bool isTop) {
    double& last = isTop ? createTopCarTimer : createBottomCarTimer;
    const double now = Engine::Time::RealtimeSinceStartup();
    if (now - last <= SPAWN_INTERVAL) return;
    if (CarCount(isTop) <= SPAWN_MAX_CARS && Engine::Random::RandInt(0, 99) > SPAWN_DRAW_ABOVE) {
        if (MapViewCar* car = CreateNewCar(isTop, false, (isTop ? top : bottom).Get()))
            (isTop ? topCars : bottomCars).push_back(car);
    }
    // Reset even when the road was full or the draw failed: the attempt, not its success, starts
    // the next wait of 5 seconds.
    last = now;
}

void MapViewCarManager::CreateTopCar() {
    TryCreate(true);
}

void MapViewCarManager::CreateBottomCar() {
    TryCreate(false);
}

void MapViewCarManager::RemoveCar(bool isTop, MapViewCar* car) {
    auto& list = isTop ? topCars : bottomCars;
    // The car leaves the list before its road is tried again, so its place already counts as free;
    // null handles are swept out in the same pass.
    list.erase(
        std::remove_if(list.begin(), list.end(), [car](const auto& h) { return !h || h.Get() == car; }),
        list.end());
    if (car) GetNode()->GetWorld().Destroy(car->GetNode());
    // Still bound by the interval: if this road's last attempt was 3 seconds ago, nothing is
    // created now.
    if (isTop)
        CreateTopCar();
    else
        CreateBottomCar();
}

// ---- one car ----

void MapViewCar::InitCar(MapViewCarManager* owner, bool top, bool isRandomPosition, Engine::Node* road) {
    manager = owner;
    isTop = top;
    parent = road;
    if (isTop) {
        curY = maxY;
        moveRight = true;
        // A car entering by the road's end starts at -2400 minus 0 to 499: with a draw of 200 and
        // a speed of 100 it starts at -2600 and reaches the end after 2 seconds.
        curX = isRandomPosition ? Engine::Random::RandFloat(minX, maxX)
                                : minX - float(Engine::Random::RandInt(0, ENTRY_SPREAD));
    } else {
        curY = minY;
        moveRight = false;
        curX = isRandomPosition ? Engine::Random::RandFloat(minX, maxX)
                                : maxX + float(Engine::Random::RandInt(0, ENTRY_SPREAD));
    }
    speed = float(Engine::Random::RandInt(MIN_SPEED, MAX_SPEED));
}

void MapViewCar::Start() {
    Engine::Node* node = GetNode();
    if (Engine::Node* road = parent.Get())
        if (node->Parent() != road) node->SetParent(road, false);
    SetAnchoredPosition(node, {curX, curY});
    // The car pictures face left: mirrored on the upper road, which is driven to the right.
    node->SetLocalScale({isTop ? -1.0f : 1.0f, 1, 1});
    leftTyre = node->FindChild("LeftTyre");
    rightTyre = node->FindChild("RightTyre");
}

void MapViewCar::Update() {
    const float dt = Engine::Time::deltaTime;
    curX += moveRight ? speed * dt : -speed * dt;
    // Tests the far end alone, so a car that starts before the near end is not taken for one that
    // has left.
    if (moveRight ? curX > maxX : curX < minX) {
        if (MapViewCarManager* m = manager.Get())
            m->RemoveCar(isTop, this);
        else
            GetNode()->GetWorld().Destroy(GetNode());
        // The node has just been given up for destruction, so its position and tyres are left
        // alone.
        return;
    }
    SetAnchoredPosition(GetNode(), {curX, curY});
    angle += dt * speed;
    SetTyreRotate(angle);
}

void MapViewCar::SetTyreRotate(float degrees) {
    const float z = isTop ? -degrees : degrees;
    if (Engine::Node* t = leftTyre.Get()) t->SetEulerZ(z);
    if (Engine::Node* t = rightTyre.Get()) t->SetEulerZ(z);
}

}  // namespace Game::MapScreen

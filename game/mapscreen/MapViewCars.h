// The cars of the town map: two roads, the upper one driven to the right and the lower one to the
// left, by copies of the car templates found beside the roads, their tyres turning as they go.
//
// The manager is put on the node whose name starts with "Cars"; its children whose names start with
// "Car" are the car templates, "Top" and "Bottom" the two roads. On opening it puts 1 to 3 cars at
// random places along each road. After that, at most every SPAWN_INTERVAL seconds of real time per
// road, a road with 2 cars or fewer gets a new one, entering at its near end, with a chance of 69 in
// 100; a car that passes its road's far end goes (and its road may get a new one under the same
// rule). So a road never holds more than 3 cars.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace Game::MapScreen {

class MapViewCar;

class MapViewCarManager : public Engine::Component {
public:
    /// Real seconds between two spawn attempts on one road.
    static constexpr double SPAWN_INTERVAL = 5;
    /// A road gets a new car only while it holds at most this many.
    static constexpr size_t SPAWN_MAX_CARS = 2;
    /// A spawn attempt succeeds when an integer drawn from 0 to 99 is above this.
    static constexpr int SPAWN_DRAW_ABOVE = 30;

    MapViewCarManager() { receivesLateUpdate = true; }

    std::vector<Engine::Handle<Engine::Node>> cars;  ///< the car templates
    Engine::Handle<Engine::Node> top;                ///< "Top": the upper road
    Engine::Handle<Engine::Node> bottom;             ///< "Bottom": the lower road
    double createTopCarTimer = 0;                    ///< real time of the last upper-road attempt
    std::vector<Engine::Handle<MapViewCar>> topCars;
    double createBottomCarTimer = 0;  ///< real time of the last lower-road attempt
    std::vector<Engine::Handle<MapViewCar>> bottomCars;

    void Start() override;
    /// After every update of the frame: a spawn attempt on each road, when its interval has passed.
    void LateUpdate() override;

    /// A copy of a random car template on the road, driving; nullptr without templates or road.
    MapViewCar* CreateNewCar(bool isTop, bool isRandomPosition, Engine::Node* parent);
    void CreateTopCar();
    void CreateBottomCar();
    /// The car has left its road: it goes, and the road may get a new one.
    void RemoveCar(bool isTop, MapViewCar* car);
    /// The live cars of a road.
    size_t CarCount(bool isTop) const;

private:
    void TryCreate(bool isTop);
};

class MapViewCar : public Engine::Component {
public:
    MapViewCar() { receivesUpdate = true; }

    float minX = -2400;  ///< the roads' left end
    float maxX = 2400;   ///< their right end
    float minY = 602;    ///< the lower road's y
    float maxY = 670;    ///< the upper road's y
    bool moveRight = true;
    bool isTop = true;
    float curX = 0, curY = 0;
    float speed = 0;                      ///< interface units per second, and degrees per second of the tyres
    float angle = 0;                      ///< the tyres' angle
    Engine::Handle<Engine::Node> parent;  ///< its road
    Engine::Handle<MapViewCarManager> manager;
    Engine::Handle<Engine::Node> leftTyre;   ///< "LeftTyre"
    Engine::Handle<Engine::Node> rightTyre;  ///< "RightTyre"

    /// Upper road: at y 670, to the right, entering left of the road (or anywhere along it);
    /// lower road: at y 602, to the left, entering right of it (or anywhere). Speed 70 to 139.
    void InitCar(MapViewCarManager* owner, bool top, bool isRandomPosition, Engine::Node* road);
    void Start() override;
    void Update() override;
    /// The tyres' world angle: turning forwards on either road.
    void SetTyreRotate(float degrees);
};

}  // namespace Game::MapScreen

// Opens one place straight after start-up, without the start screen and the map (the executable's
// --place option): a controller that asks the play scene to build the place and lets it accept
// touches once it is ready. Scenario scripts and content previews use it to reach a place directly.
#pragma once

#include "game/core/Client.h"
#include "game/scene/Scene.h"

namespace App {

class PlaceLauncher : public Game::Core::IClientController, public Game::Scene::ISceneController {
public:
    /// place: 1..6. The build starts at once; an unknown place is logged and nothing opens.
    explicit PlaceLauncher(int place);
    ~PlaceLauncher() override;

    /// The place is built and accepts touches.
    bool Ready() const { return ready; }
    int Place() const { return place; }

    void Update() override;
    void LateUpdate() override;
    void ReleaseAllTouch() override;
    void SaveSceneArchive() override;
    void OnSceneInitComplete() override;

private:
    int place;
    bool ready = false;
};

}  // namespace App

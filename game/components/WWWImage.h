// A picture loaded from a web address into an interface image.
//
// Load() does nothing for an empty address. Otherwise a routine of this component requests the
// address and waits for the answer; then, when the request finished without error and the image
// still exists, a sprite of the whole downloaded picture (pivot at its lower-left corner) is shown
// in the image at its native size. The request is released and the callback is invoked with this
// component, whether the download succeeded or not. (A component destroyed while waiting calls
// nothing back.)
//
// The web request itself comes from the function set with SetRequester (the game's web client);
// while none is set every request fails at the next frame.
//
// Template fields: "url": "address" [""] (loading still waits for Load()).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {
class Image;
}

namespace Game::Components {

/// One web request for the bytes at an address. It is never done inside the call that starts it.
class WebRequest {
public:
    virtual ~WebRequest() = default;
    virtual bool IsDone() const = 0;
    /// Whether it finished with an error (no answer, a failed status). Meaningful once done.
    virtual bool HasError() const = 0;
    /// The answer's bytes. Meaningful once done without error.
    virtual const std::vector<uint8_t>& Bytes() const = 0;
};

class WWWImage : public Engine::Component {
public:
    using Action = std::function<void(WWWImage*)>;
    using Requester = std::function<std::shared_ptr<WebRequest>(const std::string& url)>;

    std::string url;                    ///< the picture's address
    Engine::Handle<Engine::Image> img;  ///< where it is shown
    Action action;                      ///< told when the load has ended

    void Init(std::string address, Engine::Image* image, Action onDone);
    void Load();
    /// Whether a load is under way.
    bool IsLoading() const { return loading_; }

    /// How requests are made (set by the game's web client); nullptr: every request fails.
    static void SetRequester(Requester requester);

    std::unique_ptr<Engine::Component> Clone() const override;

private:
    Engine::Co Download(std::string address);
    bool loading_ = false;
};

}  // namespace Game::Components

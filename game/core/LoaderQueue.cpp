#include "game/core/LoaderQueue.h"

namespace Game::Core {

int StartQueuedLoads(LoaderList& loaders, int limit) {
    if (loaders.empty()) return 0;
    int started = 0;
    size_t visited = 0;
    // The queue's length is re-read each step: a loader started here may queue further loads.
    for (size_t i = 0; int(i) < limit && i < loaders.size(); ++i) {
        if (auto loader = loaders[i].lock()) {
            loaders[i].reset();
            loader->BeginLoad();
            ++started;
        }
        loaders[i].reset();
        visited = i + 1;
    }
    if (visited > 0) {
        for (size_t i = loaders.size(); i-- > 0;)
            if (loaders[i].expired()) loaders.erase(loaders.begin() + long(i));
    }
    return started;
}

}  // namespace Game::Core

// The queue of loads waiting to start, and the rule that starts a bounded number of them per frame.
#pragma once

#include <memory>
#include <vector>

namespace Game::Core {

/// A load that waits in the entry object's queue until the frame loop starts it.
class IQueuedLoader {
public:
    virtual ~IQueuedLoader() = default;
    virtual void BeginLoad() = 0;
};

using LoaderList = std::vector<std::weak_ptr<IQueuedLoader>>;

/// Starts entries 0, 1, 2 ... while the index is below limit and below the queue's length (an entry
/// whose loader is gone is skipped), clears each visited entry, then removes the cleared entries
/// walking from the end so that the entries not started keep their order at the front.
/// A limit of zero or less starts nothing. Returns how many loads were started.
int StartQueuedLoads(LoaderList& loaders, int limit);

}  // namespace Game::Core

/*
 * Answers liveness from the node a component sits on and hands routines to the shared scheduler
 * under the component's id.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"

namespace Engine {

Component::~Component() = default;

bool Component::IsActiveAndAlive() const {
    // node_ is tested first, as an unattached component has none.
    return node_ && !destroyPending_ && node_->ActiveInHierarchy() && !node_->IsDestroyPendingInHierarchy();
}

RoutineHandle Component::StartRoutine(Co routine) {
    return RoutineScheduler::Get().Start(std::move(routine), Id());
}

void Component::StopRoutine(RoutineHandle h) {
    RoutineScheduler::Get().Stop(h);
}

}  // namespace Engine

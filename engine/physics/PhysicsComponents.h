// Template factories of the physics components, registered by name with the component registry:
//   "BoxCollider"     {"size": [w, h], "offset": [x, y], "isTrigger": bool, "enabled": bool}
//   "PolygonCollider" {"points": [[x, y], ...], "offset", "isTrigger", "enabled"}
//   "EdgeCollider"    {"points": [[x, y], ...], "offset", "isTrigger", "enabled"}
//   "Rigidbody2D"     {"bodyType": "Kinematic"}
// Missing fields keep their defaults (size 1 x 1, offset 0, solid, enabled); unknown fields and values
// of the wrong kind are reported through the template context and skipped.
#pragma once

namespace Engine {

void RegisterPhysicsComponents();

}  // namespace Engine

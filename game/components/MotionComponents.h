// Template factories of the motion and feedback components, registered by their class names:
// "FrameAnimation", "ButtonObject", "FloatObject", "BreathObject", "ZoomInOutObject",
// "RotateObject", "ShakeObject", "DragObject", "WWWImage", "SpriteAssets", "UIDepth". Field names are
// documented in each component's header; unknown fields and bad values are reported through
// TemplateContext::Warn and the defaults kept.
#pragma once

namespace Game::Components {

void RegisterMotionComponents();

}  // namespace Game::Components

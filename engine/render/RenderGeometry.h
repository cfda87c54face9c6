// Quads of sprite renderers and particle systems, shared by the world pass and the screen painter.
#pragma once

#include "engine/core/Math.h"
#include "engine/platform/gles2/GlesDevice.h"

namespace Engine {

class SpriteRenderer;
class ParticleSystem;
class RenderBackend;

/// The four corners of a sprite renderer (lower-left, lower-right, upper-right, upper-left of the
/// sprite), mapped by post after the node's world transform. False when there is nothing to draw.
bool BuildSpriteQuad(const SpriteRenderer& renderer, const Affine& post, Gles::DrawVertex out[4]);
/// Adds every particle of a system to the batcher; returns the number of quads.
int AddParticleQuads(const ParticleSystem& system, const Affine& post, RenderBackend& backend);

}  // namespace Engine

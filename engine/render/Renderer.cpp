/*
 * Draws each frame: first the scene's sprites and particles as the main camera sees them, then the
 * registered interface callbacks in screen pixels on top. Install ties RenderFrame and the
 * particle step to two stages of a world, which drives them from then on. RenderFrame takes its
 * sorted items from CollectWorld, which walks the node tree with Visit, and feeds their quads to
 * one batcher shared by both passes. That batcher counts across the whole frame, and its totals
 * are published in the static figures when the frame ends.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/gles2/GlesDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderGeometry.h"
#include "engine/render/SpriteRenderer.h"

namespace Engine {
namespace {

constexpr int UI_LAYER = 5;

RenderStats& LastStats() {
    static RenderStats s;
    return s;
}

// Walks the tree depth-first, parent before children, which gives the pre-order that ties in the
// sort fall back on. An inactive node ends the walk for its whole subtree, whereas a node on the
// interface layer or outside the depth range loses just its own components and its children are
// still visited.
void Visit(const Node* node, float camZ, float nearClip, float farClip, std::vector<WorldDrawItem>& out) {
    if (!node->ActiveInHierarchy()) return;
    if (node->Layer() != UI_LAYER) {
        float depth = node->Position().z - camZ;
        bool inDepth = depth >= nearClip && depth <= farClip;
        for (const Component* c : node->Components()) {
            if (c->IsDestroyPending() || !inDepth) continue;
            if (auto* sr = dynamic_cast<const SpriteRenderer*>(c)) {
                if (sr->enabled && sr->sprite)
                    out.push_back({sr, nullptr, sr->sortingOrder, node->Position().z});
            } else if (auto* ps = dynamic_cast<const ParticleSystem*>(c)) {
                // Tests for live particles, not for playing, so a stopped system is drawn until
                // its last particle dies.
                if (ps->ParticleCount() > 0)
                    out.push_back({nullptr, ps, ps->sortingOrder, node->Position().z});
            }
        }
    }
    for (const Node* child : node->Children()) Visit(child, camZ, nearClip, farClip, out);
}

}  // namespace

struct Renderer::Impl {
    World* world = nullptr;
    int renderHook = 0, particleHook = 0;
    struct Pass {
        int id;
        int order;
        InterfacePass fn;
    };
    std::vector<Pass> passes;
    int nextPassId = 1;
    RenderBackend backend;
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

Renderer& Renderer::Get() {
    static Renderer r;
    return r;
}

const RenderStats& Renderer::Stats() {
    return LastStats();
}

void Renderer::Install(World& world) {
    // Removes the earlier hooks first; otherwise a second call would draw and simulate twice per
    // frame.
    Uninstall();
    impl_->world = &world;
    impl_->renderHook = world.AddStageHook(FrameStage::Render, [this] { RenderFrame(); });
    impl_->particleHook = world.AddStageHook(FrameStage::Particles, [] {
        float dt = Time::deltaTime;
        for (ParticleSystem* ps : ParticleSystem::ActiveSystems())
            if (ps->IsActiveAndAlive()) ps->Simulate(dt);
    });
}

void Renderer::Uninstall() {
    // A world that was destroyed took its hooks with it.
    if (impl_->world && impl_->world == World::Current()) {
        impl_->world->RemoveStageHook(impl_->renderHook);
        impl_->world->RemoveStageHook(impl_->particleHook);
    }
    impl_->world = nullptr;
    impl_->renderHook = impl_->particleHook = 0;
}

int Renderer::AddInterfacePass(InterfacePass pass, int order) {
    int id = impl_->nextPassId++;
    auto& v = impl_->passes;
    // upper_bound places a new pass behind those of equal order, so equals run in order of
    // registration: adding order 0 to orders 0, 0, 5 inserts at index 2.
    auto it =
        std::upper_bound(v.begin(), v.end(), order, [](int o, const Impl::Pass& p) { return o < p.order; });
    v.insert(it, {id, order, std::move(pass)});
    return id;
}

void Renderer::RemoveInterfacePass(int id) {
    auto& v = impl_->passes;
    v.erase(std::remove_if(v.begin(), v.end(), [id](const Impl::Pass& p) { return p.id == id; }), v.end());
}

bool Renderer::HasDevice() const {
    return Gles::GlesDevice::Get().Available();
}

std::vector<WorldDrawItem> Renderer::CollectWorld() const {
    std::vector<WorldDrawItem> items;
    World* w = World::Current();
    Camera* cam = Camera::Main();
    if (!w || !cam || !cam->GetNode()) return items;
    float camZ = cam->GetNode()->Position().z;
    for (const Node* root : w->Roots()) Visit(root, camZ, cam->nearClip, cam->farClip, items);
    // Pre-order is the collection order, so a stable sort keeps it for ties.
    std::stable_sort(items.begin(), items.end(), [](const WorldDrawItem& a, const WorldDrawItem& b) {
        // For example (order 0, z 5), (order 0, z 2), (order 1, z 9) is drawn in just that
        // sequence: z matters between equal orders alone.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.z > b.z;
    });
    return items;
}

void Renderer::RenderFrame() {
    RenderStats stats;
    stats.frame = Time::frameCount;
    auto& dev = Gles::GlesDevice::Get();
    // The device's counter runs on across frames, so the frame's own uploads are the difference
    // taken at the end.
    int uploadsBefore = dev.uploads;
    RenderBackend& be = impl_->backend;
    be.ResetCounters();

    Camera* cam = Camera::Main();
    Vec2 screen{1280, 720};
    if (cam)
        screen = cam->ScreenSize();
    else if (Platform* p = GetPlatform())
        screen = {float(std::max(1, p->ScreenWidth())), float(std::max(1, p->ScreenHeight()))};
    int sw = int(screen.x), sh = int(screen.y);
    dev.BeginFrame(sw, sh, cam ? cam->clearColor : Color{1, 1, 1, 1});

    Light* light = Light::Scene();
    if (light)
        be.SetLight(light->color, light->intensity, light->ambient);
    else
        be.SetLight({1, 1, 1, 1}, 0.0f, 1.0f);  // no light: lit sprites draw at full brightness

    // World pass.
    if (cam && cam->GetNode()) {
        Vec3 c = cam->GetNode()->Position();
        // A size that is not positive falls back to 5.12, which keeps the divisions by hh and hw
        // below from hitting zero.
        float hh = cam->orthographicSize > 0 ? cam->orthographicSize : 5.12f;
        float hw = screen.x / screen.y * hh;
        // Maps the view rectangle to -1..1: the right edge x = c.x + hw gives (c.x + hw) / hw -
        // c.x / hw = 1.
        be.BeginPass(1.0f / hw, 1.0f / hh, -c.x / hw, -c.y / hh);
        be.SetClip(nullptr);
        const Affine identity;
        for (const WorldDrawItem& item : CollectWorld()) {
            if (item.sprite) {
                Gles::DrawVertex q[4];
                if (!BuildSpriteQuad(*item.sprite, identity, q)) continue;
                // Sprites wholly outside the view cost nothing.
                float x0 = q[0].x, x1 = q[0].x, y0 = q[0].y, y1 = q[0].y;
                // A rotated or mirrored sprite can have any corner outermost, so the bounds are
                // taken over all four.
                for (const auto& v : q) {
                    x0 = std::min(x0, v.x);
                    x1 = std::max(x1, v.x);
                    y0 = std::min(y0, v.y);
                    y1 = std::max(y1, v.y);
                }
                if (x1 < c.x - hw || x0 > c.x + hw || y1 < c.y - hh || y0 > c.y + hh) continue;
                be.AddQuad(item.sprite->sprite->GetTexture().get(), item.sprite->material, q);
                ++stats.spritesDrawn;
            } else if (item.particles) {
                stats.particlesDrawn += AddParticleQuads(*item.particles, identity, be);
            }
        }
        // Sends the last collected run under the world projection, and before drawCalls is read,
        // so that it counts as a world draw call.
        be.Flush();
    }
    stats.worldDrawCalls = be.drawCalls;

    // Interface passes, in screen pixels.
    if (!impl_->passes.empty()) {
        // Pixel 0 maps to -1 and, on a 1280 wide screen, pixel 1280 to 2 / 1280 × 1280 - 1 = 1.
        be.BeginPass(2.0f / screen.x, 2.0f / screen.y, -1.0f, -1.0f);
        ScreenPainter painter(be, sw, sh);
        // A pass removed during this loop still runs in this frame; an added one first runs in the
        // next.
        auto passes = impl_->passes;  // a pass may add or remove passes
        for (auto& p : passes) {
            be.SetClip(nullptr);
            p.fn(painter);
        }
        be.Flush();
        be.SetClip(nullptr);
    }

    // The logical size stands in for the drawable size when there is no platform.
    int dw = sw, dh = sh;
    if (Platform* p = GetPlatform()) p->DrawableSize(dw, dh);
    dev.EndFrame(dw, dh);

    // The counters are not reset between the passes, so this total includes worldDrawCalls.
    stats.drawCalls = be.drawCalls;
    stats.quads = be.quads;
    stats.textureUploads = dev.uploads - uploadsBefore;
    LastStats() = stats;
}

bool Renderer::ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) const {
    return Gles::GlesDevice::Get().ReadFrame(rgba, width, height);
}

bool Renderer::SaveScreenshot(const std::string& path, std::string* why) const {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    if (!ReadFrame(rgba, w, h)) {
        Log::Error("screenshot '" + path + "': no drawn frame to read (no drawing context)");
        if (why) *why = "no drawn frame to read (no drawing context)";
        return false;
    }
    // Opaque RGB: the frame's alpha only records coverage.
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    // ReadFrame delivers the top row first, as WritePng expects, so no flip is needed. Pixel 2,
    // for instance, copies bytes 8 to 10 into 6 to 8 and drops byte 11.
    for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
        rgb[i * 3] = rgba[i * 4];
        rgb[i * 3 + 1] = rgba[i * 4 + 1];
        rgb[i * 3 + 2] = rgba[i * 4 + 2];
    }
    if (!ImageCodec::WritePng(path, rgb.data(), w, h, 3)) {
        Log::Error("screenshot '" + path + "': the file cannot be written");
        if (why) *why = "the file cannot be written";
        return false;
    }
    return true;
}

}  // namespace Engine

// Layout and hit testing of a map-sized screen: a scroll view whose content is 4800 units wide with
// about 200 images (place buttons with their pictures, decorations, ambience), plus the buttons laid
// over it.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

using namespace Engine;

namespace {
// A tree of Canvas, UILayer, a view that fills the screen, and the wide Area that the view
// scrolls. The pointers refer to components of nodes in the world and own nothing.
struct MapScreen {
    World world;
    Canvas* canvas = nullptr;
    ScrollView* scroll = nullptr;
    RectTransform* content = nullptr;

    // Adds a node with a rectangle under the parent. With the default anchors pos is measured from
    // the parent's centre and size is the real size; where the anchors are apart, size is added to
    // the span between them.
    RectTransform* Rect(Node* parent, Vec2 pos, Vec2 size, Vec2 amin = {0.5f, 0.5f},
                        Vec2 amax = {0.5f, 0.5f}) {
        Node* n = world.CreateNode("N", parent);
        n->SetLayer(5);
        auto* rt = n->AddComponent<RectTransform>();
        rt->SetAnchors(amin, amax);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return rt;
    }

    MapScreen() {
        Node* c = world.CreateNode("Canvas");
        canvas = c->AddComponent<Canvas>();
        // A fixed size makes the layout independent of a window, so no platform is started here.
        canvas->screenSizeOverride = {1280, 720};
        Node* layer = world.CreateNode("UILayer", c);
        RectTransform* view = Rect(layer, {0, 0}, {0, 0}, {0, 0}, {1, 1});
        view->GetNode()->AddComponent<Image>();  // the sky
        // The anchors meet horizontally, so the width is 4800; vertically they span the view, so a
        // height of 0 means the view's full 720.
        RectTransform* area = Rect(view->GetNode(), {0, 0}, {4800, 0}, {0.5f, 0}, {0.5f, 1});
        area->GetNode()->SetName("Area");
        area->GetNode()->AddComponent<Image>();  // the town picture
        content = area;
        scroll = view->GetNode()->AddComponent<ScrollView>();
        // The scroll view finds its content by this path, so it must match the name given to the
        // node above.
        scroll->contentPath = "Area";
        scroll->viewportPath = "";
        scroll->vertical = false;
        // 200 images: 40 groups of a button with a picture, a sign and three small decorations.
        uint32_t seed = 12345;
        // A small generator with a fixed seed, so the screen is the same in every run. The
        // unsigned arithmetic wraps by design, and the top 24 bits divided by 2^24 give a value
        // from 0 up to but not including 1.
        auto next = [&] {
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1 << 24);
        };
        for (int g = 0; g < 40; ++g) {
            // Within 2300 of the centre across and 300 vertically, so button centres stay inside
            // the 4800 by 720 area.
            Vec2 at{-2300 + 4600 * next(), -300 + 600 * next()};
            RectTransform* btn = Rect(area->GetNode(), at, {180, 160});
            Rect(btn->GetNode(), {0, 0}, {180, 160})->GetNode()->AddComponent<Image>();
            Rect(btn->GetNode(), {0, 90}, {120, 40})->GetNode()->AddComponent<Image>()->raycastTarget = false;
            for (int k = 0; k < 3; ++k) {
                Image* deco =
                    Rect(area->GetNode(), {at.x + 200 * next() - 100, at.y + 200 * next() - 100}, {40, 40})
                        ->GetNode()
                        ->AddComponent<Image>();
                // Of a group's five images only the picture and the first decoration can be hit,
                // so ray casts meet targets and non-targets mixed: 80 of the 200.
                deco->raycastTarget = k == 0;
            }
        }
        // The buttons over the map: back, lamp, gate, reset with its ring and icon.
        for (int i = 0; i < 4; ++i) {
            // Anchored to the top left corner of the view, not to Area, so these stay put while
            // the map scrolls. Their x positions are 60, 170, 280 and 390.
            RectTransform* b = Rect(view->GetNode(), {60.0f + 110 * i, -60}, {96, 96}, {0, 1}, {0, 1});
            b->GetNode()->AddComponent<Image>();
            Rect(b->GetNode(), {0, 0}, {80, 80})->GetNode()->AddComponent<Image>();
        }
        scroll->SetHorizontalNormalizedPosition(0.5f);
    }
};

// One screen serves all the benchmarks, so the scroll position left by one is what the next starts
// from.
MapScreen& Screen() {
    static auto* s = new MapScreen();
    return *s;
}

void BM_LayoutMapScreen(benchmark::State& state) {
    MapScreen& s = Screen();
    float x = 0;
    for (auto _ : state) {
        // The content moves every frame while scrolled, so its 200 children are placed again.
        x += 1;
        s.content->SetAnchoredPosition({-x, 0});
        s.canvas->Layout();
    }
    // The ten are the sky, the town picture and two images for each of the four buttons.
    state.counters["images"] = 200 + 10;
}
BENCHMARK(BM_LayoutMapScreen);

void BM_DrawListMapScreen(benchmark::State& state) {
    // Called only so that the screen exists; CollectAll takes no canvas and finds it itself.
    Screen();
    for (auto _ : state) {
        auto list = Canvas::CollectAll();
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_DrawListMapScreen);

void BM_RaycastAllMapScreen(benchmark::State& state) {
    Screen();
    float t = 0;
    for (auto _ : state) {
        t += 7.3f;
        // Successive points lie 94.9 across and 36.5 along the other axis, wrapped to the 1280 by
        // 720 screen, so the casts sweep over different parts of it.
        Vec2 p{std::fmod(t * 13.0f, 1280.0f), std::fmod(t * 5.0f, 720.0f)};
        auto hits = EventSystem::RaycastAll(p);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_RaycastAllMapScreen);

void BM_IsPointerOverUIMapScreen(benchmark::State& state) {
    Screen();
    // The middle of the screen, which the sky image covers.
    for (auto _ : state) benchmark::DoNotOptimize(EventSystem::IsPointerOverUI({640, 360}));
}
BENCHMARK(BM_IsPointerOverUIMapScreen);

void BM_ScrollViewLateStep(benchmark::State& state) {
    MapScreen& s = Screen();
    for (auto _ : state) {
        // Set again before every step so that there is motion to handle: 2000 units a second is
        // about 33 units in a step of 1/60 s.
        s.scroll->SetVelocity({-2000, 0});
        s.scroll->LateStep(1.0f / 60);
    }
}
BENCHMARK(BM_ScrollViewLateStep);
}  // namespace

// Shared fixture of the physics tests: a world, a way to build items (a root with an optional body and
// a box collider on a child), and a component that writes every trigger callback it gets into a log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace PhysicsTest {

/// Writes "receiver+other" for enters and "receiver-other" for exits (node names).
class Recorder : public Engine::Component {
public:
    Recorder(std::vector<std::string>* log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    std::function<void(Engine::Collider*)> onEnter, onExit;
    void OnTriggerEnter(Engine::Collider* other) override {
        log_->push_back(tag_ + "+" + other->GetNode()->Name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Engine::Collider* other) override {
        log_->push_back(tag_ + "-" + other->GetNode()->Name());
        if (onExit) onExit(other);
    }

private:
    std::vector<std::string>* log_;
    std::string tag_;
};

class Fixture : public ::testing::Test {
protected:
    std::vector<std::string> log;  // before the world: exits sent while the world is torn down land here
    Engine::World world;

    void Step() { world.RunStage(Engine::FrameStage::Physics); }
    /// The log so far, then cleared.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    /// A box collider on its own node; the node records the callbacks it gets under its name.
    Engine::BoxCollider* AddBox(Engine::Node* node, Engine::Vec2 size, bool trigger, bool record = true) {
        auto* box = node->AddComponent<Engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        if (record) node->AddComponent<Recorder>(&log, node->Name());
        return box;
    }
    Engine::Node* BoxNode(const std::string& name, Engine::Vec2 pos, Engine::Vec2 size, bool trigger,
                          bool body, Engine::Node* parent = nullptr) {
        Engine::Node* n = world.CreateNode(name, parent);
        n->SetLocalPosition({pos.x, pos.y, 0});
        if (body) n->AddComponent<Engine::Rigidbody2D>();
        AddBox(n, size, trigger);
        return n;
    }
    Engine::PhysicsWorld& Physics() { return *Engine::PhysicsWorld::Find(world); }
};

inline std::vector<std::string> Names(const std::vector<Engine::Hit2D>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.node ? h.node->Name() : "<dead>");
    return out;
}

using Calls = std::vector<std::string>;

}  // namespace PhysicsTest

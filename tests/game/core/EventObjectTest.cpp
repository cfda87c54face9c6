/*
 * Checks how events are bound, fired and unbound, on single objects and on the global table, along
 * with the payload type and the singleton base. A Listener writes each call to a log that the test
 * owns, so one comparison shows both which handlers ran and in what order. Handlers are equal when
 * object and method are equal, so a newly made one can remove an earlier one. The global table
 * outlives each test, so a test that binds there must unbind before its listener goes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/core/EventObject.h"

using namespace Game::Core;

namespace {
// The methods are the different things a handler can do while an event is being dispatched. bindOn
// is the object they change, and other is the listener that BindOther adds; both may stay null
// when those methods are not used.
struct Listener {
    std::vector<std::string>* log;
    std::string tag;
    EventObject* bindOn = nullptr;
    Listener* other = nullptr;
    void OnEvent(BaseEvent& e) { log->push_back(tag + ":" + e.EventName()); }
    void OnOther(BaseEvent&) { log->push_back(tag + ":other"); }
    void UnbindSelf(BaseEvent& e) {
        log->push_back(tag + ":self");
        bindOn->UnBind(e.EventName(), EventObjectHandler::Make(this, &Listener::UnbindSelf));
    }
    void BindOther(BaseEvent& e) {
        log->push_back(tag + ":bind");
        bindOn->Bind(e.EventName(), EventObjectHandler::Make(other, &Listener::OnEvent));
    }
    // Does not touch the log, so a listener used only for this may have a null one.
    void SeeSender(BaseEvent& e) { senders.push_back(e.sender); }
    std::vector<EventObject*> senders;
};
}  // namespace

TEST(EventObject, EqualHandlersBindOnceAndFreshHandlersUnbind) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    EventObject obj("obj");
    EXPECT_TRUE(obj.Bind("x", EventObjectHandler::Make(&a, &Listener::OnEvent)));
    EXPECT_FALSE(obj.Bind("x", EventObjectHandler::Make(&a, &Listener::OnEvent)));
    EXPECT_TRUE(obj.Bind("x", EventObjectHandler::Make(&a, &Listener::OnOther)));  // other method
    BaseEvent e("x");
    EXPECT_TRUE(obj.Fire(e));
    EXPECT_EQ((std::vector<std::string>{"a:x", "a:other"}), log);
    EXPECT_TRUE(obj.UnBind("x", EventObjectHandler::Make(&a, &Listener::OnEvent)));
    EXPECT_FALSE(obj.UnBind("x", EventObjectHandler::Make(&a, &Listener::OnEvent)));
    EXPECT_FALSE(obj.UnBind("never", EventObjectHandler::Make(&a, &Listener::OnEvent)));
}

// In the second Fire the binder binds late again, but an equal handler is already there, so late
// runs once. It comes after tail because it was added last.
TEST(EventObject, DispatchRunsACopyOfTheList) {
    std::vector<std::string> log;
    EventObject obj;
    Listener late{&log, "late"};
    Listener self{&log, "self", &obj};
    Listener binder{&log, "binder", &obj, &late};
    Listener tail{&log, "tail"};
    obj.Bind("x", EventObjectHandler::Make(&self, &Listener::UnbindSelf));
    obj.Bind("x", EventObjectHandler::Make(&binder, &Listener::BindOther));
    obj.Bind("x", EventObjectHandler::Make(&tail, &Listener::OnEvent));
    obj.Fire(BaseEvent("x"));
    // The self-unbinding handler ran; the handler bound during dispatch did not.
    EXPECT_EQ((std::vector<std::string>{"self:self", "binder:bind", "tail:x"}), log);
    log.clear();
    obj.Fire(BaseEvent("x"));
    EXPECT_EQ((std::vector<std::string>{"binder:bind", "tail:x", "late:x"}), log);
}

// An object keeps a name whose last handler has gone, so HasEvent and Fire still return true
// although nothing runs. The global table drops the name, and both return false.
TEST(EventObject, EmptiedNamesDifferBetweenObjectAndGlobalTables) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    EventObject obj;
    EXPECT_FALSE(obj.Fire(BaseEvent("none")));
    obj.Bind("x", EventObjectHandler::Make(&a, &Listener::OnEvent));
    obj.UnBind("x", EventObjectHandler::Make(&a, &Listener::OnEvent));
    EXPECT_TRUE(obj.HasEvent("x"));
    EXPECT_TRUE(obj.Fire(BaseEvent("x")));

    GlobalEventSystem::Bind("test.global", EventObjectHandler::Make(&a, &Listener::OnEvent));
    EXPECT_TRUE(GlobalEventSystem::Fire(BaseEvent("test.global")));
    GlobalEventSystem::UnBind("test.global", EventObjectHandler::Make(&a, &Listener::OnEvent));
    EXPECT_FALSE(GlobalEventSystem::HasEvent("test.global"));
    EXPECT_FALSE(GlobalEventSystem::Fire(BaseEvent("test.global")));
    EXPECT_EQ((std::vector<std::string>{"a:test.global"}), log);
}

// The object's Fire replaces the sender set beforehand with itself, so the listener sees obj and
// not other. The global Fire passes on the sender the caller chose.
TEST(EventObject, SenderIsTheFiringObjectButGlobalDispatchLeavesIt) {
    Listener a{nullptr, "a"};
    EventObject obj, other;
    obj.Bind("x", EventObjectHandler::Make(&a, &Listener::SeeSender));
    BaseEvent e("x");
    e.sender = &other;
    obj.Fire(e);
    GlobalEventSystem::Bind("test.sender", EventObjectHandler::Make(&a, &Listener::SeeSender));
    BaseEvent g("test.sender");
    g.sender = &other;
    GlobalEventSystem::Fire(g);
    GlobalEventSystem::UnBind("test.sender", EventObjectHandler::Make(&a, &Listener::SeeSender));
    EXPECT_EQ((std::vector<EventObject*>{&obj, &other}), a.senders);
}

TEST(EventObject, DestroyDropsEveryHandler) {
    std::vector<std::string> log;
    Listener a{&log, "a"};
    EventObject obj("named");
    obj.Bind("x", EventObjectHandler::Make(&a, &Listener::OnEvent));
    obj.Destroy();
    // Unlike after UnBind, the name itself is gone too, so Fire returns false.
    EXPECT_FALSE(obj.Fire(BaseEvent("x")));
    EXPECT_FALSE(obj.HasEvent("x"));
    EXPECT_TRUE(log.empty());
}

TEST(EventPayload, ArraysAndScalarsConvertToTheirTypes) {
    // The cast fixes the boxed type as int32_t, the type that Get asks for below.
    EventPayload p(std::vector<BoxedValue>{int32_t(7), true, 2.5f});
    ASSERT_TRUE(p.IsArray());
    EXPECT_EQ(7, EventPayload::Get<int32_t>(p.Array()[0], 0));
    EXPECT_TRUE(EventPayload::Get<bool>(p.Array()[1], false));
    EXPECT_FLOAT_EQ(2.5f, EventPayload::Get<float>(p.Array()[2], 0));
    EXPECT_EQ(3, EventPayload(int32_t(3)).AsInt());
    EXPECT_TRUE(EventPayload().IsEmpty());
}

namespace {
// Counts its constructor calls, which shows when and how often Instance creates the object.
struct CountedSingleton : Singleton<CountedSingleton> {
    static inline int created = 0;
    CountedSingleton() { ++created; }
};
}  // namespace

TEST(Singleton, CreatedOnceOnFirstUse) {
    // Nothing may call Instance before this line; the type is local to this file, so no other file
    // can.
    EXPECT_EQ(0, CountedSingleton::created);
    CountedSingleton& a = CountedSingleton::Instance();
    CountedSingleton& b = CountedSingleton::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(1, CountedSingleton::created);
    // The singleton is given no name of its own and reports this one.
    EXPECT_EQ("EventObject", a.Name());
}

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/world.h"

using namespace engine;

TEST(EventTest, OrderDuplicatesAndSnapshot) {
  Event<int> e;
  std::vector<int> got;
  auto h = [&](int v) { got.push_back(v); };
  Subscription a = e.Subscribe(h);
  Subscription b = e.Subscribe(h);
  Subscription late;
  Subscription c = e.Subscribe([&](int v) {
    got.push_back(v * 10);
    late = e.Subscribe([&](int w) { got.push_back(w * 100); });  // added during a raise: next raise only
  });
  e.Invoke(1);
  EXPECT_EQ(got, (std::vector<int>{1, 1, 10}));
  late.Reset();
  got.clear();
  e.Invoke(2);
  EXPECT_EQ(got, (std::vector<int>{2, 2, 20}));
}

TEST(EventTest, HandlerUnsubscribingItselfAndALaterOne) {
  Event<> e;
  int a = 0, b = 0;
  Subscription sa, sb;
  sa = e.Subscribe([&] {
    ++a;
    sa.Reset();
    sb.Reset();  // removed during the raise: not called in it
  });
  sb = e.Subscribe([&] { ++b; });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(e.HasSubscribers());
}

TEST(EventTest, TokenReleasesWhenItDies) {
  Event<> e;
  int n = 0;
  {
    Subscription s = e.Subscribe([&] { ++n; });
    e.Invoke();
  }
  e.Invoke();
  EXPECT_EQ(n, 1);
  EXPECT_FALSE(e.HasSubscribers());
}

// The publisher dying first is normal at a scene teardown; the token must not touch it
// afterwards (the address sanitizer build catches a use after free here).
TEST(EventTest, PublisherDyingFirstLeavesAnInertToken) {
  auto e = std::make_unique<Event<int>>();
  Subscription s = e->Subscribe([](int) {});
  EXPECT_TRUE(s.Active());
  e.reset();
  EXPECT_FALSE(s.Active());
  s.Reset();
  Subscription moved = std::move(s);  // and moving an inert token is fine too
  EXPECT_FALSE(moved.Active());
}

TEST(EventTest, HandlerDestroyingThePublisherDuringARaise) {
  auto e = std::make_unique<Event<>>();
  int later = 0;
  Subscription first = e->Subscribe([&] { e.reset(); });
  Subscription second = e->Subscribe([&] { ++later; });
  e->Invoke();
  EXPECT_EQ(later, 1);  // the raise finishes on its snapshot
  EXPECT_FALSE(first.Active());
}

struct ClassWideHolder {
  static inline ClassWideEvent<int> onThing;
  static inline ClassWideValue<int> counter{7};
};

TEST(EventTest, ResetAllClearsClassWideEventsAndValues) {
  int heard = 0;
  Subscription s = ClassWideHolder::onThing.Subscribe([&](int v) { heard += v; });
  ClassWideHolder::counter = 42;
  ClassWide::ResetAll();
  ClassWideHolder::onThing.Invoke(5);
  EXPECT_EQ(heard, 0);
  EXPECT_EQ(static_cast<int>(ClassWideHolder::counter), 7);
  EXPECT_FALSE(s.Active());
}

// Listen: a component's subscriptions end at disable and destroy, so a class-wide event never
// reaches a disabled or destroyed component, whichever side dies first.
class Listener : public Component {
  SNOWROLL_COMPONENT("TestListener")

 public:
  static inline ClassWideEvent<> onPing;
  std::unique_ptr<Event<>> own = std::make_unique<Event<>>();
  std::vector<std::string>* heard = nullptr;
  Event<>* sibling = nullptr;
  void OnEnable() override {
    Listen(onPing, [this] { heard->push_back(gameObject()->name); });
    if (sibling) Listen(*sibling, [this] { heard->push_back(gameObject()->name + ".sibling"); });
  }
};

TEST(ListenTest, ReleasedAtDisableAndDestroyAndRenewedAtEnable) {
  World world;
  std::vector<std::string> heard;
  auto* a = GameObject::Create("a")->AddComponent<Listener>([&](Listener& l) { l.heard = &heard; });
  auto* b = GameObject::Create("b")->AddComponent<Listener>([&](Listener& l) { l.heard = &heard; });
  Listener::onPing.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));

  heard.clear();
  a->gameObject()->SetActive(false);
  Listener::onPing.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"b"}));

  heard.clear();
  a->gameObject()->SetActive(true);
  Object::DestroyImmediate(b->gameObject());
  Listener::onPing.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
  ClassWide::ResetAll();
}

TEST(ListenTest, EitherSideOfASiblingSubscriptionMayDieFirst) {
  World world;
  std::vector<std::string> heard;
  auto* publisher = GameObject::Create("pub")->AddComponent<Listener>([&](Listener& l) { l.heard = &heard; });
  auto* listener = GameObject::Create("sub")->AddComponent<Listener>([&](Listener& l) {
    l.heard = &heard;
    l.sibling = publisher->own.get();
  });
  publisher->own->Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"sub.sibling"}));
  // The publisher goes first; the listener's teardown must not touch the freed event.
  Object::DestroyImmediate(publisher->gameObject());
  Object::DestroyImmediate(listener->gameObject());

  auto* p2 = GameObject::Create("pub2")->AddComponent<Listener>([&](Listener& l) { l.heard = &heard; });
  auto* s2 = GameObject::Create("sub2")->AddComponent<Listener>([&](Listener& l) {
    l.heard = &heard;
    l.sibling = p2->own.get();
  });
  Object::DestroyImmediate(s2->gameObject());  // now the listener goes first
  heard.clear();
  p2->own->Invoke();
  EXPECT_TRUE(heard.empty());
  ClassWide::ResetAll();
}

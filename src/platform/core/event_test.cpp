#include <gtest/gtest.h>

#include <vector>

#include "platform/core/event.h"

using namespace engine;

TEST(EventTest, OrderDuplicatesAndSnapshot) {
  Event<int> e;
  std::vector<int> got;
  auto h = [&](int v) { got.push_back(v); };
  e.Subscribe(h);
  e.Subscribe(h);
  SubscriptionId late = 0;
  e.Subscribe([&](int v) {
    got.push_back(v * 10);
    late = e.Subscribe([&](int w) { got.push_back(w * 100); });  // added during a raise: next raise only
  });
  e.Invoke(1);
  EXPECT_EQ(got, (std::vector<int>{1, 1, 10}));
  e.Unsubscribe(late);
  got.clear();
  e.Invoke(2);
  EXPECT_EQ(got, (std::vector<int>{2, 2, 20}));
}

TEST(EventTest, HandlerUnsubscribingItselfAndALaterOne) {
  Event<> e;
  int a = 0, b = 0;
  SubscriptionId ida = 0, idb = 0;
  ida = e.Subscribe([&] {
    ++a;
    e.Unsubscribe(ida);
    e.Unsubscribe(idb);  // removed during the raise: not called in it
  });
  idb = e.Subscribe([&] { ++b; });
  e.Invoke();
  e.Invoke();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
  EXPECT_FALSE(e.HasSubscribers());
}

TEST(EventTest, ScopedSubscriptionReleases) {
  Event<> e;
  int n = 0;
  {
    ScopedSubscription s(e, [&] { ++n; });
    e.Invoke();
  }
  e.Invoke();
  EXPECT_EQ(n, 1);
}

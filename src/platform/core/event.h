// Multicast events and the subscriptions that hold them.
//
// Handlers run in subscription order; the same callable may be subscribed twice. Raising works on
// a snapshot of the list, so handlers may subscribe and unsubscribe while it runs; a handler
// unsubscribed during a raise is not called later in that raise (it may belong to an object that
// is being destroyed, so calling it would touch freed memory).
//
// Subscribing returns a Subscription: a move-only token that unsubscribes when it is reset or
// destroyed. The token and the event share the subscriber list, and the token only holds it
// weakly, so either side may die first: a token outliving its event resets to nothing, an event
// outliving its token simply has one handler fewer. Components usually do not hold tokens at all
// but call Component::Listen, which releases them at disable and destroy.
//
// Class-wide events (`static inline` members) are ClassWideEvent: ClassWide::ResetAll() clears
// them, with every other piece of class-wide state, between tests.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/class_wide.h"

namespace engine {

using SubscriptionId = uint64_t;

namespace detail {
// The part of a subscriber list that a token needs: removal by id.
class SubscriberListBase {
 public:
  virtual ~SubscriberListBase() = default;
  virtual void Remove(SubscriptionId id) = 0;
  virtual bool Contains(SubscriptionId id) const = 0;
};
}  // namespace detail

class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& o) noexcept : list_(std::move(o.list_)), id_(std::exchange(o.id_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      list_ = std::move(o.list_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Unsubscribes; harmless when the event is already gone.
  void Reset() {
    if (auto list = list_.lock()) list->Remove(id_);
    list_.reset();
    id_ = 0;
  }
  // True while the event lives and this token's handler is still subscribed.
  bool Active() const {
    auto list = list_.lock();
    return list && list->Contains(id_);
  }

 private:
  template <class... Args>
  friend class Event;
  Subscription(std::weak_ptr<detail::SubscriberListBase> list, SubscriptionId id) : list_(std::move(list)), id_(id) {}

  std::weak_ptr<detail::SubscriberListBase> list_;
  SubscriptionId id_ = 0;
};

// The older name of the token, kept for readability where a member holds one.
using ScopedSubscription = Subscription;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  // The handler stays subscribed as long as the returned token lives.
  Subscription Subscribe(Handler handler) {
    List& list = Ensure();
    auto entry = std::make_shared<Entry>(Entry{std::move(handler), ++list.nextId, true});
    list.entries.push_back(entry);
    return Subscription(std::weak_ptr<detail::SubscriberListBase>(list_), entry->id);
  }

  // Subscribes for as long as the event itself lives, with no token: only for a handler that
  // belongs with the event's own object (a trigger wired to its own button), which can neither
  // outlive the event nor die before it. Class-wide events do not offer it.
  void SubscribeUntilDestroyed(Handler handler) {
    List& list = Ensure();
    list.entries.push_back(std::make_shared<Entry>(Entry{std::move(handler), ++list.nextId, true}));
  }

  // A second handle on the same subscribers: raising it calls the same handlers, and it keeps
  // them reachable even if this event is destroyed meanwhile (a handler may destroy its owner).
  Event Alias() const {
    Event alias;
    alias.list_ = list_;
    return alias;
  }

  void Clear() {
    if (!list_) return;
    for (auto& e : list_->entries) e->live = false;
    list_->entries.clear();
  }

  bool HasSubscribers() const { return list_ && !list_->entries.empty(); }
  int SubscriberCount() const { return list_ ? static_cast<int>(list_->entries.size()) : 0; }

  // Calls every subscriber; does nothing without subscribers.
  void Invoke(Args... args) const {
    if (!HasSubscribers()) return;
    auto keep = list_;  // a handler may destroy the object that owns this event
    auto snapshot = keep->entries;
    for (const auto& e : snapshot) {
      if (e->live) e->handler(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  struct Entry {
    Handler handler;
    SubscriptionId id;
    bool live;
  };
  struct List final : detail::SubscriberListBase {
    std::vector<std::shared_ptr<Entry>> entries;
    SubscriptionId nextId = 0;
    void Remove(SubscriptionId id) override {
      auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->id == id; });
      if (it == entries.end()) return;
      (*it)->live = false;
      entries.erase(it);
    }
    bool Contains(SubscriptionId id) const override {
      return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e->id == id; });
    }
  };
  List& Ensure() {
    if (!list_) list_ = std::make_shared<List>();
    return *list_;
  }

  std::shared_ptr<List> list_;
};

// An event that belongs to a class rather than an object. Its subscribers are cleared by
// ClassWide::ResetAll(), so one test's handlers never run in the next.
template <class... Args>
class ClassWideEvent : public Event<Args...> {
 public:
  ClassWideEvent() {
    ClassWide::OnReset([this] { this->Clear(); });
  }
  // A class outlives every object, so each subscriber holds a token (or uses Component::Listen).
  void SubscribeUntilDestroyed(typename Event<Args...>::Handler) = delete;
};

}  // namespace engine

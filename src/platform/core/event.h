// Multicast events.
//
// Handlers run in subscription order; the same callable may be subscribed twice. Raising
// works on a snapshot of the list, so handlers may subscribe and unsubscribe while it runs;
// a handler unsubscribed during a raise is not called later in that raise (it may belong to
// an object that is being destroyed, so calling it would touch freed memory).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = uint64_t;

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  SubscriptionId Subscribe(Handler handler) {
    auto entry = std::make_shared<Entry>(Entry{std::move(handler), ++nextId_, true});
    entries_.push_back(entry);
    return entry->id;
  }

  // Removes one subscription; an unknown id is ignored.
  void Unsubscribe(SubscriptionId id) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->id == id; });
    if (it == entries_.end()) return;
    (*it)->live = false;
    entries_.erase(it);
  }

  void Clear() {
    for (auto& e : entries_) e->live = false;
    entries_.clear();
  }

  bool HasSubscribers() const { return !entries_.empty(); }
  int SubscriberCount() const { return static_cast<int>(entries_.size()); }

  // Calls every subscriber; does nothing without subscribers.
  void Invoke(Args... args) const {
    if (entries_.empty()) return;
    auto snapshot = entries_;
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
  std::vector<std::shared_ptr<Entry>> entries_;
  SubscriptionId nextId_ = 0;
};

// Unsubscribes when it goes out of scope or is reset: the usual way for a component to hold a
// subscription that must not outlive it.
class ScopedSubscription {
 public:
  ScopedSubscription() = default;
  template <class... Args>
  ScopedSubscription(Event<Args...>& event, typename Event<Args...>::Handler handler) {
    SubscriptionId id = event.Subscribe(std::move(handler));
    release_ = [&event, id] { event.Unsubscribe(id); };
  }
  ScopedSubscription(ScopedSubscription&& o) noexcept : release_(std::exchange(o.release_, nullptr)) {}
  ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
    if (this != &o) {
      Reset();
      release_ = std::exchange(o.release_, nullptr);
    }
    return *this;
  }
  ~ScopedSubscription() { Reset(); }
  void Reset() {
    if (release_) std::exchange(release_, nullptr)();
  }
  bool Active() const { return static_cast<bool>(release_); }

 private:
  std::function<void()> release_;
};

}  // namespace engine

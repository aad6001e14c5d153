// State behaviours: small objects attached to a state of a controller file that hear when the
// state is entered, updated and left. Each animator makes its own instance of every behaviour of
// every state (so a behaviour may keep per-animator state, such as a countdown), by type name from
// StateMachineBehaviourRegistry, with the fields the controller file gives it:
//
//   class ShopButton_IdleState final : public engine::StateMachineBehaviour {
//     SNOWROLL_STATE_BEHAVIOUR("ShopButton_IdleState")
//    public:
//     float firstIdleDuration = 1;
//     SNOWROLL_FIELDS(engine::StateMachineBehaviour, firstIdleDuration)
//     void OnStateEnter(engine::Animator&, const engine::AnimatorStateInfo&, int) override { ... }
//   };
//   engine::StateMachineBehaviourRegistry::Instance().Add<ShopButton_IdleState>();
//
//   "states": [{"name": "Idle", "clip": "Idle", "behaviours": [{"type": "ShopButton_IdleState", "firstIdleDuration": 2}]}]
//
// The hooks run inside Animator::Update, after the frame's pose is written, in the order the
// changes happened (a state's exit before the next one's enter on an instant transition). A hook
// may call anything on the animator, including Update(0), Play and SetEnabled, or destroy objects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

#include "platform/core/field_table.h"

namespace engine {

class Animator;
struct AnimatorStateInfo;

// Declares the type name controller files use. Every registered behaviour declares its own.
#define SNOWROLL_STATE_BEHAVIOUR(Name)                \
 public:                                              \
  static constexpr std::string_view kTypeName = Name; \
  std::string_view TypeName() const override { return kTypeName; }

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;

  virtual std::string_view TypeName() const = 0;
  // The fields a controller file may set (declare them with SNOWROLL_FIELDS).
  virtual void VisitFields(FieldVisitor&) {}

  // The update in which the state becomes the layer's current one (for a cross-fade: when the
  // fade starts).
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
  // Every later update while the state plays, including while it fades out.
  virtual void OnStateUpdate(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
  // The update in which the state stops playing (for a cross-fade: when the fade ends).
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
};

class StateMachineBehaviourRegistry {
 public:
  static StateMachineBehaviourRegistry& Instance();

  // Registers T under its own type name; another type under a name already taken is refused with
  // a log line.
  template <class T>
  void Add() {
    static_assert(std::is_same_v<decltype(&T::TypeName), std::string_view (T::*)() const>,
                  "a registered behaviour declares its own SNOWROLL_STATE_BEHAVIOUR(\"Name\")");
    Add(std::string(T::kTypeName), [] { return std::unique_ptr<StateMachineBehaviour>(new T()); }, typeid(T));
  }
  bool Add(std::string name, std::function<std::unique_ptr<StateMachineBehaviour>()> create,
           const std::type_info& type);

  // A new instance, or null when the name is not registered.
  std::unique_ptr<StateMachineBehaviour> Create(std::string_view name) const;
  bool Contains(std::string_view name) const;

 private:
  struct Entry {
    std::function<std::unique_ptr<StateMachineBehaviour>()> create;
    const std::type_info* type;
  };
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace engine

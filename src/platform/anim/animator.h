// The animator: state machines from controller files playing keyframed clips on an object and its
// children. What lives in this folder:
//   animator.h                 Animator (the component), AnimatorStateInfo, RegisterAnimComponents
//   animator_controller.h      the controller data model and its loader (docs/animation-format.md)
//   state_machine_behaviour.h  hooks attached to states, and their registry
//   animation_event.h          clip events and the interface components implement to receive them
//   animation_system.h         the frame's animation step that advances every enabled animator
//
// Playback, in short: each layer plays one state (two while cross-fading). Every update advances
// the playing states by the elapsed time times their speed, fires the clip events crossed, takes
// at most one transition per layer (triggers it used are consumed), writes the pose, and then
// runs the state behaviours' hooks and the clip events, in the order they happened.
//
// Conventions:
// - Normalised time is the state's time over its clip's length, unbounded: it passes 1 as a
//   non-looping state holds its last pose, counts loops in its whole part, and goes below 0 when
//   played backwards (negative speed) past the start. A state without a clip is 1 s long.
// - Play(state, layer, normalizedTime) takes effect at the start of the next update (call
//   Update(0) to see it at once). A finite time (re)starts the state there; the default
//   (-infinity) starts it from its beginning unless it is already the layer's current state. A
//   state playing backwards begins at its end. Layer -1 means the first layer that has the state;
//   an empty name means the layer's current state.
// - `enabled` false stops the frame's animation step: the pose and the playback freeze where
//   they are. Update(dt) called directly still evaluates (a frozen animator can be posed by hand).
// - `updateMode` UnscaledTime advances in real frame time, so screens animate while the game is
//   paused (time scale 0).
// - Unknown parameter or state names log one line per name and animator ("Animator : Method :
//   detail") and do nothing. An animator whose controller failed to load does nothing, silently
//   after the load's own log line.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"

namespace engine {

enum class EAnimatorUpdateMode { Normal, UnscaledTime };
SNOWROLL_ENUM(EAnimatorUpdateMode, Normal, UnscaledTime)

struct AnimatorStateInfo {
  std::string name;          // empty when the layer plays nothing
  float normalizedTime = 0;  // see the conventions above
  float length = 0;          // seconds of the state's clip (1 without a clip)
  float speed = 1;           // the state's own speed
  float speedMultiplier = 1; // the state's speed parameter, 1 without one
  bool loop = false;

  bool IsName(std::string_view stateName) const { return !name.empty() && name == stateName; }
};

class Animator final : public Component {
  SNOWROLL_COMPONENT("Animator")

 public:
  std::string controller;  // a controller file of the data folder ("anim/screen.json")
  float speed = 1;         // multiplies every state's speed (and cross-fades)
  EAnimatorUpdateMode updateMode = EAnimatorUpdateMode::Normal;
  SNOWROLL_FIELDS(Component, controller, speed, updateMode)

  Animator();
  ~Animator() override;

  void Play(std::string_view stateName, int layer = -1, float normalizedTime = -Mathf::Infinity);

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;

  // Advances by `deltaTime` seconds (times `speed`) and writes the pose; 0 applies the current
  // pose (and a pending Play) at once. (The per-frame hook Update() is unused: the animation step
  // calls this one.)
  void Update(float deltaTime);
  using Component::Update;
  // The seconds the update in progress (or the last one) was asked to advance, before speeds:
  // what a state behaviour counts its time in.
  float updateDeltaTime() const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
  bool IsInTransition(int layerIndex) const;
  int layerCount() const;
  float GetLayerWeight(int layerIndex) const;
  void SetLayerWeight(int layerIndex, float weight);

  // True once a controller is loaded.
  bool isInitialized() const;
  const AnimatorController* runtimeAnimatorController() const;
  // Plays a controller made in code or parsed from text instead of the `controller` file.
  // Parameters take their defaults and every layer restarts at its default state.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  // Loads `controller` again if it names another file, binds the curves against the object's
  // present children and components, and restarts every layer at its default state (parameters
  // keep their values).
  void Rebind();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Registers Animator with the component registry.
void RegisterAnimComponents();

}  // namespace engine

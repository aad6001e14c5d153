// Animator controllers: the data an Animator plays, read from a controller file of the data
// folder (format: docs/animation-format.md). A controller is immutable once loaded and shared by
// every animator that names the same file; each animator keeps its own parameters, playback and
// behaviour instances.
//
// Loading is strict where a mistake would make the machine lie (an unknown state, parameter or
// clip, a malformed curve): the whole file is refused with one log line naming it and the animator
// stays a harmless no-op. Mistakes that only lose decoration (a curve whose object or field is not
// found, an unregistered behaviour type) are logged and skipped.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_event.h"
#include "platform/core/curve.h"

namespace engine {

enum class EAnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  EAnimatorParameterType type = EAnimatorParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// One animated number: a channel of a property of a component on the animated object or a child.
struct AnimationClipCurve {
  std::string path;                   // "Panel/Title" below the animator's object; "" for the object itself
  std::string component = "Transform";  // "Transform", "Graphic", "Renderer" or a registered type name
  std::string property;               // "localPosition.x", "color.a", "material._Color.r", "fillAmount"
  AnimationCurve curve;
};

struct AnimationClipEvent {
  float time = 0;         // seconds into the clip
  std::string function;   // the operation's name
  AnimationEventArg arg;
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::vector<AnimationClipCurve> curves;
  std::vector<AnimationClipEvent> events;  // by time
};

enum class EAnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = 0;  // index into AnimatorController::parameters
  EAnimatorConditionMode mode = EAnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorTransition {
  int destination = 0;  // state index in the layer
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1;  // normalised time of the source state
  float duration = 0;  // seconds of cross-fade; 0 switches at once
  float offset = 0;    // normalised start time of the destination
  bool canTransitionToSelf = false;  // for transitions from any state
};

struct AnimatorStateBehaviourEntry {
  std::string type;
  std::shared_ptr<const nlohmann::json> fields;  // the entry's other keys
};

struct AnimatorState {
  std::string name;
  int clip = -1;  // index into AnimatorController::clips; -1 animates nothing
  float speed = 1;
  int speedParameter = -1;  // a float parameter multiplying the speed, or -1
  bool loop = false;
  std::vector<AnimatorTransition> transitions;
  std::vector<AnimatorStateBehaviourEntry> behaviours;
};

struct AnimatorControllerLayer {
  std::string name;
  float weight = 1;
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> anyStateTransitions;  // checked before the current state's own
};

class AnimatorController {
 public:
  // The controller file at a data path, parsed once and shared; null (with a log line) when the
  // file is missing, refused or malformed.
  static std::shared_ptr<const AnimatorController> Load(std::string_view path);
  // A controller from JSON text; `source` names it in log lines. Clip files it names are loaded
  // from the data folder.
  static std::shared_ptr<const AnimatorController> Parse(std::string_view text, std::string_view source);
  // Forgets every loaded controller (tests, a changed data folder).
  static void ClearCache();

  std::string source;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorControllerLayer> layers;

  int FindParameter(std::string_view name) const;
  int FindState(int layer, std::string_view name) const;
};

}  // namespace engine

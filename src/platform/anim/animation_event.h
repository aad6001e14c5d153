// Clip events: a clip names an operation at a time ("CutOffEnd" at 0.5 s, "PlaySoundByName" with
// "whoosh"). When the animator's playback crosses that time it hands the event to the components
// of its own object that implement IAnimationEventHandler, in component order, until one says it
// performed the operation. Nothing is looked up by reflection: a component lists the operations it
// offers in one function, so the set of callable names is plain code.
//
//   class ValueCounter_Animator : public engine::Component, public engine::IAnimationEventHandler {
//     bool HandleAnimationEvent(std::string_view name, const engine::AnimationEventArg&) override {
//       if (name == "CutOffEnd") { CutOffEnd(); return true; }
//       return false;
//     }
//   };
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The optional argument of a clip event: whichever of these the clip sets (the rest keep their
// defaults); the receiving operation reads the one it takes.
struct AnimationEventArg {
  std::string stringParameter;
  float floatParameter = 0;
  int intParameter = 0;
};

class IAnimationEventHandler {
 public:
  virtual ~IAnimationEventHandler() = default;
  // Performs the operation `name` and returns true, or returns false when this component has no
  // operation of that name. Disabled components are not asked.
  virtual bool HandleAnimationEvent(std::string_view name, const AnimationEventArg& arg) = 0;
};

}  // namespace engine

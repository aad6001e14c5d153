// Input mapping: logical inputs ("buttons" and "axes") mapped onto the platform's keys, named
// buttons and named axes, grouped into switchable schemes, and the components that drive a
// touch-toolkit Button (or the stick) from them.
//
// Names come from the scene: a logical input is named after the object that holds its mapping
// list, a scheme after the object that holds it, and a selector switches on the scheme named like
// its own object. Which schemes are on is class-wide and outlives scenes: a scheme switched on
// before any manager exists waits in that set, and every new manager applies it at creation.
//
//   input_mapping.h        mappings, lists, schemes, the manager, selectors, layers
//   key_driven_buttons.h   KeyButtonController, ButtonHubController, InputMappingStickAxes
//   dragging.h             DraggingHandle, DraggingMover
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/class_wide.h"
#include "platform/core/component.h"
#include "platform/input/input.h"

namespace UniInput {

// One way of producing a logical input. Every frame it updates its auto-repeat: while held, the
// "down" signal repeats every `repeatDelay` seconds of unscaled time (so repeats keep running in a
// paused game).
class InputButtonMapping : public engine::Component {
 public:
  bool repeat = false;
  float repeatDelay = 0.01f;
  float repeatRemainingTime = 0;
  bool triggerRepeat = false;

  // Went down this frame, or repeated.
  virtual bool GetButtonDown() const { return _GetButtonDown() || triggerRepeat; }
  virtual bool GetButton() const { return false; }
  virtual float GetAxisValue() const { return 0; }
  virtual bool _GetButtonDown() const { return false; }
  void Update() override;
  SNOWROLL_FIELDS(engine::Component, repeat, repeatDelay, repeatRemainingTime, triggerRepeat)
};

enum class EAxisDirection { Positive = 0, Negative = 1 };
SNOWROLL_ENUM(EAxisDirection, Positive, Negative)

// A platform axis (a named value in -1..1) read as a button in one direction. Another axis
// "beats" it when it is larger in magnitude by more than the threshold (a diagonal on a stick
// counts for the stronger direction only); the dead zone is strict and applies to the button,
// not to the value.
class InputButtonMapping_Axis final : public InputButtonMapping {
  SNOWROLL_COMPONENT("InputButtonMapping_Axis")

 public:
  struct ConcurentialAxis {
    std::string name;
    SNOWROLL_RECORD_FIELDS(name)
  };
  std::string axisName;
  EAxisDirection axisDirection = EAxisDirection::Positive;
  float deadZone = 0;
  std::vector<ConcurentialAxis> concurentialAxes;
  float concurentialAxisTreshold = 0.1f;
  bool buttonWasPressed = false;
  bool buttonDown = false;

  bool GetButton() const override;
  float GetAxisValue() const override;
  bool _GetButtonDown() const override { return buttonDown; }
  void Update() override;
  SNOWROLL_FIELDS(InputButtonMapping, axisName, axisDirection, deadZone, concurentialAxes, concurentialAxisTreshold,
                  buttonWasPressed, buttonDown)

 private:
  bool BeatenByAConcurrentAxis(float value) const;
};

// A named button of the platform's input configuration (data/input/axes.json).
class InputButtonMapping_Button final : public InputButtonMapping {
  SNOWROLL_COMPONENT("InputButtonMapping_Button")

 public:
  std::string buttonName;
  bool GetButton() const override { return engine::Input::GetButton(buttonName); }
  bool _GetButtonDown() const override { return engine::Input::GetButtonDown(buttonName); }
  SNOWROLL_FIELDS(InputButtonMapping, buttonName)
};

// A key of the keyboard, by its code (the SDL key code: 'a' is 97, the right arrow 1073741903).
class InputButtonMapping_KeyCode final : public InputButtonMapping {
  SNOWROLL_COMPONENT("InputButtonMapping_KeyCode")

 public:
  engine::KeyCode keyCode = 0;
  bool GetButton() const override { return engine::Input::GetKey(keyCode); }
  bool _GetButtonDown() const override { return engine::Input::GetKeyDown(keyCode); }
  SNOWROLL_FIELDS(InputButtonMapping, keyCode)
};

// One logical input: the first mapping that answers decides; the axis is the largest in magnitude.
class InputButtonMappingList final : public engine::Component {
  SNOWROLL_COMPONENT("InputButtonMappingList")

 public:
  std::vector<engine::Ref<InputButtonMapping>> inputButtonMappings;

  bool GetButtonDown() const;
  bool GetButton() const;
  // A later value replaces the kept one only when strictly larger in magnitude; 0 when empty.
  float GetAxisValue() const;
  SNOWROLL_FIELDS(engine::Component, inputButtonMappings)
};

class InputMappingScheme final : public engine::Component {
  SNOWROLL_COMPONENT("InputMappingScheme")

 public:
  std::vector<engine::Ref<InputButtonMappingList>> inputButtonMappingLists;
  std::unordered_map<std::string, engine::Ref<InputButtonMappingList>> inputButtonMappingListsByName;

  // Names that are not registered answer false or 0.
  bool GetButtonDown(const std::string& name) const;
  bool GetButton(const std::string& name) const;
  float GetAxisValue(const std::string& name) const;

  void Awake() override;
  SNOWROLL_FIELDS(engine::Component, inputButtonMappingLists)

 private:
  const InputButtonMappingList* Find(const std::string& name) const;
};

class InputManager final : public engine::Component {
  SNOWROLL_COMPONENT("InputManager")

 public:
  std::vector<engine::Ref<InputMappingScheme>> inputMappingSchemes;
  std::unordered_map<std::string, engine::Ref<InputMappingScheme>> inputMappingSchemesByName;
  std::vector<engine::Ref<InputMappingScheme>> currentInputMappingSchemes;  // a set, in activation order
  // The schemes switched on, whether or not a manager exists.
  static inline engine::ClassWideValue<std::set<std::string>> ms_oActiveInputMappingSchemeNames{std::set<std::string>{}};
  static inline engine::Ref<InputManager> ms_oInstance;

  static InputManager* Instance() { return ms_oInstance.get(); }
  static void ActivateScheme(const std::string& a_oSchemeName, bool a_bActivate);
  // Over the schemes in use; false or 0 without a live manager.
  static bool GetButtonDown(const std::string& a_oButtonName);
  static bool GetButton(const std::string& a_oButtonName);
  static float GetAxisValue(const std::string& axisName);

  void SetActiveSchemes(const std::set<std::string>& names);
  void AddToActiveScheme(const std::string& name);
  void RemoveFromActiveScheme(const std::string& name);

  void Awake() override;
  void OnDestroy() override;
  SNOWROLL_FIELDS(engine::Component, inputMappingSchemes)
};

// Switches on, at creation, the scheme named like its own object when it should.
class InputMappingSchemeSelector_Base : public engine::Component {
 public:
  virtual bool ShouldSelect() const = 0;
  void Awake() override;
};

class InputMappingSchemeSelector_Always final : public InputMappingSchemeSelector_Base {
  SNOWROLL_COMPONENT("InputMappingSchemeSelector_Always")
 public:
  bool ShouldSelect() const override { return true; }
};

class InputMappingSchemeSelector_ByRuntimePlatform final : public InputMappingSchemeSelector_Base {
  SNOWROLL_COMPONENT("InputMappingSchemeSelector_ByRuntimePlatform")
 public:
  bool invert = false;
  std::vector<engine::ERuntimePlatform> runtimePlatforms;  // LinuxPlayer = 0, Android = 1
  // The running platform is listed, exclusive-or invert.
  bool ShouldSelect() const override;
  SNOWROLL_FIELDS(InputMappingSchemeSelector_Base, invert, runtimePlatforms)
};

// Named input layers: every name counts as active until switched off.
struct InputLayer {
  static inline engine::ClassWideValue<std::set<std::string>> ms_oInactiveInputLayerNames{std::set<std::string>{}};
  static void Activate(const std::string& a_rInputLayerName, bool a_bActive);
  static bool IsActive(const std::string& a_rInputLayerName);
};

}  // namespace UniInput

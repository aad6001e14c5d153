/*
 * Answers named button and axis queries by walking from the schemes in use, through the list
 * registered under the name, down to the single mappings that read the platform input. Repeats and
 * the down edge of an axis are worked out once per frame in the mappings' Update, and the queries
 * only read the result. Buttons combine by logical or and axis values by largest magnitude, both
 * within a list and across schemes. The name lookups are filled in Awake, so lists and schemes
 * have to be in place by then. The schemes switched on live in a class-wide set, which a manager
 * applies when it wakes.
 */
#include "toolkit/input_mapping/input_mapping.h"

#include <algorithm>
#include <cmath>

#include "game_flow/singleton.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace UniInput {
namespace {

// The value of largest magnitude; a later one wins only when strictly larger.
void KeepLargest(float& kept, float value) {
  if (std::abs(value) > std::abs(kept)) kept = value;
}

}  // namespace

// ---- mappings ------------------------------------------------------------------------------------

void InputButtonMapping::Update() {
  // Cleared before the early return, so a repeat lasts one frame even if `repeat` is switched off
  // right after it.
  triggerRepeat = false;
  if (!repeat) return;
  if (GetButton()) {
    repeatRemainingTime -= engine::Time::unscaledDeltaTime();
    // The countdown restarts from the full delay and drops any overshoot, so a frame gives at most
    // one repeat. With a delay of 0.01 s and frames of 0.006 s it runs 0.01, 0.004, -0.002 and
    // fires on the second frame.
    if (repeatRemainingTime <= 0) {
      triggerRepeat = true;
      repeatRemainingTime = repeatDelay;
    }
  } else {
    // Letting go restores the full delay, so the next press does not inherit a partly spent
    // countdown.
    repeatRemainingTime = repeatDelay;
  }
}

bool InputButtonMapping_Axis::BeatenByAConcurrentAxis(float value) const {
  for (const ConcurentialAxis& other : concurentialAxes) {
    // With a threshold of 0.1, a value of 0.5 against 0.7 gives -0.2 and loses, while 0.5 against
    // 0.55 gives -0.05 and stands. Signs are ignored, so -0.7 beats 0.5 as well.
    if (std::abs(value) - std::abs(engine::Input::GetAxis(other.name)) < -concurentialAxisTreshold) return true;
  }
  return false;
}

bool InputButtonMapping_Axis::GetButton() const {
  const float v = engine::Input::GetAxis(axisName);
  const bool beyond = axisDirection == EAxisDirection::Positive ? v > deadZone : v < -deadZone;
  return beyond && !BeatenByAConcurrentAxis(v);
}

float InputButtonMapping_Axis::GetAxisValue() const {
  const float v = engine::Input::GetAxis(axisName);
  return BeatenByAConcurrentAxis(v) ? 0.0f : v;
}

void InputButtonMapping_Axis::Update() {
  InputButtonMapping::Update();
  // The edge compares this frame with the state stored by the previous Update, so buttonWasPressed
  // is overwritten last. Losing to a concurrent axis counts as letting go, and winning again gives
  // a new down.
  const bool pressed = GetButton();
  buttonDown = pressed && !buttonWasPressed;
  buttonWasPressed = pressed;
}

// ---- lists and schemes ---------------------------------------------------------------------------

bool InputButtonMappingList::GetButtonDown() const {
  return std::any_of(inputButtonMappings.begin(), inputButtonMappings.end(),
                     [](const auto& m) { return m && m->GetButtonDown(); });
}

bool InputButtonMappingList::GetButton() const {
  return std::any_of(inputButtonMappings.begin(), inputButtonMappings.end(),
                     [](const auto& m) { return m && m->GetButton(); });
}

float InputButtonMappingList::GetAxisValue() const {
  float value = 0;
  for (const auto& m : inputButtonMappings) {
    if (m) KeepLargest(value, m->GetAxisValue());
  }
  return value;
}

void InputMappingScheme::Awake() {
  inputButtonMappingListsByName.clear();
  for (const auto& list : inputButtonMappingLists) {
    if (!list) continue;
    const std::string& name = list->gameObject()->name;
    // emplace leaves an existing entry alone, so of two lists with the same name the first one
    // answers and the second is only logged.
    if (!inputButtonMappingListsByName.emplace(name, list).second) {
      engine::Debug::LogError("InputMappingScheme : Awake : two inputs named \"" + name + "\" in " + gameObject()->name);
    }
  }
}

const InputButtonMappingList* InputMappingScheme::Find(const std::string& name) const {
  auto it = inputButtonMappingListsByName.find(name);
  return it == inputButtonMappingListsByName.end() ? nullptr : it->second.get();
}

bool InputMappingScheme::GetButtonDown(const std::string& name) const {
  const auto* list = Find(name);
  return list && list->GetButtonDown();
}
bool InputMappingScheme::GetButton(const std::string& name) const {
  const auto* list = Find(name);
  return list && list->GetButton();
}
float InputMappingScheme::GetAxisValue(const std::string& name) const {
  const auto* list = Find(name);
  return list ? list->GetAxisValue() : 0.0f;
}

// ---- the manager ---------------------------------------------------------------------------------

void InputManager::Awake() {
  // A manager that does not get the singleton slot stops here, with no schemes indexed or in use.
  if (!UniSingleton::Claim(ms_oInstance, this)) return;
  inputMappingSchemesByName.clear();
  for (const auto& scheme : inputMappingSchemes) {
    if (!scheme) continue;
    const std::string& name = scheme->gameObject()->name;
    if (!inputMappingSchemesByName.emplace(name, scheme).second) {
      engine::Debug::LogError("InputManager : Awake : two schemes named \"" + name + "\"");
    }
  }
  // Runs after the index is filled, because AddToActiveScheme looks each name up there.
  SetActiveSchemes(ms_oActiveInputMappingSchemeNames);
}

void InputManager::OnDestroy() { UniSingleton::Release(ms_oInstance, this); }

void InputManager::SetActiveSchemes(const std::set<std::string>& names) {
  const std::set<std::string> copy = names;  // the argument may be the class-wide set itself
  currentInputMappingSchemes.clear();
  // The set iterates in sorted order, so schemes applied here are in name order; those switched on
  // later follow at the end. The order decides which of two equally large axis values is kept.
  for (const std::string& name : copy) AddToActiveScheme(name);
}

void InputManager::AddToActiveScheme(const std::string& name) {
  auto it = inputMappingSchemesByName.find(name);
  // A name this manager does not hold is skipped without a message; it stays in the class-wide set
  // for a later manager that may hold it.
  if (it == inputMappingSchemesByName.end() || !it->second) return;
  auto& current = currentInputMappingSchemes;
  if (std::find(current.begin(), current.end(), it->second) == current.end()) current.push_back(it->second);
}

void InputManager::RemoveFromActiveScheme(const std::string& name) {
  auto it = inputMappingSchemesByName.find(name);
  if (it == inputMappingSchemesByName.end()) return;
  std::erase(currentInputMappingSchemes, it->second);
}

void InputManager::ActivateScheme(const std::string& a_oSchemeName, bool a_bActivate) {
  auto& names = ms_oActiveInputMappingSchemeNames.get();
  InputManager* manager = ms_oInstance.Alive() ? ms_oInstance.get() : nullptr;
  if (a_bActivate) {
    // The name is recorded with or without a manager. Only a real change of the set reaches the
    // manager, so switching on a scheme that is already on does nothing.
    if (names.insert(a_oSchemeName).second && manager) manager->AddToActiveScheme(a_oSchemeName);
  } else {
    if (names.erase(a_oSchemeName) > 0 && manager) manager->RemoveFromActiveScheme(a_oSchemeName);
  }
}

bool InputManager::GetButtonDown(const std::string& a_oButtonName) {
  InputManager* manager = Instance();
  if (!manager) return false;
  return std::any_of(manager->currentInputMappingSchemes.begin(), manager->currentInputMappingSchemes.end(),
                     [&](const auto& s) { return s && s->GetButtonDown(a_oButtonName); });
}

bool InputManager::GetButton(const std::string& a_oButtonName) {
  InputManager* manager = Instance();
  if (!manager) return false;
  return std::any_of(manager->currentInputMappingSchemes.begin(), manager->currentInputMappingSchemes.end(),
                     [&](const auto& s) { return s && s->GetButton(a_oButtonName); });
}

float InputManager::GetAxisValue(const std::string& axisName) {
  InputManager* manager = Instance();
  float value = 0;
  if (!manager) return value;
  for (const auto& s : manager->currentInputMappingSchemes) {
    if (s) KeepLargest(value, s->GetAxisValue(axisName));
  }
  return value;
}

// ---- selectors and layers ------------------------------------------------------------------------

void InputMappingSchemeSelector_Base::Awake() {
  // A selector can only switch a scheme on; when ShouldSelect is false, the scheme keeps whatever
  // state it has.
  if (ShouldSelect()) InputManager::ActivateScheme(gameObject()->name, true);
}

bool InputMappingSchemeSelector_ByRuntimePlatform::ShouldSelect() const {
  const bool listed = std::find(runtimePlatforms.begin(), runtimePlatforms.end(), engine::Application::platform()) !=
                      runtimePlatforms.end();
  // With an empty list nothing is listed, so the scheme is selected exactly when `invert` is set.
  return listed != invert;
}

void InputLayer::Activate(const std::string& a_rInputLayerName, bool a_bActive) {
  if (a_bActive) {
    // The set holds the names switched off, so activating a layer means erasing it, and a name
    // never seen counts as active.
    ms_oInactiveInputLayerNames.get().erase(a_rInputLayerName);
  } else {
    ms_oInactiveInputLayerNames.get().insert(a_rInputLayerName);
  }
}

bool InputLayer::IsActive(const std::string& a_rInputLayerName) {
  return !ms_oInactiveInputLayerNames.get().contains(a_rInputLayerName);
}

}  // namespace UniInput

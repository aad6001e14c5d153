/*
 * Turns platform and scripted events into one input snapshot per frame. HandleEvent translates SDL
 * events into InputEvents and queues them in pending_; BeginFrame ages the last frame's state,
 * adds the script events now due, and drains the queue through Apply and its per-device methods.
 * Those answer Applied, Ignored or Deferred, and a Deferred event stays at the front of the queue
 * and ends the drain, which keeps the order intact. snapshot_.touches, fingers_ and
 * frameStartPositions_ share one index, so code that adds or removes a touch must keep all three
 * in step.
 */
#include "platform/input/input_system.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/input/input_system_sdl.h"
#include "platform/scene/resources.h"

namespace engine {
namespace {

// HandleEvent turns SDLK_AC_BACK into kKeyBack and passes Escape through unchanged; the two arrive
// as one key only while this equality holds.
static_assert(kKeyBack == SDLK_ESCAPE);

// The mouse's own finger, while the mouse is the finger.
constexpr int64_t kMouseSurface = kScriptTouchSurface + 1;

// Kept in construction order, so the last entry is the newest. As a function-local static it is
// ready on first use, even for a system built during static initialization.
std::vector<InputSystem*>& LiveSystems() {
  static std::vector<InputSystem*> systems;
  return systems;
}

bool Ending(InputEvent::EType type) {
  return type == InputEvent::EType::Release || type == InputEvent::EType::Cancel;
}

// SDL numbers buttons left 1, middle 2, right 3; the game's order is left, right, middle.
int MouseButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// Keeps the list ascending and free of duplicates, which the binary searches here and in ApplyKey
// depend on. Adding 5 to {3, 8} finds the place of 8 and gives {3, 5, 8}.
void InsertSorted(std::vector<KeyCode>& keys, KeyCode key) {
  auto it = std::lower_bound(keys.begin(), keys.end(), key);
  if (it == keys.end() || *it != key) keys.insert(it, key);
}
bool ContainsSorted(const std::vector<KeyCode>& keys, KeyCode key) {
  return std::binary_search(keys.begin(), keys.end(), key);
}

}  // namespace

InputSystem::InputSystem() { LiveSystems().push_back(this); }

// Erases by value instead of popping the last entry, so systems may be destroyed in any order;
// destroying the newest makes the one before it current again.
InputSystem::~InputSystem() {
  auto& live = LiveSystems();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

InputSystem* InputSystem::Current() { return LiveSystems().empty() ? nullptr : LiveSystems().back(); }

// Works one way: true switches the mouse finger off, but false does not switch it back on. A mouse
// touch already down still follows the pointer and ends with its button, because ApplyMouse tests
// mouseIsFinger_ only on a press.
void InputSystem::SetTouchScreen(bool value) {
  touchScreen_ = value;
  if (value) mouseIsFinger_ = false;
}

bool InputSystem::LoadAxes(std::string_view json, std::string_view origin) { return axes_.Load(json, origin); }

bool InputSystem::LoadAxesFile(std::string_view dataPath) {
  auto text = Resources::LoadText(dataPath);  // logs when it cannot
  return text && axes_.Load(*text, dataPath);
}

// Rewinds to the first event. Events of an earlier script that already moved into pending_ stay
// queued.
void InputSystem::PlayScript(InputScript script) {
  script_ = std::move(script);
  scriptNext_ = 0;
}

void InputSystem::Inject(const InputEvent& event) { pending_.push_back({event}); }

// Positions are converted with the screen size at the moment the event arrives, so a later resize
// does not alter what is already queued.
void InputSystemSdl::HandleEvent(InputSystem& s, const SDL_Event& e) {
  const float height = static_cast<float>(Screen::height());
  // SDL counts window points from the top left; positions are rendering pixels from the bottom left.
  const Vector2 toRendering(static_cast<float>(Screen::width()) / static_cast<float>(Screen::nativeWidth()),
                            height / static_cast<float>(Screen::nativeHeight()));
  // With 2 pixels per point, a 1080 x 1920 window and 810 x 1440 rendering, point (10, 20) is
  // native pixel (20, 1880), and times 0.75 it becomes (15, 1410).
  auto mousePoint = [&](int x, int y) {
    const Vector2 native(static_cast<float>(x) * s.pixelsPerPoint_,
                         static_cast<float>(Screen::nativeHeight()) - static_cast<float>(y) * s.pixelsPerPoint_);
    return native * toRendering;
  };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      s.Inject({InputEvent::EType::Move, InputEvent::EDevice::Mouse, 0, 0, mousePoint(e.motion.x, e.motion.y)});
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      int button = MouseButtonIndex(e.button.button);
      if (button < 0) return;
      auto type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::EType::Press : InputEvent::EType::Release;
      s.Inject({type, InputEvent::EDevice::Mouse, button, 0, mousePoint(e.button.x, e.button.y)});
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Must come before the check below: a touch made from the mouse is no proof of a touch
      // screen.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
      // The switch acts at once, not in queue order, so a left press still waiting in pending_
      // will no longer start a touch.
      if (!s.touchScreen_) {
        Debug::Log("InputSystem : HandleEvent : a touch screen is present, the mouse is no longer the finger");
        s.SetTouchScreen(true);
      }
      auto type = e.type == SDL_FINGERDOWN   ? InputEvent::EType::Press
                  : e.type == SDL_FINGERUP ? InputEvent::EType::Release
                                           : InputEvent::EType::Move;
      Vector2 point(e.tfinger.x * static_cast<float>(Screen::width()), (1.0f - e.tfinger.y) * height);
      s.Inject({type, InputEvent::EDevice::Finger, e.tfinger.fingerId, e.tfinger.touchId, point});
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Once a focus loss has released a key that is physically still down, its repeats would
      // otherwise count as new presses.
      if (e.key.repeat) return;
      KeyCode key = e.key.keysym.sym == SDLK_AC_BACK ? kKeyBack : e.key.keysym.sym;
      auto type = e.type == SDL_KEYDOWN ? InputEvent::EType::Press : InputEvent::EType::Release;
      s.Inject({type, InputEvent::EDevice::Key, key, 0, {}});
      return;
    }
    // -32768 / 32767 falls just below -1, hence the lower bound; 32767 gives exactly 1. Each axis
    // travels as its own event, with id 0 for x and 1 for y and the value in position.x. Negating
    // y makes up positive.
    case SDL_CONTROLLERAXISMOTION: {
      // SDL's stick reads -32768..32767 with y pointing down.
      const float value = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        s.Inject({InputEvent::EType::Move, InputEvent::EDevice::Gamepad, 0, 0, {value, 0}});
      } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        s.Inject({InputEvent::EType::Move, InputEvent::EDevice::Gamepad, 1, 0, {-value, 0}});
      }
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      // An unplugged stick cannot report its return to the centre, so without this its last tilt
      // would persist.
      for (int axis : {0, 1}) s.Inject({InputEvent::EType::Move, InputEvent::EDevice::Gamepad, axis, 0, {0, 0}});
      return;
    case SDL_WINDOWEVENT:
      // The loss is queued like an event, so input that arrived before it is applied first and
      // input after it survives.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) s.pending_.push_back({{}, true});
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      s.pending_.push_back({{}, true});
      return;
    default:
      return;
  }
}

// Without a world the time reads 0, so only script events due at or before 0 are fed in.
void InputSystem::BeginFrame() {
  World* world = World::Current();
  frameTime_ = world ? world->clock().unscaledTime : 0.0;
  const float deltaTime = world ? world->clock().unscaledDeltaTime : 0.0f;

  // Touches that ended last frame are gone now; the others start this frame stationary.
  for (size_t i = snapshot_.touches.size(); i-- > 0;) {
    // Walking backwards, an erase shifts only entries already visited. fingers_ loses the same
    // index; frameStartPositions_ is rebuilt below.
    TouchPhase phase = snapshot_.touches[i].phase;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
      snapshot_.touches.erase(snapshot_.touches.begin() + static_cast<long>(i));
      fingers_.erase(fingers_.begin() + static_cast<long>(i));
    }
  }
  // Deltas are measured from these positions, not from the previous event, so several moves within
  // a frame add up.
  frameStartPositions_.clear();
  for (Touch& touch : snapshot_.touches) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = Vector2(0, 0);
    frameStartPositions_.push_back(touch.position);
  }
  // Only the one-frame flags are cleared; held buttons, held keys and the stick carry over.
  // Deferral reads these same flags, so clearing them is what lets a waiting release through this
  // frame.
  snapshot_.mouseDown = snapshot_.mouseUp = 0;
  snapshot_.keysDown.clear();
  snapshot_.keysUp.clear();
  // Both values are taken before the drain, because applying a mouse event changes them.
  const Vector2 mouseStart = snapshot_.mousePosition;
  const bool mouseKnown = mouseKnown_;

  // Events are taken in list order up to the first one not yet due, so a long frame catches up on
  // several. They queue behind platform events that are already waiting.
  while (scriptNext_ < script_.events.size() && script_.events[scriptNext_].time <= frameTime_) {
    Inject(script_.events[scriptNext_++].event);
  }
  // The event is popped only after it has been handled, so a deferred one is tried again next
  // frame with everything behind it still in order.
  while (!pending_.empty()) {
    const Pending& next = pending_.front();
    EApply result = next.cancelAll ? CancelEverything() : Apply(next.event);
    if (result == EApply::Deferred) break;
    pending_.pop_front();
  }

  // Until the pointer's place is known, its first report is not a movement.
  snapshot_.mouseDelta = mouseKnown ? snapshot_.mousePosition - mouseStart : Vector2(0, 0);
  axes_.Update(snapshot_, deltaTime);
}

InputSystem::EApply InputSystem::CancelEverything() {
  // Whatever went down this frame shows down first; the loss of focus waits for the next frame.
  bool began = std::any_of(snapshot_.touches.begin(), snapshot_.touches.end(),
                           [](const Touch& t) { return t.phase == TouchPhase::Began; });
  // With nothing newly pressed, none of the Apply calls below can come back Deferred, which is why
  // their results are not checked.
  if (began || snapshot_.mouseDown || !snapshot_.keysDown.empty()) return EApply::Deferred;
  // Iterates over a copy, since each release erases its key from keysHeld.
  for (KeyCode key : std::vector<KeyCode>(snapshot_.keysHeld)) {
    Apply({InputEvent::EType::Release, InputEvent::EDevice::Key, key, 0, {}});
  }
  snapshot_.leftStick = {0, 0};
  for (int button = 0; button < 32; ++button) {
    if (snapshot_.mouseHeld & (1u << button)) {
      Apply({InputEvent::EType::Cancel, InputEvent::EDevice::Mouse, button, 0, snapshot_.mousePosition});
    }
  }
  // The mouse's touch was already cancelled along with button 0 above, so it is skipped here.
  // Cancelling only unbinds an entry and removes nothing, so the indices stay valid throughout the
  // loop.
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i].bound && fingers_[i].surface != kMouseSurface) {
      Apply({InputEvent::EType::Cancel, InputEvent::EDevice::Finger, fingers_[i].id, fingers_[i].surface,
             snapshot_.touches[i].position});
    }
  }
  return EApply::Applied;
}

InputSystem::EApply InputSystem::Apply(const InputEvent& event) {
  EApply result = EApply::Ignored;
  InputEvent recorded = event;
  switch (event.device) {
    case InputEvent::EDevice::Mouse: result = ApplyMouse(event); break;
    case InputEvent::EDevice::Key: result = ApplyKey(event); break;
    case InputEvent::EDevice::Gamepad:
      if (event.id == 0 || event.id == 1) {
        snapshot_.leftStick[static_cast<int>(event.id)] = std::clamp(event.position.x, -1.0f, 1.0f);
      }
      // A stick moves every frame; recordings keep to touches, the mouse and keys.
      return EApply::Applied;
    case InputEvent::EDevice::Finger: {
      int index = -1;
      result = ApplyFinger(event, event.surface, event.id, index);
      // Recordings name fingers by their small ids: replaying them hands out the same ids again.
      if (index >= 0) {
        recorded.surface = kScriptTouchSurface;
        // An ended touch stays in the snapshot until the next frame, so its id can still be read
        // here for a release.
        recorded.id = snapshot_.touches[static_cast<size_t>(index)].fingerId;
      }
      break;
    }
  }
  // A deferred event is recorded once, with the time of the frame in which it takes effect. The
  // releases that CancelEverything makes pass through here too.
  if (result == EApply::Applied && recorder_) recorder_->Record(frameTime_, recorded);
  return result;
}

InputSystem::EApply InputSystem::ApplyMouse(const InputEvent& event) {
  // Ids outside 0..31 get no bit, so their presses and releases are ignored and the shift stays in
  // range.
  const uint32_t bit = event.id >= 0 && event.id < 32 ? 1u << event.id : 0u;
  int index = -1;
  switch (event.type) {
    case InputEvent::EType::Move:
      snapshot_.mousePosition = event.position;
      mouseKnown_ = true;
      // Without a mouse touch this finds no finger and does nothing. The result is dropped because
      // the pointer itself has moved either way.
      ApplyFinger(event, kMouseSurface, 0, index);
      return EApply::Applied;
    case InputEvent::EType::Press:
      if (!bit || (snapshot_.mouseHeld & bit)) return EApply::Ignored;
      snapshot_.mouseHeld |= bit;
      snapshot_.mouseDown |= bit;
      snapshot_.mousePosition = event.position;
      mouseKnown_ = true;
      if (event.id == 0 && mouseIsFinger_) ApplyFinger(event, kMouseSurface, 0, index);
      return EApply::Applied;
    case InputEvent::EType::Release:
    case InputEvent::EType::Cancel:
      if (!bit || !(snapshot_.mouseHeld & bit)) return EApply::Ignored;
      // Checked before anything changes, so the retry next frame finds the button still held. The
      // mouse's touch began with the same press, so the wait covers it as well.
      if (snapshot_.mouseDown & bit) return EApply::Deferred;
      snapshot_.mouseHeld &= ~bit;
      snapshot_.mouseUp |= bit;
      snapshot_.mousePosition = event.position;
      if (event.id == 0) ApplyFinger(event, kMouseSurface, 0, index);
      return EApply::Applied;
  }
  return EApply::Ignored;
}

// Entries already lifted are skipped: a platform id reused while its old touch still shows Ended
// gets a new touch of its own.
int InputSystem::FindFinger(int64_t surface, int64_t id) const {
  for (size_t i = 0; i < fingers_.size(); ++i) {
    if (fingers_[i].bound && fingers_[i].surface == surface && fingers_[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

InputSystem::EApply InputSystem::ApplyFinger(const InputEvent& event, int64_t surface, int64_t id, int& index) {
  index = FindFinger(surface, id);
  if (event.type == InputEvent::EType::Press) {
    if (index >= 0) return EApply::Ignored;
    // Touches showing Ended or Canceled still count, so a place frees up only in the next frame.
    if (snapshot_.touches.size() >= kMaxTouches) {
      if (!touchLimitLogged_) {
        Debug::LogWarning("InputSystem : ApplyFinger : more than " + std::to_string(kMaxTouches) +
                          " fingers down; the others are ignored until they lift");
      }
      touchLimitLogged_ = true;
      return EApply::Ignored;
    }
    touchLimitLogged_ = false;
    int small = 0;
    // With ids 0 and 2 taken, this stops at 1. Ids of ending touches count as taken, and the limit
    // above keeps the result below kMaxTouches.
    while (std::any_of(snapshot_.touches.begin(), snapshot_.touches.end(),
                       [&](const Touch& t) { return t.fingerId == small; })) {
      ++small;
    }
    snapshot_.touches.push_back(Touch{small, event.position, Vector2(0, 0), TouchPhase::Began});
    fingers_.push_back(Finger{surface, id, true});
    frameStartPositions_.push_back(event.position);
    index = static_cast<int>(snapshot_.touches.size()) - 1;
    return EApply::Applied;
  }
  if (index < 0) return EApply::Ignored;
  const size_t i = static_cast<size_t>(index);
  Touch& touch = snapshot_.touches[i];
  // Returning before the position is written keeps the press position visible in the Began frame.
  if (Ending(event.type) && touch.phase == TouchPhase::Began) return EApply::Deferred;
  touch.position = event.position;
  touch.deltaPosition = event.position - frameStartPositions_[i];
  if (event.type == InputEvent::EType::Move) {
    // A touch that began this frame stays Began however far it moves. An older one that returns to
    // its starting point within the frame goes back to Stationary.
    if (touch.phase != TouchPhase::Began) {
      touch.phase = touch.deltaPosition == Vector2(0, 0) ? TouchPhase::Stationary : TouchPhase::Moved;
    }
  } else {
    touch.phase = event.type == InputEvent::EType::Release ? TouchPhase::Ended : TouchPhase::Canceled;
    // The entry itself stays for one frame so the ending can be seen; BeginFrame then removes it.
    fingers_[i].bound = false;
  }
  return EApply::Applied;
}

// A key held from an earlier frame may be released and pressed again within one frame, and then
// shows in both keysUp and keysDown. The reverse order is deferred.
InputSystem::EApply InputSystem::ApplyKey(const InputEvent& event) {
  const KeyCode key = static_cast<KeyCode>(event.id);
  switch (event.type) {
    case InputEvent::EType::Press:
      if (ContainsSorted(snapshot_.keysHeld, key)) return EApply::Ignored;
      InsertSorted(snapshot_.keysHeld, key);
      InsertSorted(snapshot_.keysDown, key);
      return EApply::Applied;
    case InputEvent::EType::Release:
    case InputEvent::EType::Cancel:
      if (!ContainsSorted(snapshot_.keysHeld, key)) return EApply::Ignored;
      if (ContainsSorted(snapshot_.keysDown, key)) return EApply::Deferred;
      // The check above proved the key is in the list, so lower_bound lands exactly on it.
      snapshot_.keysHeld.erase(std::lower_bound(snapshot_.keysHeld.begin(), snapshot_.keysHeld.end(), key));
      InsertSorted(snapshot_.keysUp, key);
      return EApply::Applied;
    case InputEvent::EType::Move:
      return EApply::Ignored;
  }
  return EApply::Ignored;
}

}  // namespace engine

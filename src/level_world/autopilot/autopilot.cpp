/*
 * Plays the game by injecting finger events: taps on the cover and end screens, drags during a
 * level. Update runs the cycle: it lifts a pending tap, handles the screens outside play, and
 * otherwise picks a new target line at intervals. For that, Look collects what lies ahead, nearest
 * first, and Judge predicts the ball's value along a candidate line. Steer then drags towards the
 * chosen line in every frame of play. Tap, Steer and Release share finger_ and fingerDown_, so a
 * press is later released at the finger's latest position.
 */
#include "level_world/autopilot/autopilot.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <unordered_set>

#include "game_flow/game.h"
#include "game_flow/menu_button.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/text_label.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "snowball/ball/snow_ball.h"
#include "snowball/doors/door.h"
#include "snowball/ball/snow_ball_shape.h"

namespace Avalanche2 {

namespace {

// One fixed id makes the press, the moves and the release belong to the same touch.
constexpr int64_t kFingerId = 9;

// Judge counts in 64 bits while the door operation takes an int; clamping keeps a huge value from
// wrapping to a negative one.
long long Saturate(long long v) { return std::clamp<long long>(v, INT_MIN, INT_MAX); }

// The label a player reads on a thing: on its own object or below it, else on its parent's.
const engine::TextLabel* LabelOf(const engine::GameObject* go) {
  if (auto* label = go->GetComponentInChildren<engine::TextLabel>()) return label;
  const engine::Transform* parent = go->transform()->parent();
  return parent ? parent->gameObject()->GetComponentInChildren<engine::TextLabel>() : nullptr;
}

// The game's buttons a player can press now: shown, interactable and catching the pointer.
std::vector<const engine::RectTransform*> TappableButtons(const engine::World& world) {
  std::vector<const engine::RectTransform*> found;
  for (engine::GameObject* root : world.RootObjects()) {
    for (GameFramework::MenuButton* menu : root->GetComponentsInChildren<GameFramework::MenuButton>()) {
      const engine::ui::Button* button = menu->Button();
      if (!menu->isActiveAndEnabled() || !button || !button->isActiveAndEnabled() || !button->IsInteractable()) continue;
      // The pointer lands on a graphic, not on the button itself, so a button without a raycast
      // target cannot be pressed.
      const engine::ui::Graphic* graphic =
          button->targetGraphic ? button->targetGraphic.get() : button->GetComponent<engine::ui::Graphic>();
      const auto* rect = button->GetComponent<engine::RectTransform>();
      if (!graphic || !graphic->raycastTarget || !rect || !engine::CanvasGroup::GroupsAllowRaycasts(button->gameObject())) continue;
      found.push_back(rect);
    }
  }
  return found;
}

// Where to tap on the level-completed screen: `middle` (where the reward's offer and claim sit)
// when a button is there; otherwise the button nearest to it (the refusal of a reward whose ad
// cannot be watched), or `middle` while none is shown yet.
engine::Vector2 RewardTapPoint(const engine::World& world, engine::Vector2 middle) {
  const auto buttons = TappableButtons(world);
  const engine::RectTransform* nearest = nullptr;
  float best = 1e30f;
  for (const engine::RectTransform* rect : buttons) {
    if (engine::RectTransformUtility::RectangleContainsScreenPoint(*rect, middle)) return middle;
    const engine::Vector2 at = engine::RectTransformUtility::PivotScreenPoint(*rect);
    // Squared distances order the same way as distances, so no root is needed.
    const float d = (at.x - middle.x) * (at.x - middle.x) + (at.y - middle.y) * (at.y - middle.y);
    if (d < best) {
      best = d;
      nearest = rect;
    }
  }
  return nearest ? engine::RectTransformUtility::PivotScreenPoint(*nearest) : middle;
}

float PixelsPerCentimeter() {
  // A reported dpi of 0 or less would stop or reverse the drag, so an estimate from the screen
  // height replaces it. At 254 dpi the result is 100 pixels per centimetre.
  float dpi = engine::Screen::dpi();
  if (dpi <= 0) dpi = engine::Screen::PhoneDpiForHeight(engine::Screen::height());
  return dpi / 2.54f;
}

}  // namespace

// Skips leading spaces, takes an optional operator, then up to ten digits, and ignores the rest.
// "x12" gives 'x' and 12, a bare "12" gives '=' and 12, and "+ 5" fails because a digit must
// follow the operator directly. On failure `number` is untouched, but `operation` has already been
// written.
bool Autopilot::ReadLabel(const std::string& text, char& operation, int& number) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  operation = '=';
  if (i < text.size() && (text[i] == '+' || text[i] == '-' || text[i] == 'x' || text[i] == '/' || text[i] == '*')) {
    operation = text[i] == '*' ? 'x' : text[i];
    ++i;
  } else if (text.compare(i, 2, "\xc3\x97") == 0) {  // a multiplication sign
    operation = 'x';
    // The sign takes two bytes in UTF-8.
    i += 2;
  }
  long long n = 0;
  size_t digits = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && digits < 10; ++i, ++digits) n = n * 10 + (text[i] - '0');
  if (digits == 0) return false;
  // Ten digits can reach 9,999,999,999, which fits the 64-bit sum but not an int.
  number = static_cast<int>(std::min<long long>(n, INT_MAX));
  return true;
}

// Predicts the value of a ball that keeps to line x, or 0 once it would be lost. `seen` must be
// sorted by distance because the order of the steps changes the result: from 5, +10 then x2 gives
// 30, while x2 then +10 gives 20.
long long Autopilot::Judge(const std::vector<Sighting>& seen, float x, float radius, long long value) {
  for (const Sighting& s : seen) {
    const bool touches = x + radius > s.xMin && x - radius < s.xMax;
    // The range is half-open, so a centre on the border of two neighbouring hole strips falls in
    // one of them. A hole counts by the ball's centre, the other kinds by its full width.
    const bool centreIn = x >= s.xMin && x < s.xMax;
    switch (s.kind) {
      case Sighting::EKind::Snow:
        if (touches) value += s.number;
        break;
      case Sighting::EKind::Heap:
        if (!touches) break;
        // A heap no larger than the ball is added, a larger one costs a tenth: 100 meeting 40
        // becomes 140, while 30 meeting 40 becomes 27. Integer division means a value below 10
        // loses nothing.
        value = value >= s.number ? value + s.number : value - value / 10;
        break;
      case Sighting::EKind::Wall:
        if (!touches) break;
        value -= s.number;
        // A wall equal to the value also ends the line, since nothing would be left.
        if (value < 1) return 0;
        break;
      case Sighting::EKind::Hole:
        if (centreIn) return 0;
        break;
      case Sighting::EKind::Gate:
        // A ball wider than the gap between two gates touches both, and both count.
        if (!touches) break;
        // What the door will do, worked out as the door works it out (a divisor of 0 gives 0).
        value = Dashline2::OperationUtility::ComputeOperation(
            static_cast<int>(Saturate(value)), s.number,
            s.operation == 'x' || s.operation == '/' ? Dashline2::OperationType::Multiplication
                                                     : Dashline2::OperationType::Addition,
            s.operation == '-' || s.operation == '/');
        if (value < 1) return 0;
        break;
    }
  }
  return value;
}

std::vector<Autopilot::Sighting> Autopilot::Look(const engine::Vector3& ball, float radius) const {
  using engine::Physics;
  std::vector<Sighting> seen;
  const float from = ball.z + radius * 0.5f;
  // OverlapBox takes half sizes, so this centre makes the box span `from` to `from` + lookAhead
  // along z.
  const engine::Vector3 centre(0, ball.y + 1, from + lookAhead / 2);
  const int mask = engine::LayerMask::GetMask({"Absorbable", "SnowItem", "Obstacle", "Door"});
  std::unordered_set<const void*> counted;
  for (engine::Collider* c : Physics::OverlapBox(centre, {6.5f, 4, lookAhead / 2}, engine::Quaternion(1, 0, 0, 0), mask,
                                                 engine::QueryTriggerInteraction::Collide)) {
    const engine::GameObject* go = c->gameObject();
    const std::string layer = engine::LayerMask::LayerToName(go->layer);
    const engine::TextLabel* label = LabelOf(go);
    // Several colliders can share one label, for instance through their parent. Keying on the
    // label counts such a group once, by the first collider returned; unlabelled things are keyed
    // by their own object.
    const void* key = label ? static_cast<const void*>(label) : static_cast<const void*>(go);
    if (!counted.insert(key).second) continue;
    const engine::Bounds b = c->bounds();
    Sighting s;
    s.z = b.min().z;
    s.xMin = b.min().x;
    s.xMax = b.max().x;
    char op = '=';
    int n = 0;
    const bool readable = label && ReadLabel(label->text, op, n);
    if (layer == "Door") {
      // A door without a readable operator is left out, so Judge sees nothing there.
      if (!readable || op == '=') continue;
      s.kind = Sighting::EKind::Gate;
      s.operation = op;
      s.number = n;
    } else if (layer == "Obstacle") {
      s.kind = Sighting::EKind::Wall;
      s.number = readable ? n : INT_MAX / 2;  // an unreadable wall is not worth the risk
    } else if (readable) {
      // What remains is on the Absorbable or SnowItem layer: a number makes it a heap, anything
      // else counts as snow worth 1.
      s.kind = Sighting::EKind::Heap;
      s.number = n;
    } else {
      s.kind = Sighting::EKind::Snow;
      s.number = 1;
    }
    seen.push_back(s);
  }
  // Holes: where a look down finds no floor ahead.
  const int ground = engine::LayerMask::GetMask({"Ground"});
  for (float z = from + 2; z < from + lookAhead; z += 2) {
    // Seven columns 1.5 apart, each standing for a strip 0.75 to either side, cover x from -5.25
    // to 5.25 without gaps.
    for (float x = -4.5f; x <= 4.5f; x += 1.5f) {
      // The ray starts 4 above the ball and runs 12 down, so ground up to 8 below the ball still
      // counts as floor.
      if (!Physics::Raycast({x, ball.y + 4, z}, {0, -1, 0}, 12, ground)) {
        seen.push_back({Sighting::EKind::Hole, z, x - 0.75f, x + 0.75f, '+', 0});
      }
    }
  }
  // Holes were appended after the colliders; Judge needs them all merged by distance.
  std::sort(seen.begin(), seen.end(), [](const Sighting& a, const Sighting& b) { return a.z < b.z; });
  return seen;
}

void Autopilot::Update() {
  if (!autoplay && !enabledForRun_) return;
  GameFramework::Game* game = GameFramework::Game::Instance();
  // The release comes one update after the press, giving the input a frame with the finger down.
  // It precedes the game check, so the finger is lifted even when no game exists.
  if (tapPending_) {
    Release();
    tapPending_ = false;
    return;
  }
  if (!game) return;
  waited_ += engine::Time::deltaTime();
  if (!game->IsGamePlay()) {
    // A steering finger may still be down when play ends; lift it before a tap presses with the
    // same id.
    if (fingerDown_) Release();
    const bool ended = game->IsGameOver() || game->IsLevelCompleted();
    if (waited_ >= tapDelay && (game->IsCover() || (ended && game->CanRestart()))) {
      Tap(game->IsLevelCompleted());
      waited_ = 0;
    }
    return;
  }
  // Keeps the delay at zero during play, so tapDelay is counted from the moment play stops.
  waited_ = 0;
  SnowBall* ball = snowBallManager ? snowBallManager->mainSnowBall.get() : nullptr;
  if (!ball || ball->IsDead()) return;
  const engine::Vector3 at = ball->transform()->position();
  sinceDecision_ += engine::Time::deltaTime();
  if (sinceDecision_ >= decisionInterval) {
    sinceDecision_ = 0;
    const float radius = ball->shape ? ball->shape->radius : 0.5f;
    // A ball whose label cannot be read is judged as the smallest living value.
    long long value = 1;
    char op;
    int n;
    if (auto* label = ball->gameObject()->GetComponentInChildren<engine::TextLabel>(); label && ReadLabel(label->text, op, n)) {
      value = n;
    }
    const auto seen = Look(at, radius);
    // Judge never returns less than 0 here, so starting at -1 lets the first line win even when
    // all lines are lost.
    long long best = -1;
    for (float x = -4.5f; x <= 4.51f; x += 0.5f) {
      const long long v = Judge(seen, x, radius, value);
      // Keep to the current line unless another is better: less weaving, fewer surprises.
      if (v > best || (v == best && std::abs(x - at.x) < std::abs(targetX_ - at.x))) {
        best = v;
        targetX_ = x;
      }
    }
  }
  Steer(at.x, targetX_);
}

void Autopilot::Steer(float ballX, float targetX) {
  engine::InputSystem* input = engine::InputSystem::Current();
  if (!input) return;
  const float width = static_cast<float>(engine::Screen::width());
  const float height = static_cast<float>(engine::Screen::height());
  if (!fingerDown_) {
    finger_ = {width / 2, height * 0.3f};
    input->Inject({engine::InputEvent::EType::Press, engine::InputEvent::EDevice::Finger, kFingerId,
                   engine::kScriptTouchSurface, finger_});
    fingerDown_ = true;
    // Dragging starts on the next call, from the point just pressed.
    return;
  }
  // The stick moves the ball a unit per centimetre of drag: drag by what is left to go, a little
  // at a time, as a thumb does.
  const float step = std::clamp(targetX - ballX, -0.6f, 0.6f) * PixelsPerCentimeter();
  // At 100 pixels per centimetre, a target 2 units away is clamped to 0.6 and moves the finger 60
  // pixels in this frame.
  finger_.x += step;
  // On a screen 1000 pixels wide the thumb works between 80 and 920.
  if (finger_.x < width * 0.08f || finger_.x > width * 0.92f) {
    Release();  // out of room: lift the thumb, put it down again in the middle next frame
    return;
  }
  input->Inject({engine::InputEvent::EType::Move, engine::InputEvent::EDevice::Finger, kFingerId,
                 engine::kScriptTouchSurface, finger_});
}

void Autopilot::Tap(bool levelCompleted) {
  engine::InputSystem* input = engine::InputSystem::Current();
  if (!input) return;
  finger_ = {engine::Screen::width() / 2.0f, engine::Screen::height() * 0.45f};
  if (levelCompleted) finger_ = RewardTapPoint(*world(), finger_);
  input->Inject({engine::InputEvent::EType::Press, engine::InputEvent::EDevice::Finger, kFingerId,
                 engine::kScriptTouchSurface, finger_});
  fingerDown_ = true;
  // Has the next Update lift the finger before it does anything else.
  tapPending_ = true;
}

void Autopilot::Release() {
  engine::InputSystem* input = engine::InputSystem::Current();
  // Without a finger down no event is sent, so a spare call is harmless.
  if (input && fingerDown_) {
    input->Inject({engine::InputEvent::EType::Release, engine::InputEvent::EDevice::Finger, kFingerId,
                   engine::kScriptTouchSurface, finger_});
  }
  fingerDown_ = false;
}

void RegisterAutopilotComponents() { engine::ComponentRegistry::Instance().Add<Autopilot>(); }

}  // namespace Avalanche2

/*
 * Keeps a column of gift objects in step with the runner's value. Start copies the value into both
 * currentValue and targetValue; after that OnValueChange moves them and Update eases currentValue
 * towards targetValue while the game is in play. UpdateGiftStack turns currentValue into visible
 * gifts after each change. On a loss, copies are thrown before the stack is redrawn, since only
 * gifts still showing may be thrown.
 */
#include "level_world/runner/runner_gifts.h"

#include <algorithm>
#include <cmath>

#include "game_flow/game.h"
#include "level_world/runner/runner.h"
#include "level_world/runner/runner_body.h"
#include "level_world/terrain/gift.h"
#include "platform/core/event_log.h"
#include "platform/core/game_object.h"
#include "platform/core/mathf.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/scene/resources.h"

namespace Dashline2 {

void Runner_ValueFeature_Gifts::ActivateGiftStack(int n) {
  for (size_t i = 0; i < gifts.size(); ++i) {
    // The index is cast to int so that a negative n hides the whole stack; compared as unsigned,
    // it would show all of it. Null entries are skipped but keep their place.
    if (gifts[i]) gifts[i]->gameObject()->SetActive(static_cast<int>(i) < n);
  }
}

void Runner_ValueFeature_Gifts::UpdateGiftStack() { ActivateGiftStack(engine::Mathf::RoundToInt(currentValue)); }

std::vector<int> Runner_ValueFeature_Gifts::ThrownIndices(int newValue, int changeAmount, int giftCount) {
  std::vector<int> indices;
  // Besides having nothing to throw, an empty list must leave here because the clamp below needs
  // an upper bound of at least 0.
  if (changeAmount >= 0 || giftCount <= 0) return indices;
  // newValue - changeAmount is the old value, so the last lost index is one below it. For 6 after
  // -4 that is 6 + 4 - 1 = 9. The sum is made in 64 bits because it can pass the int range.
  const long long last = std::min<long long>(static_cast<long long>(newValue) - changeAmount - 1, giftCount - 1);
  for (long long i = std::clamp(newValue, 0, giftCount - 1); i <= last; ++i) indices.push_back(static_cast<int>(i));
  return indices;
}

void Runner_ValueFeature_Gifts::Start() {
  if (!Value()) return;
  targetValue = currentValue = static_cast<float>(Value()->Value());
  UpdateGiftStack();
}

void Runner_ValueFeature_Gifts::OnValueChange(int changeAmount) {
  if (changeAmount == 0 || !Value()) return;
  const int value = Value()->Value();
  if (changeAmount < 0) {
    for (int i : ThrownIndices(value, changeAmount, static_cast<int>(gifts.size()))) {
      // A gift the filling stack does not show yet is not on the runner's back: nothing to throw.
      if (gifts[i] && gifts[i]->gameObject()->activeSelf()) {
        Throw(*gifts[i]);
        engine::EventLog::Record("giftThrown", {{"index", i}, {"value", value}});
      }
    }
    // Both are set to the new value, so a loss shows at once and Update has nothing left to ease.
    targetValue = currentValue = static_cast<float>(value);
  } else {
    targetValue = static_cast<float>(value);
    // From 6 to 10 this gives 7. The target is a whole number above currentValue, so the step
    // can't pass it.
    if (currentValue < targetValue) currentValue = std::floor(currentValue) + 1;
  }
  UpdateGiftStack();
}

void Runner_ValueFeature_Gifts::Throw(const Gift& gift) {
  const RunnerManager* m = RunnerManager::Instance();
  const engine::Transform* t = gift.transform();
  // The original stays in the stack, to be hidden now and shown again after a later gain; the copy
  // is what flies off.
  engine::GameObject* copy =
      engine::Instantiate(gift.gameObject(), t->position(), t->rotation(), m ? m->thrownGiftRoot.get() : nullptr);
  Gift* thrown = copy ? copy->GetComponent<Gift>() : nullptr;
  if (!thrown || !thrown->throwing) return;
  const engine::Vector3 runnerVelocity = runner && runner->body ? runner->body->Velocity() : engine::Vector3(0);
  thrown->throwing->Throw(runnerVelocity * (m ? m->transmitRunnerVelocity : 1.0f));
}

void Runner_ValueFeature_Gifts::Update() {
  const GameFramework::Game* game = GameFramework::Game::Instance();
  if (!game || !game->IsGamePlay() || currentValue == targetValue) return;
  const RunnerManager* m = RunnerManager::Instance();
  currentValue = engine::Mathf::SmoothDamp(currentValue, targetValue, currentVelocity,
                                           m ? m->fillGiftStackSmoothTime : 0.5f, engine::Mathf::Infinity,
                                           engine::Time::deltaTime());
  // Smoothing only creeps towards the target, so the last 0.01 is closed by hand. The equality
  // test above then stops the work, and the next fill starts from rest.
  if (std::abs(currentValue - targetValue) < reachTargetDistance) {
    currentValue = targetValue;
    currentVelocity = 0;
  }
  UpdateGiftStack();
}

}  // namespace Dashline2

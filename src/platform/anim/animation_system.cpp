#include "platform/anim/animation_system.h"

#include <algorithm>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/anim/enabled_animators.h"
#include "platform/core/component_registry.h"

namespace engine {
namespace anim_detail {
namespace {

// Walking by index over raw pointers is safe here because nothing is ever freed without leaving
// the list first (OnDisable, or the destructor), and removals during a walk leave a hole instead
// of moving the entries.
struct Tracked {
  std::vector<Animator*> live;     // by instance id; null = left during a walk
  std::vector<Animator*> joining;  // enabled during a walk
  int walking = 0;
  bool holes = false;
};

Tracked& List() {
  static Tracked tracked;
  return tracked;
}

bool Before(const Animator* a, const Animator* b) { return a->GetInstanceID() < b->GetInstanceID(); }

void Insert(std::vector<Animator*>& live, Animator* a) {
  live.insert(std::upper_bound(live.begin(), live.end(), a, Before), a);
}

}  // namespace

void TrackAnimator(Animator* animator) {
  Tracked& t = List();
  if (t.walking > 0) {
    t.joining.push_back(animator);
  } else {
    Insert(t.live, animator);
  }
}

void UntrackAnimator(Animator* animator) {
  Tracked& t = List();
  std::erase(t.joining, animator);
  if (t.walking > 0) {
    for (Animator*& a : t.live) {
      if (a == animator) {
        a = nullptr;
        t.holes = true;
      }
    }
  } else {
    std::erase(t.live, animator);
  }
}

void StepAnimators(World& world, float gameDeltaTime) {
  Tracked& t = List();
  ++t.walking;
  const float unscaled = world.clock().unscaledDeltaTime;
  for (size_t i = 0; i < t.live.size(); ++i) {
    Animator* a = t.live[i];
    if (!a || a->world() != &world || !a->isActiveAndEnabled()) continue;
    a->Update(a->updateMode == EAnimatorUpdateMode::UnscaledTime ? unscaled : gameDeltaTime);
  }
  if (--t.walking > 0) return;
  if (t.holes) {
    std::erase(t.live, nullptr);
    t.holes = false;
  }
  for (Animator* a : t.joining) Insert(t.live, a);
  t.joining.clear();
}

}  // namespace anim_detail

void AnimationSystem::Animate(float deltaTime) {
  World* world = world_ ? world_ : World::Current();
  if (world) anim_detail::StepAnimators(*world, deltaTime);
}

void RegisterAnimComponents() { ComponentRegistry::Instance().Add<Animator>(); }

}  // namespace engine

// The animators the animation step advances (internal to the animator): every enabled animator,
// kept in creation order, so every run steps them in the same order.
#pragma once

namespace engine {
class Animator;
class World;
}

namespace engine::anim_detail {

void TrackAnimator(Animator* animator);
void UntrackAnimator(Animator* animator);
// Updates every tracked animator of `world`, each by its own clock's frame time. Animators
// enabled during the walk wait for the next one; animators disabled or destroyed during it are
// skipped.
void StepAnimators(World& world, float gameDeltaTime);

}  // namespace engine::anim_detail

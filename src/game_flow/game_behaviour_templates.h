// The two starting points for a new game-aware component: copy one, rename it, fill in the hooks.
//
// GameBehaviourTemplate is a plain behaviour. GameBehaviourSingletonTemplate is the form of a
// one-per-scene manager derived from GameBehaviour (such a manager cannot also derive from
// UniSingleton::Singleton): it claims the class-wide instance when it wakes and gives it back
// when it is destroyed. Only the holder gives it back, so a duplicate that destroys itself can
// never clear the live manager.
#pragma once

#include "game_flow/game_behaviour.h"
#include "game_flow/singleton.h"
#include "platform/core/object.h"

namespace GameFramework {

class GameBehaviourTemplate final : public GameBehaviour {
  SNOWROLL_COMPONENT("GameBehaviourTemplate")
};

class GameBehaviourSingletonTemplate final : public GameBehaviour {
  SNOWROLL_COMPONENT("GameBehaviourSingletonTemplate")

 public:
  static inline engine::Ref<GameBehaviourSingletonTemplate> instance;
  static GameBehaviourSingletonTemplate* Instance() { return instance.get(); }

  // A second instance logs "A singleton can only be instantiated once!" and destroys its object.
  void OnAwake() override { UniSingleton::Claim(instance, this); }
  void OnAwakeEnd() override { UniSingleton::Release(instance, this); }
};

}  // namespace GameFramework

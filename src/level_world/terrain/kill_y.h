// The kill height: KillY marks the level below which things count as fallen off the strip;
// KillYManager names the scene's one.
#pragma once

#include "game_flow/singleton.h"
#include "platform/core/component.h"
#include "platform/core/mathf.h"

namespace Dashline2 {

class KillY final : public engine::Component {
  SNOWROLL_COMPONENT("KillY")

 public:
  // True at or below this object's world y.
  bool MustKill(const engine::Vector3& position) const;
};

class KillYManager final : public UniSingleton::Singleton<KillYManager> {
  SNOWROLL_COMPONENT("KillYManager")

 public:
  engine::Ref<KillY> killY;
  SNOWROLL_FIELDS(engine::Component, killY)

  // Whether the scene's kill height says the position has fallen; false without a manager or a
  // kill object.
  static bool SceneMustKill(const engine::Vector3& position);
};

}  // namespace Dashline2

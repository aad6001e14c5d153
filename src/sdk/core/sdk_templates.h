// Copying the SDK's templates (data paths under "sdk/") into its tree.
#pragma once

#include <string_view>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/scene/resources.h"

namespace Brisk {

// A copy of the template as the last child of `parent`, keeping the template's local pose (an
// interface element keeps its anchors); null, logged by the loader, when the template is missing.
inline engine::GameObject* InstantiateChild(std::string_view templatePath, engine::Transform* parent) {
  engine::GameObject* go = engine::Instantiate(templatePath);
  if (go && parent) go->transform()->SetParent(parent, false);
  return go;
}

}  // namespace Brisk

// What the interface asks the renderer to draw each frame: triangles in window pixels (origin at
// the bottom left), back to front, each command with its own texture and optional clip rectangle.
// The interface module fills it; the renderer draws it over the 3D scene.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/mathf.h"

namespace engine {

// An RGBA8 picture in memory, rows bottom to top. Textures, glyph runs and screenshots use it.
// `version` changes whenever the pixels change, so the renderer knows to upload again.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint64_t version = 0;
};

struct UiVertex {
  Vector2 position;  // window pixels
  Vector2 uv;
  Color color;
};

struct UiDrawCommand {
  std::shared_ptr<const Image> texture;  // null: plain colour
  std::vector<UiVertex> triangles;       // three vertices per triangle
  bool clip = false;
  Vector2 clipMin{0, 0}, clipMax{0, 0};  // window pixels
};

struct UiDrawList {
  std::vector<UiDrawCommand> commands;
  void Clear() { commands.clear(); }
};

}  // namespace engine

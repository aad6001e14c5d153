// Sprites: a rectangle of a texture with a pivot and a pixels-per-unit scale. Sprite renderers
// and interface images both draw them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/mathf.h"
#include "platform/render/ui_draw_list.h"

namespace engine {

struct Sprite {
  std::string name;
  std::shared_ptr<const Image> texture;
  Vector4 rect{0, 0, 0, 0};  // texture pixels: x, y (from the bottom left), width, height
  Vector2 pivot{0.5f, 0.5f};  // fraction of the rectangle
  float pixelsPerUnit = 100;

  // The whole texture at `path` as a sprite, cached; a missing file gives the magenta placeholder
  // (logged once by Textures::Load).
  static std::shared_ptr<const Sprite> Load(std::string_view path);
  static std::shared_ptr<const Sprite> Create(std::shared_ptr<const Image> texture, Vector4 rect,
                                              Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);

  // Texture coordinates of the rectangle's corners (bottom left, top right).
  Vector2 uvMin() const;
  Vector2 uvMax() const;
};

}  // namespace engine

/*
 * Pairs a shared texture with a pixel rectangle and turns that rectangle into texture coordinates,
 * with Load building whole-texture sprites through Create and keeping one per path while
 * Textures::Load returns the same image.
 */
#include "platform/render/sprite.h"

#include <map>

#include "platform/render/texture.h"

namespace engine {

std::shared_ptr<const Sprite> Sprite::Load(std::string_view path) {
  static std::map<std::string, std::shared_ptr<const Sprite>, std::less<>> cache;
  auto texture = Textures::Load(path);
  // The texture cache decides: after Textures::ClearCache the same path gives a fresh sprite.
  if (auto it = cache.find(path); it != cache.end() && it->second->texture == texture) return it->second;
  // Create allocates a non-const Sprite, so casting const away to set the name is well defined.
  auto sprite = std::const_pointer_cast<Sprite>(
      Create(texture, Vector4(0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height))));
  sprite->name = std::string(path);
  // Replaces a stale entry, which emplace would leave in place.
  cache.insert_or_assign(std::string(path), sprite);
  return sprite;
}

std::shared_ptr<const Sprite> Sprite::Create(std::shared_ptr<const Image> texture, Vector4 rect, Vector2 pivot,
                                             float pixelsPerUnit) {
  auto sprite = std::make_shared<Sprite>();
  sprite->texture = std::move(texture);
  sprite->rect = rect;
  sprite->pivot = pivot;
  sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return sprite;
}

Vector2 Sprite::uvMin() const {
  if (!texture || texture->width <= 0 || texture->height <= 0) return Vector2(0);
  return Vector2(rect.x / texture->width, rect.y / texture->height);
}

Vector2 Sprite::uvMax() const {
  if (!texture || texture->width <= 0 || texture->height <= 0) return Vector2(1);
  // With rect x 32 and width 32 in a texture 128 wide, u runs from 0.25 to 0.5.
  return Vector2((rect.x + rect.z) / texture->width, (rect.y + rect.w) / texture->height);
}

}  // namespace engine

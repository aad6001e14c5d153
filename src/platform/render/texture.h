// Textures from the data folder (PNG or JPEG through stb_image) and PNG files back to disk.
// Pictures are engine::Image (ui_draw_list.h): RGBA8, rows bottom to top, as GL reads them.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/render/ui_draw_list.h"

namespace engine {

struct Textures {
  // A picture from the data folder, decoded once and cached by path. A missing or unreadable
  // file logs once and gives the magenta placeholder, so the fault shows on screen.
  static std::shared_ptr<const Image> Load(std::string_view path);
  // Magenta and black squares: what a missing picture looks like.
  static std::shared_ptr<const Image> Placeholder();
  // One white pixel: the texture of untextured materials.
  static std::shared_ptr<const Image> White();
  // Forgets the cache (tests, data reloads).
  static void ClearCache();
};

// Writes `image` as a PNG file; false with a log line when the file cannot be written.
bool SavePng(const Image& image, const std::string& path);
// The PNG file's bytes for `image`; empty for an empty image.
std::string EncodePng(const Image& image);

}  // namespace engine

/*
 * Decodes picture files into bottom-up RGBA8 images, shares them by path, and writes such images
 * back out as PNG. Load looks in the cache first, then resolves and decodes the file, and falls
 * back to the placeholder when either step fails. EncodePng and SavePng apply the same size check
 * and flip the rows back to top-down. The stb implementation macros put that library's function
 * bodies here, so no other source file of the program may define them.
 */
#include "platform/render/texture.h"

#include <cstring>
#include <filesystem>
#include <map>

#include "platform/core/log.h"
#include "platform/scene/resources.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace engine {
namespace {

// The transparent comparator std::less<> lets find take a string_view without building a string.
std::map<std::string, std::shared_ptr<const Image>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const Image>, std::less<>> cache;
  return cache;
}

std::shared_ptr<const Image> Decode(const std::string& file) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb return four channels whatever the file holds; the size and row
  // arithmetic below depends on it.
  stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!pixels) return nullptr;
  auto image = std::make_shared<Image>();
  image->width = w;
  image->height = h;
  image->rgba.resize(static_cast<size_t>(w) * h * 4);
  // Files store the top row first; GL and Image want the bottom row first.
  const size_t row = static_cast<size_t>(w) * 4;
  // With h = 3, row 0 of the image comes from row 2 of the file.
  for (int y = 0; y < h; ++y) {
    std::memcpy(image->rgba.data() + row * y, pixels + row * (h - 1 - y), row);
  }
  stbi_image_free(pixels);
  image->version = 1;
  return image;
}

}  // namespace

std::shared_ptr<const Image> Textures::Load(std::string_view path) {
  auto& cache = Cache();
  // Placeholders count as hits too, so a file that appears after a failed load is not picked up
  // until ClearCache.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::shared_ptr<const Image> image;
  auto file = Resources::Resolve(path);
  if (file && std::filesystem::exists(*file)) {
    image = Decode(*file);
    if (!image) {
      Debug::LogWarning("Textures : Load : cannot read " + std::string(path) + " (" + stbi_failure_reason() + ")");
    }
  } else {
    Debug::LogWarning("Textures : Load : missing " + std::string(path));
  }
  if (!image) image = Placeholder();  // cached under the path, so the fault is logged once
  cache.emplace(std::string(path), image);
  return image;
}

std::shared_ptr<const Image> Textures::Placeholder() {
  static const std::shared_ptr<const Image> placeholder = [] {
    auto image = std::make_shared<Image>();
    image->width = image->height = 8;
    image->rgba.resize(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        uint8_t* p = &image->rgba[(y * 8 + x) * 4];
        // Squares are 4 pixels wide: (3, 0) sums to 0 and is magenta, (4, 0) sums to 1 and is
        // black, (4, 4) sums to 2 and is magenta again.
        bool magenta = ((x / 4) + (y / 4)) % 2 == 0;
        p[0] = magenta ? 255 : 0;
        p[1] = 0;
        p[2] = magenta ? 255 : 0;
        p[3] = 255;
      }
    }
    image->version = 1;
    return image;
  }();
  return placeholder;
}

std::shared_ptr<const Image> Textures::White() {
  static const std::shared_ptr<const Image> white = [] {
    auto image = std::make_shared<Image>();
    image->width = image->height = 1;
    image->rgba = {255, 255, 255, 255};
    image->version = 1;
    return image;
  }();
  return white;
}

// Images still held elsewhere stay alive through their shared pointers, and the placeholder and
// white images are kept outside this cache.
void Textures::ClearCache() { Cache().clear(); }

std::string EncodePng(const Image& image) {
  const size_t expected = static_cast<size_t>(image.width) * image.height * 4;
  // stb trusts the dimensions it is given, so a buffer shorter than they imply would be read past
  // its end.
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) return {};
  std::string png;
  stbi_flip_vertically_on_write(1);
  // stb takes a plain function pointer, so the lambda captures nothing and receives the string
  // through the context argument.
  stbi_write_png_to_func([](void* out, void* data, int size) { static_cast<std::string*>(out)->append(static_cast<const char*>(data), static_cast<size_t>(size)); },
                         &png, image.width, image.height, 4, image.rgba.data(), image.width * 4);
  return png;
}

bool SavePng(const Image& image, const std::string& path) {
  const size_t expected = static_cast<size_t>(image.width) * image.height * 4;
  if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
    Debug::LogWarning("Textures : SavePng : empty image for " + path);
    return false;
  }
  // Image rows run bottom to top; PNG rows top to bottom.
  stbi_flip_vertically_on_write(1);
  // The last argument is the row stride in bytes; rows are packed without padding.
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
    Debug::LogWarning("Textures : SavePng : cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace engine

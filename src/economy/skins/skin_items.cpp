/*
 * Works out which value one element of a row receives from an item. GradientPosition and
 * SequencePosition turn the element's index and count into a place in the list, the entry helpers
 * turn that place into an entry, and the Get methods supply a default for empty lists and load
 * sprite paths. The platform items ignore index and count.
 */
#include "economy/skins/skin_items.h"

#include <algorithm>
#include <cmath>

namespace UniSkin {

namespace {

// An empty path means no sprite and never reaches Load.
SpritePtr LoadSprite(const std::string& path) { return path.empty() ? nullptr : engine::Sprite::Load(path); }

// Picks the entry nearest to position `f`, with halves going up: 1.4 gives entry 1 and 1.5 gives
// entry 2. The list must not be empty and `f` must not be negative, which the callers ensure.
template <class T>
const T* GradientEntry(const std::vector<T>& list, float f) {
  const int k = static_cast<int>(std::floor(f));
  const int last = static_cast<int>(list.size()) - 1;
  // At the last entry there is no k + 1 to round up to.
  if (k >= last) return &list[last];
  return f - static_cast<float>(k) < 0.5f ? &list[k] : &list[k + 1];
}

// Returns null for an empty list, so each caller can choose its own default.
template <class T>
const T* SequenceEntry(const std::vector<T>& list, ESequenceMode mode, int startLoopIndex, int endSize, int index,
                       int count) {
  if (list.empty()) return nullptr;
  return &list[SequencePosition(mode, startLoopIndex, endSize, index, count, static_cast<int>(list.size()))];
}

}  // namespace

bool SkinItemBase::AnswersTo(const std::string& name) const {
  return skinItemName == name || std::find(skinItemAliases.begin(), skinItemAliases.end(), name) != skinItemAliases.end();
}

float GradientPosition(EGradientType type, int maxIndex, int index, int count, int entryCount) {
  if (entryCount <= 1) return 0;
  const int maximum = std::max(0, type == EGradientType::FixedMax ? maxIndex : count - 1);
  // The zero test avoids a division by zero for a row of one, which takes the first entry. Index 3
  // in a row of 5 gives t = 0.75, and over 3 entries that is position 1.5.
  const float t = maximum == 0 ? 0.0f : std::clamp(static_cast<float>(index) / static_cast<float>(maximum), 0.0f, 1.0f);
  return t * static_cast<float>(entryCount - 1);
}

int SequencePosition(ESequenceMode mode, int startLoopIndex, int endSize, int index, int count, int entryCount) {
  if (entryCount <= 0) return 0;
  const int m = entryCount;
  const int head = std::max(0, startLoopIndex);
  const int tail = std::max(0, endSize);
  int p = 0;
  // An empty row has no position to work out and falls through to entry 0.
  if (count > 0) {
    p = std::clamp(index, 0, count - 1);
    if (p >= head) {
      // Take 10 elements, 5 entries, a head of 1 and a tail of 1: q is 8 and b is 3, so element 9
      // gets entry 3 + (9 - 8) = 4, the last. In a row too short for both, q stops at the head.
      const int q = std::max(count - 1 - tail, head);  // last looping position of the row
      const int b = m - 1 - tail;                      // last looping entry of the list
      if (p > q) {
        p = b + (p - q);  // the tail: the last elements take the last entries
      } else {
        switch (mode) {
          case ESequenceMode::Clamp:
            // With those numbers elements 1, 2 and 3 take entries 1, 2 and 3, and elements 4 to 8
            // stay on 3.
            p = head + std::clamp(p - head, 0, std::max(0, b - head));
            break;
          case ESequenceMode::Repeat: {
            // Here the period is 3, so elements 1 to 8 take 1, 2, 3, 1, 2, 3, 1, 2. When head and
            // tail use up the list, the period is not positive and the modulo must be skipped.
            const int period = m - tail - head;
            p = period > 0 ? head + (p - head) % period : head;
            break;
          }
          case ESequenceMode::PingPong: {
            const int len = b - head;
            if (len <= 0) {
              p = head;
            } else {
              // One trip there and back is 2 * len steps, so neither end is doubled: with len 2,
              // elements 1 to 8 take 1, 2, 3, 2, 1, 2, 3, 2.
              const int t = (p - head) % (2 * len);
              p = head + (len - std::abs(t - len));
            }
            break;
          }
        }
      }
    }
  }
  // A head or tail longer than the list (or a row shorter than both) must still name an entry.
  return std::clamp(p, 0, m - 1);
}

SpritePtr SkinItem_Sprite::GetSprite(int, int) { return LoadSprite(sprite); }

engine::Color SkinItem_ColorGradient::GetColor(int index, int count) {
  if (colors.empty()) return engine::Color::white();
  if (colors.size() == 1) return colors.front();
  const float f = GradientPosition(gradientType, maxIndex, index, count, static_cast<int>(colors.size()));
  const int k = static_cast<int>(std::floor(f));
  // The bound on k protects colors[k + 1]; the last position, or a gradient with blending off,
  // takes the nearest entry instead.
  if (k < static_cast<int>(colors.size()) - 1 && interpolateColor) {
    return engine::Lerp(colors[k], colors[k + 1], f - static_cast<float>(k));
  }
  return *GradientEntry(colors, f);
}

float SkinItem_FloatGradient::GetFloat(int index, int count) {
  if (values.empty()) return 1;
  if (values.size() == 1) return values.front();
  const float f = GradientPosition(gradientType, maxIndex, index, count, static_cast<int>(values.size()));
  const int k = static_cast<int>(std::floor(f));
  // Numbers are blended without a switch: values 1 and 3 at position 0.25 give 1.5.
  if (k < static_cast<int>(values.size()) - 1) return values[k] + (values[k + 1] - values[k]) * (f - static_cast<float>(k));
  return values.back();
}

SpritePtr SkinItem_SpriteGradient::GetSprite(int index, int count) {
  if (sprites.empty()) return nullptr;
  const float f = GradientPosition(gradientType, maxIndex, index, count, static_cast<int>(sprites.size()));
  // Paths cannot be blended, so the nearest one is loaded.
  return LoadSprite(*GradientEntry(sprites, f));
}

engine::Color SkinItem_ColorSequence::GetColor(int index, int count) {
  const auto* c = SequenceEntry(colors, sequenceMode, startLoopIndex, endSize, index, count);
  return c ? *c : engine::Color::white();
}

float SkinItem_FloatSequence::GetFloat(int index, int count) {
  const auto* v = SequenceEntry(values, sequenceMode, startLoopIndex, endSize, index, count);
  return v ? *v : 1.0f;
}

SpritePtr SkinItem_SpriteSequence::GetSprite(int index, int count) {
  const auto* s = SequenceEntry(sprites, sequenceMode, startLoopIndex, endSize, index, count);
  return s ? LoadSprite(*s) : nullptr;
}

const std::string& RunningPlatform() {
  // Static, so the returned reference stays valid after the call.
  static const std::string platform = "LinuxPlayer";
  return platform;
}

SpritePtr SkinItem_Sprite_ByPlatform::GetSprite(int, int) {
  if (!chosen_) {
    // A separate flag, because an empty path is also a finished choice. The first entry that lists
    // the platform wins, and later edits to `sprites` or `defaultSprite` no longer count.
    chosen_ = true;
    sprite = defaultSprite;
    for (const SpriteByPlatform& entry : sprites) {
      if (std::find(entry.platforms.begin(), entry.platforms.end(), RunningPlatform()) != entry.platforms.end()) {
        sprite = entry.sprite;
        break;
      }
    }
  }
  return LoadSprite(sprite);
}

// Does not ask RunningPlatform, so the answer does not depend on where the game runs.
SpritePtr SkinItem_Sprite_ByPlatform_Preprocessor::GetSprite(int, int) { return LoadSprite(sprite_android); }

}  // namespace UniSkin

// Skin items: the named, typed values a skin carries (a colour, a number, a sprite, a model...).
//
// Each kind answers through one operation that takes the asking applicator's element `index`
// and element `count`, so one item can give a row of elements different values (gradients and
// sequences); plain items ignore both. An item answers under its `skinItemName` and under each of
// its `skinItemAliases`, for its own class and for every base class above SkinItemBase, so a
// request for a colour finds a plain colour, a gradient or a sequence alike.
//
// The two rules that spread a list over a row of elements are free functions, so they can be
// read and tested on their own:
//   GradientPosition   where element i of n falls on a list of m entries (a fraction f in [0, m-1])
//   SequencePosition   which entry element i of n takes: a fixed head, a looping middle, a fixed tail
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/mathf.h"
#include "platform/render/sprite.h"

namespace UniSkin {

using SpritePtr = std::shared_ptr<const engine::Sprite>;

class SkinItemBase : public engine::Component {
 public:
  std::string skinItemName;
  std::vector<std::string> skinItemAliases;

  // True when the item answers to `name` (its own name or an alias).
  bool AnswersTo(const std::string& name) const;

  SNOWROLL_FIELDS(engine::Component, skinItemName, skinItemAliases)
};

// ---- the kinds' abstract bases -----------------------------------------------------------------

class SkinItem_BoolBase : public SkinItemBase {
 public:
  virtual bool GetBool(int index, int count) = 0;
};
class SkinItem_IntBase : public SkinItemBase {
 public:
  virtual int GetInt(int index, int count) = 0;
};
class SkinItem_FloatBase : public SkinItemBase {
 public:
  virtual float GetFloat(int index, int count) = 0;
};
class SkinItem_StringBase : public SkinItemBase {
 public:
  virtual std::string GetString(int index, int count) = 0;
};
class SkinItem_ColorBase : public SkinItemBase {
 public:
  virtual engine::Color GetColor(int index, int count) = 0;
};
// Sprites are named by their data path ("textures/star.png") in scene files.
class SkinItem_SpriteBase : public SkinItemBase {
 public:
  virtual SpritePtr GetSprite(int index, int count) = 0;
};

// ---- the rules for lists -------------------------------------------------------------------------

enum class EGradientType { ScaledWithCount = 0, FixedMax = 1 };
SNOWROLL_ENUM(EGradientType, ScaledWithCount, FixedMax)

enum class ESequenceMode { Clamp = 0, Repeat = 1, PingPong = 2 };
SNOWROLL_ENUM(ESequenceMode, Clamp, Repeat, PingPong)

// f = t × (m − 1), t = clamp01(i / maximum) with maximum = maxIndex (FixedMax) or n − 1
// (ScaledWithCount), both at least 0; t is 0 when the maximum is 0. 0 when m ≤ 1.
float GradientPosition(EGradientType type, int maxIndex, int index, int count, int entryCount);
// The entry of element `index` among `count` over `entryCount` entries with a head of
// `startLoopIndex` and a tail of `endSize`; always within [0, entryCount − 1] (0 without entries).
int SequencePosition(ESequenceMode mode, int startLoopIndex, int endSize, int index, int count, int entryCount);

// ---- plain items ---------------------------------------------------------------------------------

class SkinItem_Bool final : public SkinItem_BoolBase {
  SNOWROLL_COMPONENT("SkinItem_Bool")
 public:
  bool value = false;
  bool GetBool(int, int) override { return value; }
  SNOWROLL_FIELDS(SkinItemBase, value)
};

class SkinItem_Int final : public SkinItem_IntBase {
  SNOWROLL_COMPONENT("SkinItem_Int")
 public:
  int value = 0;
  int GetInt(int, int) override { return value; }
  SNOWROLL_FIELDS(SkinItemBase, value)
};

class SkinItem_Float final : public SkinItem_FloatBase {
  SNOWROLL_COMPONENT("SkinItem_Float")
 public:
  float value = 0;
  float GetFloat(int, int) override { return value; }
  SNOWROLL_FIELDS(SkinItemBase, value)
};

class SkinItem_String final : public SkinItem_StringBase {
  SNOWROLL_COMPONENT("SkinItem_String")
 public:
  std::string value;
  std::string GetString(int, int) override { return value; }
  SNOWROLL_FIELDS(SkinItemBase, value)
};

class SkinItem_Color final : public SkinItem_ColorBase {
  SNOWROLL_COMPONENT("SkinItem_Color")
 public:
  engine::Color color = engine::Color::white();
  engine::Color GetColor(int, int) override { return color; }
  void SetColor(const engine::Color& value) { color = value; }
  SNOWROLL_FIELDS(SkinItemBase, color)
};

class SkinItem_Sprite final : public SkinItem_SpriteBase {
  SNOWROLL_COMPONENT("SkinItem_Sprite")
 public:
  std::string sprite;  // data path; empty: no sprite
  SpritePtr GetSprite(int, int) override;
  SNOWROLL_FIELDS(SkinItemBase, sprite)
};

// ---- gradients and sequences ---------------------------------------------------------------------

class SkinItem_ColorGradient final : public SkinItem_ColorBase {
  SNOWROLL_COMPONENT("SkinItem_ColorGradient")
 public:
  EGradientType gradientType = EGradientType::ScaledWithCount;
  bool interpolateColor = true;
  std::vector<engine::Color> colors{engine::Color::white()};
  int maxIndex = 20;
  engine::Color GetColor(int index, int count) override;
  SNOWROLL_FIELDS(SkinItemBase, gradientType, interpolateColor, colors, maxIndex)
};

class SkinItem_FloatGradient final : public SkinItem_FloatBase {
  SNOWROLL_COMPONENT("SkinItem_FloatGradient")
 public:
  EGradientType gradientType = EGradientType::ScaledWithCount;
  std::vector<float> values{1.0f};
  int maxIndex = 20;
  float GetFloat(int index, int count) override;
  SNOWROLL_FIELDS(SkinItemBase, gradientType, values, maxIndex)
};

class SkinItem_SpriteGradient final : public SkinItem_SpriteBase {
  SNOWROLL_COMPONENT("SkinItem_SpriteGradient")
 public:
  EGradientType gradientType = EGradientType::ScaledWithCount;
  std::vector<std::string> sprites;
  int maxIndex = 20;
  SpritePtr GetSprite(int index, int count) override;
  SNOWROLL_FIELDS(SkinItemBase, gradientType, sprites, maxIndex)
};

class SkinItem_ColorSequence final : public SkinItem_ColorBase {
  SNOWROLL_COMPONENT("SkinItem_ColorSequence")
 public:
  ESequenceMode sequenceMode = ESequenceMode::Clamp;
  int startLoopIndex = 0;
  int endSize = 0;
  std::vector<engine::Color> colors{engine::Color::white()};
  engine::Color GetColor(int index, int count) override;
  SNOWROLL_FIELDS(SkinItemBase, sequenceMode, startLoopIndex, endSize, colors)
};

class SkinItem_FloatSequence final : public SkinItem_FloatBase {
  SNOWROLL_COMPONENT("SkinItem_FloatSequence")
 public:
  ESequenceMode sequenceMode = ESequenceMode::Clamp;
  int startLoopIndex = 0;
  int endSize = 0;
  std::vector<float> values{1.0f};
  float GetFloat(int index, int count) override;
  SNOWROLL_FIELDS(SkinItemBase, sequenceMode, startLoopIndex, endSize, values)
};

class SkinItem_SpriteSequence final : public SkinItem_SpriteBase {
  SNOWROLL_COMPONENT("SkinItem_SpriteSequence")
 public:
  ESequenceMode sequenceMode = ESequenceMode::Clamp;
  int startLoopIndex = 0;
  int endSize = 0;
  std::vector<std::string> sprites;
  SpritePtr GetSprite(int index, int count) override;
  SNOWROLL_FIELDS(SkinItemBase, sequenceMode, startLoopIndex, endSize, sprites)
};

// ---- by platform ---------------------------------------------------------------------------------

// The platform the game runs on, as the run-time platform identifiers name it ("Android" on a
// phone, "LinuxPlayer" on this desktop build).
const std::string& RunningPlatform();

struct SpriteByPlatform {
  std::string sprite;
  std::vector<std::string> platforms;
  SNOWROLL_RECORD_FIELDS(sprite, platforms)
};

class SkinItem_Sprite_ByPlatform final : public SkinItem_SpriteBase {
  SNOWROLL_COMPONENT("SkinItem_Sprite_ByPlatform")
 public:
  std::string defaultSprite;
  std::vector<SpriteByPlatform> sprites;
  // The choice, made on first use and kept.
  std::string sprite;
  SpritePtr GetSprite(int index, int count) override;
  SNOWROLL_FIELDS(SkinItemBase, defaultSprite, sprites, sprite)

 private:
  bool chosen_ = false;
};

// The build's platform entry: this game ships as the Android build, so it answers `_android`.
class SkinItem_Sprite_ByPlatform_Preprocessor final : public SkinItem_SpriteBase {
  SNOWROLL_COMPONENT("SkinItem_Sprite_ByPlatform_Preprocessor")
 public:
  std::string sprite_default;
  std::string sprite_ios;
  std::string sprite_android;
  SpritePtr GetSprite(int index, int count) override;
  SNOWROLL_FIELDS(SkinItemBase, sprite_default, sprite_ios, sprite_android)
};

class SkinItem_Color_ByPlatform_Preprocessor final : public SkinItem_ColorBase {
  SNOWROLL_COMPONENT("SkinItem_Color_ByPlatform_Preprocessor")
 public:
  engine::Color color_default = engine::Color::white();
  engine::Color color_ios = engine::Color::white();
  engine::Color color_android = engine::Color::white();
  engine::Color GetColor(int, int) override { return color_android; }
  SNOWROLL_FIELDS(SkinItemBase, color_default, color_ios, color_android)
};

// ---- character models ----------------------------------------------------------------------------

// A character model template (a file under data/ whose root carries a CharacterModel).
class SkinItem_CharacterModels final : public SkinItemBase {
  SNOWROLL_COMPONENT("SkinItem_CharacterModels")
 public:
  std::string model;
  const std::string& GetModel() const { return model; }
  SNOWROLL_FIELDS(SkinItemBase, model)
};

}  // namespace UniSkin

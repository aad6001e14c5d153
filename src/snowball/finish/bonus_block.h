// The bonus row after the finish line: blocks labelled with multipliers (x1.0, x1.1, ... x2.9) in
// a colour gradient from cyan to red, lighting up one after another as the melting ball rolls
// over them, and the perfect wall on the last one. Nothing reads the multipliers: they are shown.
//
// A block is a root with four parts (index, value, colour, activation), each raising its event on
// a change; the features turn one part into another (index -> value and colour) or into what is
// seen (label, renderer colours). A feature reacts once when enabled, then on each event.
#pragma once

#include <string>

#include "game_flow/singleton.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/mathf.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/render/material.h"
#include "platform/render/renderer_component.h"
#include "platform/render/text_label.h"

namespace Avalanche2 {

class BonusBlockManager final : public UniSingleton::Singleton<BonusBlockManager> {
  SNOWROLL_COMPONENT("BonusBlockManager")

 public:
  int bonusBlockCount = 20;
  float valueStart = 1;
  float valueStepByIndex = 0.1f;
  engine::Color colorStart{0, 1, 1, 1};
  engine::Color colorEnd{1, 0, 0, 1};
  SNOWROLL_FIELDS(engine::Component, bonusBlockCount, valueStart, valueStepByIndex, colorStart, colorEnd)

  // 1 for a row of one block, else clamp01(index / (count - 1)).
  float GetIndexPercent(int index) const;
};

class BonusBlock_Index final : public engine::Component {
  SNOWROLL_COMPONENT("BonusBlock_Index")

 public:
  engine::Event<> onIndexChange;
  int index = 0;
  SNOWROLL_FIELDS(engine::Component, index)
  int Index() const { return index; }
  void SetIndex(int value);
};

class BonusBlock_Value final : public engine::Component {
  SNOWROLL_COMPONENT("BonusBlock_Value")

 public:
  engine::Event<> onValueChange;
  float value = 1;
  SNOWROLL_FIELDS(engine::Component, value)
  float Value() const { return value; }
  void SetValue(float v);
};

class BonusBlock_Color final : public engine::Component {
  SNOWROLL_COMPONENT("BonusBlock_Color")

 public:
  engine::Event<> onColorChange;
  engine::Color color = engine::Color::white();
  SNOWROLL_FIELDS(engine::Component, color)
  const engine::Color& Color() const { return color; }
  void SetColor(const engine::Color& c);  // an event only beyond 0.00001 in RGBA distance
};

class BonusBlock_Activation final : public engine::Component {
  SNOWROLL_COMPONENT("BonusBlock_Activation")

 public:
  engine::Event<> onActivationChange;
  bool active = false;
  SNOWROLL_FIELDS(engine::Component, active)
  bool Active() const { return active; }
  void SetActive(bool value);
};

class BonusBlock final : public engine::Component {
  SNOWROLL_COMPONENT("BonusBlock")

 public:
  engine::Ref<BonusBlock_Index> index;
  engine::Ref<BonusBlock_Value> value;
  engine::Ref<BonusBlock_Color> color;
  engine::Ref<BonusBlock_Activation> activation;
  SNOWROLL_FIELDS(engine::Component, index, value, color, activation)

  // Lights the block once ("bonusBlockReached" with its index); blocks never go dark again.
  void Activate();
};

class BonusBlock_IndexFeature_Base : public engine::Component {
 public:
  engine::Ref<BonusBlock> bonusBlock;
  bool listeningToIndexChange = false;
  SNOWROLL_FIELDS(engine::Component, bonusBlock, listeningToIndexChange)
  virtual void OnIndexChange() = 0;
  void OnEnable() override;
  void OnDisable() override { listeningToIndexChange = false; }
};

class BonusBlock_ValueFeature_Base : public engine::Component {
 public:
  engine::Ref<BonusBlock> bonusBlock;
  bool listeningToValueChange = false;
  SNOWROLL_FIELDS(engine::Component, bonusBlock, listeningToValueChange)
  virtual void OnValueChange() = 0;
  void OnEnable() override;
  void OnDisable() override { listeningToValueChange = false; }
};

class BonusBlock_ColorFeature_Base : public engine::Component {
 public:
  engine::Ref<BonusBlock> bonusBlock;
  bool listeningToColorChange = false;
  SNOWROLL_FIELDS(engine::Component, bonusBlock, listeningToColorChange)
  virtual void OnColorChange() = 0;
  void OnEnable() override;
  void OnDisable() override { listeningToColorChange = false; }
};

class BonusBlock_ActivationFeature_Base : public engine::Component {
 public:
  engine::Ref<BonusBlock> bonusBlock;
  bool listeningToActivationChange = false;
  SNOWROLL_FIELDS(engine::Component, bonusBlock, listeningToActivationChange)
  virtual void OnActivationChange() = 0;
  void OnEnable() override;
  void OnDisable() override { listeningToActivationChange = false; }
};

// Value = valueStart + valueStepByIndex x index.
class BonusBlock_IndexFeature_Value final : public BonusBlock_IndexFeature_Base {
  SNOWROLL_COMPONENT("BonusBlock_IndexFeature_Value")

 public:
  static float ComputeValue(int index);
  void OnIndexChange() override;
};

// Colour = colorStart to colorEnd by the index's share of the row, interpolated in hue,
// saturation, brightness and alpha (hue as a plain number, not the short way round).
class BonusBlock_IndexFeature_Color final : public BonusBlock_IndexFeature_Base {
  SNOWROLL_COMPONENT("BonusBlock_IndexFeature_Color")

 public:
  static engine::Color ComputeColor(int index);
  void OnIndexChange() override;
};

// text = "x" and the value with one decimal ("x1.5").
class BonusBlock_ValueFeature_Text final : public BonusBlock_ValueFeature_Base {
  SNOWROLL_COMPONENT("BonusBlock_ValueFeature_Text")

 public:
  engine::Ref<engine::TextLabel> text;
  SNOWROLL_FIELDS(BonusBlock_ValueFeature_Base, text)
  void OnValueChange() override;
};

// The renderer's colour property (through its property block) = the block's colour.
class BonusBlock_ColorFeature_MeshRenderer final : public BonusBlock_ColorFeature_Base {
  SNOWROLL_COMPONENT("BonusBlock_ColorFeature_MeshRenderer")

 public:
  engine::Ref<engine::RendererComponent> meshRenderer;
  std::string color_ShaderPropertyName = "_Color";
  engine::MaterialPropertyBlock materialPropertyBlock;
  SNOWROLL_FIELDS(BonusBlock_ColorFeature_Base, meshRenderer, color_ShaderPropertyName)
  void OnColorChange() override;
};

// The renderer's emission (through its property block) = activeColor or inactiveColor.
class BonusBlock_ActivationFeature_MeshRenderer final : public BonusBlock_ActivationFeature_Base {
  SNOWROLL_COMPONENT("BonusBlock_ActivationFeature_MeshRenderer")

 public:
  engine::Ref<engine::RendererComponent> meshRenderer;
  std::string color_ShaderPropertyName = "_EmissionColor";
  engine::Color inactiveColor = engine::Color::black();
  engine::Color activeColor{0.5f, 0.5f, 0.5f, 1};
  engine::MaterialPropertyBlock materialPropertyBlock;
  SNOWROLL_FIELDS(BonusBlock_ActivationFeature_Base, meshRenderer, color_ShaderPropertyName, inactiveColor,
                  activeColor)
  void OnActivationChange() override;
};

// The label's colour = activeColor or inactiveColor.
class BonusBlock_ActivationFeature_TextColor final : public BonusBlock_ActivationFeature_Base {
  SNOWROLL_COMPONENT("BonusBlock_ActivationFeature_TextColor")

 public:
  engine::Ref<engine::TextLabel> text;
  engine::Color inactiveColor{0.5f, 0.5f, 0.5f, 1};
  engine::Color activeColor = engine::Color::white();
  SNOWROLL_FIELDS(BonusBlock_ActivationFeature_Base, text, inactiveColor, activeColor)
  void OnActivationChange() override;
};

// The block's trigger: a live ball entering it lights the block.
class BonusBlock_ActivationTrigger final : public engine::Component {
  SNOWROLL_COMPONENT("BonusBlock_ActivationTrigger")

 public:
  engine::Ref<BonusBlock> bonusBlock;
  SNOWROLL_FIELDS(engine::Component, bonusBlock)
  void OnTriggerEnter(engine::Collider& other) override;
};

// The perfect wall: a live ball running into it lights the block, is perfect, and is killed (which
// completes the level after the line).
class BonusBlock_Perfect_Collider final : public engine::Component {
  SNOWROLL_COMPONENT("BonusBlock_Perfect_Collider")

 public:
  engine::Ref<BonusBlock> bonusBlock;
  SNOWROLL_FIELDS(engine::Component, bonusBlock)
  void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace Avalanche2

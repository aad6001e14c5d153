// What a door shows of its value: the label ("x2", "-10") and the material that tells good from
// bad. Features subscribe to the door's value events while enabled and change only when an event
// arrives; Door_ValueFeature_RefreshOnStart raises one event when the door starts, so a door
// whose record was set by a pattern shows that record without anything else writing it.
#pragma once

#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/renderer_component.h"
#include "platform/render/text_label.h"
#include "snowball/doors/door.h"

namespace Dashline2 {

class Door_ValueFeature_Base : public engine::Component {
 public:
  engine::Ref<Door> door;
  bool listeningToValueChange = false;
  SNOWROLL_FIELDS(engine::Component, door, listeningToValueChange)

  virtual void OnValueChange() = 0;
  void OnEnable() override;
  void OnDisable() override { listeningToValueChange = false; }
};

// text = the operation's sign followed by the number ("x2", "-7").
class Door_ValueFeature_Text final : public Door_ValueFeature_Base {
  SNOWROLL_COMPONENT("Door_ValueFeature_Text")

 public:
  engine::Ref<engine::TextLabel> text;
  SNOWROLL_FIELDS(Door_ValueFeature_Base, text)
  void OnValueChange() override;
};

// Sets its Material to negativeMaterial for subtraction and division, else positiveMaterial.
// Scene files name material files.
class Door_ValueFeature_MaterialBase : public Door_ValueFeature_Base {
 public:
  std::shared_ptr<engine::Material> positiveMaterial;
  std::shared_ptr<engine::Material> negativeMaterial;

  std::shared_ptr<engine::Material> MaterialToSet() const;
  void OnValueChange() override { SetMaterial(MaterialToSet()); }
  virtual std::shared_ptr<engine::Material> Material() const = 0;
  virtual void SetMaterial(std::shared_ptr<engine::Material> material) = 0;
  void VisitFields(engine::FieldVisitor& v) override;

 private:
  std::string positivePath_, negativePath_;
};

// The renderer's shared material.
class Door_ValueFeature_RendererMaterial final : public Door_ValueFeature_MaterialBase {
  SNOWROLL_COMPONENT("Door_ValueFeature_RendererMaterial")

 public:
  engine::Ref<engine::RendererComponent> rendererComponent;
  std::shared_ptr<engine::Material> Material() const override;
  void SetMaterial(std::shared_ptr<engine::Material> material) override;
  SNOWROLL_FIELDS(Door_ValueFeature_MaterialBase, rendererComponent)
};

// The label's shared font material.
class Door_ValueFeature_TextMaterial final : public Door_ValueFeature_MaterialBase {
  SNOWROLL_COMPONENT("Door_ValueFeature_TextMaterial")

 public:
  engine::Ref<engine::TextLabel> text;
  std::shared_ptr<engine::Material> Material() const override;
  void SetMaterial(std::shared_ptr<engine::Material> material) override;
  SNOWROLL_FIELDS(Door_ValueFeature_MaterialBase, text)
};

// Raises the door's value event once when it starts (registered to start before the glow's hooks
// save their colours, so they save the door's good or bad material).
class Door_ValueFeature_RefreshOnStart final : public engine::Component {
  SNOWROLL_COMPONENT("Door_ValueFeature_RefreshOnStart")

 public:
  engine::Ref<Door> door;
  SNOWROLL_FIELDS(engine::Component, door)
  void Start() override;
};

}  // namespace Dashline2

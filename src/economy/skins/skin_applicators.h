// The applicators for engine and game targets. Each writes its item into one target component,
// which it takes from its own object on first use when the reference is unset; with no target it
// does nothing.
#pragma once

#include <string>

#include "economy/skins/material_instance.h"
#include "economy/skins/skin_item_applicator.h"
#include "game_flow/activator.h"
#include "platform/fx/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/renderer_component.h"
#include "platform/ui/graphic.h"

namespace UniSkin {

// ---- bool ----------------------------------------------------------------------------------------

class SkinItemApplicator_EnableComponent final : public SkinItemApplicator_BoolBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_EnableComponent")
 public:
  // The component to switch on or off. Unlike the other component references in these applicators
  // it is not filled in from the own object, so it has to be set for the item to have an effect.
  engine::Ref<engine::Component> component;
  void OnBoolChange(bool value) override;
  SNOWROLL_FIELDS(SkinItemApplicator_BoolBase, component)
};

// Whether the best score is saved (some skins are practice modes).
class SkinItemApplicator_Score_SaveBestScore final : public SkinItemApplicator_BoolBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_Score_SaveBestScore")
 public:
  // Sets one flag on the shared ScoreManager, so among several of these applicators the last to
  // run decides. The flag keeps its value after this component is destroyed, as no end hook is
  // overridden.
  void OnBoolChange(bool value) override;
};

// ---- int -----------------------------------------------------------------------------------------

class SkinItemApplicator_ActivatorSelectedIndex final : public SkinItemApplicator_IntBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_ActivatorSelectedIndex")
 public:
  engine::Ref<UniActivation::Activator> activator;
  // The number is passed on without a range check, so the skin's item must hold an index that the
  // activator accepts.
  void OnIntChange(int value) override;
  SNOWROLL_FIELDS(SkinItemApplicator_IntBase, activator)
};

// ---- float ---------------------------------------------------------------------------------------

class SkinItemApplicator_TransformUniformScale final : public SkinItemApplicator_FloatBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_TransformUniformScale")
 public:
  // Replaces the whole local scale: an object scaled (2, 1, 1) in the scene becomes (0.5, 0.5,
  // 0.5) for a value of 0.5, and its old proportions are lost.
  void OnFloatChange(float value) override;
};

// Slides the object along a line through its parent's origin; the item's float says how far along
// `offset` it sits.
class SkinItemApplicator_TransformLocalOffsetScale final : public SkinItemApplicator_FloatBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_TransformLocalOffsetScale")
 public:
  // The local position for a value of 1. With the default of zero the object goes to its parent's
  // origin whatever the item says.
  engine::Vector3 offset{0, 0, 0};
  void OnFloatChange(float value) override;
  SNOWROLL_FIELDS(SkinItemApplicator_FloatBase, offset)
};

// ---- colour --------------------------------------------------------------------------------------

class SkinItemApplicator_CameraBackgroundColor final : public SkinItemApplicator_ColorBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_CameraBackgroundColor")
 public:
  // Set this when the applicator sits on another object than the camera, since the search covers
  // the own object only.
  engine::Ref<engine::Camera> targetCamera;
  void OnColorChange(const engine::Color& value) override;
  // Used by the base for DontReplace: an item colour with alpha 1 over a background with alpha
  // 0.25 is written with alpha 0.25.
  engine::Color CurrentColor() override;
  SNOWROLL_FIELDS(SkinItemApplicator_ColorBase, targetCamera)
};

// The scene's fog colour (a level theme tints the distance with its sky).
class SkinItemApplicator_FogColor final : public SkinItemApplicator_ColorBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_FogColor")
 public:
  engine::Ref<engine::RenderSettings> renderSettings;
  // Writes the colour alone; the other values in the settings keep what the scene gave them.
  void OnColorChange(const engine::Color& value) override;
  engine::Color CurrentColor() override;
  SNOWROLL_FIELDS(SkinItemApplicator_ColorBase, renderSettings)
};

// Tints a UI image without touching its sprite, so it can share an Image with
// SkinItemApplicator_ImageSprite.
class SkinItemApplicator_ImageColor final : public SkinItemApplicator_ColorBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_ImageColor")
 public:
  engine::Ref<engine::ui::Image> image;
  void OnColorChange(const engine::Color& value) override;
  engine::Color CurrentColor() override;
  SNOWROLL_FIELDS(SkinItemApplicator_ColorBase, image)
};

// Colours a UI text. Labels in a row can share one item by differing in `index`: with a gradient
// from black to white and a `count` of 3, the label with index 1 lies at position 0.5 and gets the
// grey halfway between.
class SkinItemApplicator_TextColor final : public SkinItemApplicator_ColorBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_TextColor")
 public:
  engine::Ref<engine::ui::Text> text;
  void OnColorChange(const engine::Color& value) override;
  engine::Color CurrentColor() override;
  SNOWROLL_FIELDS(SkinItemApplicator_ColorBase, text)
};

// Writes the colour of a sprite renderer; its picture belongs to
// SkinItemApplicator_SpriteRendererSprite, and both can work on one renderer because they set
// different properties.
class SkinItemApplicator_SpriteRendererColor final : public SkinItemApplicator_ColorBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_SpriteRendererColor")
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  void OnColorChange(const engine::Color& value) override;
  engine::Color CurrentColor() override;
  SNOWROLL_FIELDS(SkinItemApplicator_ColorBase, spriteRenderer)
};

// Sets the start colour of a particle system, including the start alpha unless `alphaMode` is
// DontReplace.
class SkinItemApplicator_ParticleSystemStartColor final : public SkinItemApplicator_ColorBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_ParticleSystemStartColor")
 public:
  engine::Ref<engine::ParticleSystem> particleSystem;
  void OnColorChange(const engine::Color& value) override;
  // Reads the same property that OnColorChange writes, so under DontReplace the alpha passes
  // unchanged through any number of skin changes.
  engine::Color CurrentColor() override;
  SNOWROLL_FIELDS(SkinItemApplicator_ColorBase, particleSystem)
};

// The renderer's own material copy (the shared material is left alone).
class SkinItemApplicator_RendererMaterialColor final : public SkinItemApplicator_ColorBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_RendererMaterialColor")
 public:
  engine::Ref<engine::RendererComponent> rendererComponent;
  // Writes through the renderer's material(), whereas CurrentColor reads sharedMaterial(). Under
  // DontReplace the alpha therefore comes from the shared material; keep this in mind when
  // changing either side.
  void OnColorChange(const engine::Color& value) override;
  // The shared material's colour; white without one.
  engine::Color CurrentColor() override;
  SNOWROLL_FIELDS(SkinItemApplicator_ColorBase, rendererComponent)
};

// The material file itself: every renderer that draws with it changes (the track, the rails).
class SkinItemApplicator_SharedMaterialColor final : public SkinItemApplicator_ColorBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_SharedMaterialColor")
 public:
  // Takes the place of a component reference, so the applicator can sit on any object. While it is
  // empty, nothing is written and CurrentColor answers white.
  std::string material;  // a material file of the data folder
  // Applicators that name the same file overwrite each other, and the last to run decides the
  // colour.
  void OnColorChange(const engine::Color& value) override;
  engine::Color CurrentColor() override;
  SNOWROLL_FIELDS(SkinItemApplicator_ColorBase, material)
};

// Colours a renderer through its MaterialInstance. Other colour applicators here keep the old
// colour when a new skin lacks the item; this one overrides OnColorMissing to undo it.
class SkinItemApplicator_MaterialInstance_Color final : public SkinItemApplicator_ColorBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_MaterialInstance_Color")
 public:
  engine::Ref<MaterialInstance> materialInstance;
  void OnColorChange(const engine::Color& value) override;
  engine::Color CurrentColor() override;
  SNOWROLL_FIELDS(SkinItemApplicator_ColorBase, materialInstance)

 protected:
  // No colour for this renderer: back to its shared material.
  void OnColorMissing() override;

 private:
  // The one lookup behind writing, reading and resetting. It fills `materialInstance` when that is
  // unset and returns null when the object has none, so callers must test the result.
  MaterialInstance* Instance();
};

// ---- sprite --------------------------------------------------------------------------------------

class SkinItemApplicator_ImageSprite final : public SkinItemApplicator_SpriteBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_ImageSprite")
 public:
  engine::Ref<engine::ui::Image> image;
  // Three images with indexes 0 to 2 and a `count` of 3 can share one sequence item of three
  // sprites, and each shows its own picture.
  void OnSpriteChange(const SpritePtr& value) override;
  SNOWROLL_FIELDS(SkinItemApplicator_SpriteBase, image)
};

// Changes the picture of a sprite renderer. It goes through SetSprite, where the image applicator
// assigns the field directly.
class SkinItemApplicator_SpriteRendererSprite final : public SkinItemApplicator_SpriteBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_SpriteRendererSprite")
 public:
  engine::Ref<engine::SpriteRenderer> spriteRenderer;
  void OnSpriteChange(const SpritePtr& value) override;
  SNOWROLL_FIELDS(SkinItemApplicator_SpriteBase, spriteRenderer)
};

// ---- string --------------------------------------------------------------------------------------

class SkinItemApplicator_SetGameMode final : public SkinItemApplicator_StringBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_SetGameMode")
 public:
  // Start applies the item once, so merely starting an object with this component sets the mode,
  // not just a later change of skin.
  void OnStringChange(const std::string& value) override;
};

}  // namespace UniSkin

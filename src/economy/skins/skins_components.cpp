/*
 * Adds the skin system's component types to the engine's registry in three groups: the model with
 * its helpers, the items a skin carries, and the applicators that use them. Only SkinManager gets
 * an explicit order value.
 */
#include "economy/skins/skins_components.h"

#include "economy/skins/character_models.h"
#include "economy/skins/level_theme.h"
#include "economy/skins/material_instance.h"
#include "economy/skins/skin_applicators.h"
#include "economy/skins/skin_restorer.h"
#include "economy/skins/skins.h"
#include "platform/core/component_registry.h"

namespace UniSkin {

// Must run before a model template is loaded, because templates name their components by type. Two
// tests call it within one program, so a repeated call has to be harmless.
void RegisterSkinComponents() {
  auto& registry = engine::ComponentRegistry::Instance();
  // The manager claims its slot before any applicator or restorer looks for it.
  registry.Add<SkinManager>(-650);
  registry.Add<Skin>();
  registry.Add<SkinSelector>();
  registry.Add<SkinUserSimple>();
  registry.Add<SelectSkinOnGameMode>();
  registry.Add<SkinLayer>();
  registry.Add<SkinList>();
  registry.Add<SkinRestorer>();
  registry.Add<SkinRestorer_Caller_Start>();
  registry.Add<SelectSkinLayerIndexFromLevelIndex>();
  registry.Add<MaterialInstance>();
  registry.Add<CharacterModel>();
  registry.Add<CharacterModelInstantiator>();

  // Bases such as SkinItem_ColorBase are not listed. Look-ups ask for them, but GetSkinItem
  // matches the subclasses through dynamic_cast, so only the kinds placed on objects need an
  // entry.
  registry.Add<SkinItem_Bool>();
  registry.Add<SkinItem_Int>();
  registry.Add<SkinItem_Float>();
  registry.Add<SkinItem_String>();
  registry.Add<SkinItem_Color>();
  registry.Add<SkinItem_Sprite>();
  registry.Add<SkinItem_ColorGradient>();
  registry.Add<SkinItem_FloatGradient>();
  registry.Add<SkinItem_SpriteGradient>();
  registry.Add<SkinItem_ColorSequence>();
  registry.Add<SkinItem_FloatSequence>();
  registry.Add<SkinItem_SpriteSequence>();
  registry.Add<SkinItem_Sprite_ByPlatform>();
  registry.Add<SkinItem_Sprite_ByPlatform_Preprocessor>();
  registry.Add<SkinItem_Color_ByPlatform_Preprocessor>();
  registry.Add<SkinItem_CharacterModels>();

  // The test's RecordingApplicator works without an entry because it is added directly from code;
  // an applicator that a template names needs its line here.
  registry.Add<SkinItemApplicator_EnableComponent>();
  registry.Add<SkinItemApplicator_Score_SaveBestScore>();
  registry.Add<SkinItemApplicator_ActivatorSelectedIndex>();
  registry.Add<SkinItemApplicator_TransformUniformScale>();
  registry.Add<SkinItemApplicator_TransformLocalOffsetScale>();
  registry.Add<SkinItemApplicator_CameraBackgroundColor>();
  registry.Add<SkinItemApplicator_FogColor>();
  registry.Add<SkinItemApplicator_ImageColor>();
  registry.Add<SkinItemApplicator_TextColor>();
  registry.Add<SkinItemApplicator_SpriteRendererColor>();
  registry.Add<SkinItemApplicator_ParticleSystemStartColor>();
  registry.Add<SkinItemApplicator_RendererMaterialColor>();
  registry.Add<SkinItemApplicator_SharedMaterialColor>();
  registry.Add<SkinItemApplicator_MaterialInstance_Color>();
  registry.Add<SkinItemApplicator_ImageSprite>();
  registry.Add<SkinItemApplicator_SpriteRendererSprite>();
  registry.Add<SkinItemApplicator_SetGameMode>();
  registry.Add<SkinItemApplicator_CharacterModel>();
}

}  // namespace UniSkin

// Character models: a model template that a skin item names, instantiated under an instantiator.
//
// The model's own skin user (a SkinUserSimple) gets the instantiator's skin user as its parent, so
// the model's applicators (its "MainColor", "SecondaryColor"...) follow the skins in force. A new
// template replaces the current model at once: the old one is destroyed immediately (a cascade
// may be walking over its applicators; they are skipped from then on), the new one is set up and
// `afterCharacterModelSetup` is raised.
#pragma once

#include <string>
#include <vector>

#include "economy/skins/skin_item_applicator.h"
#include "economy/skins/skins.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/render/renderer_component.h"

namespace UniSkin {

class CharacterModel final : public engine::Component {
  SNOWROLL_COMPONENT("CharacterModel")
 public:
  engine::Ref<SkinUserSimple> modelSkinUser;  // the skin user on this object when unset
  SkinUserSimple* ModelSkinUser();
  SNOWROLL_FIELDS(engine::Component, modelSkinUser)
};

class CharacterModelInstantiator final : public engine::Component {
  SNOWROLL_COMPONENT("CharacterModelInstantiator")

 public:
  std::string characterModelPrefab;     // a template file; empty: no model
  engine::Ref<SkinUserBase> skinUser;   // the SkinManager when unset
  bool overrideLayer = false;
  std::string layerName;
  engine::Event<CharacterModel*> afterCharacterModelSetup;

  const std::string& CharacterModelPrefab() const { return characterModelPrefab; }
  // A different template replaces the current model; the same one does nothing.
  void SetCharacterModelPrefab(const std::string& path);
  CharacterModel* CurrentModel() const { return currentModel_.get(); }
  const std::string& CurrentModelPrefab() const { return currentPrefab_; }

  SNOWROLL_FIELDS(engine::Component, characterModelPrefab, skinUser, overrideLayer, layerName)
  void Start() override;

 private:
  void Rebuild();
  engine::Ref<CharacterModel> currentModel_;
  engine::Ref<engine::GameObject> currentObject_;
  std::string currentPrefab_;
};

class SkinItemApplicator_CharacterModel final : public SkinItemApplicatorBase {
  SNOWROLL_COMPONENT("SkinItemApplicator_CharacterModel")
 public:
  engine::Ref<CharacterModelInstantiator> modelInstantiator;
  void OnSkinChange() override;
  SNOWROLL_FIELDS(SkinItemApplicatorBase, modelInstantiator)
};

struct CharacterModelsUtilities {
  // Gives each renderer a MaterialInstance (a new one takes the renderer's shared material and
  // colour) and a colour applicator bound to it, the skin user and `colorName`.
  static void SetSkinApplicator(const std::vector<engine::RendererComponent*>& renderers, const std::string& colorName,
                                SkinUserBase* skinUser);
};

}  // namespace UniSkin

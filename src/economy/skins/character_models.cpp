/*
 * Keeps one character model instantiated from the template path that a skin item gives. A skin
 * change reaches SkinItemApplicator_CharacterModel, which hands the path to the instantiator; a
 * new path destroys the old model, builds the new one and hooks its skin user to the
 * instantiator's, so the model's own applicators read the same skins. SetSkinApplicator separately
 * ties the colour of given renderers to a named skin item.
 */
#include "economy/skins/character_models.h"

#include "economy/skins/material_instance.h"
#include "economy/skins/skin_applicators.h"
#include "platform/physics/physics.h"
#include "platform/scene/resources.h"

namespace UniSkin {

namespace {
void SetLayerRecursively(engine::GameObject* go, int layer) {
  go->layer = layer;
  for (engine::Transform* child : go->transform()->children()) SetLayerRecursively(child->gameObject(), layer);
}
}  // namespace

SkinUserSimple* CharacterModel::ModelSkinUser() {
  if (!modelSkinUser) modelSkinUser = GetComponent<SkinUserSimple>();
  return modelSkinUser.get();
}

void CharacterModelInstantiator::Start() {
  // An applicator may have set a template before Start; the model it built is kept.
  if (!currentObject_ && !characterModelPrefab.empty()) Rebuild();
}

void CharacterModelInstantiator::SetCharacterModelPrefab(const std::string& path) {
  // The same path still rebuilds when no model exists, for instance after a failed instantiation.
  // An empty path that differs from the current one goes on to Rebuild, which only removes the
  // model.
  if (path == characterModelPrefab && (currentObject_ || path.empty())) return;
  characterModelPrefab = path;
  Rebuild();
}

void CharacterModelInstantiator::Rebuild() {
  // Immediately, so the old model's applicators never run again, even later in the cascade that
  // asked for the change (they unregister as they go and the walk skips them).
  if (engine::GameObject* old = currentObject_.get()) engine::Object::DestroyImmediate(old);
  currentObject_ = nullptr;
  currentModel_ = nullptr;
  currentPrefab_ = characterModelPrefab;
  if (characterModelPrefab.empty()) return;
  engine::GameObject* go = engine::Instantiate(characterModelPrefab, transform()->position(), transform()->rotation(),
                                               transform());
  if (!go) return;
  go->transform()->SetLocalPosition({0, 0, 0});
  go->transform()->SetLocalRotation(engine::Quaternion(1, 0, 0, 0));
  currentObject_ = go;
  CharacterModel* model = go->GetComponent<CharacterModel>();
  currentModel_ = model;
  if (model) {
    SkinUserBase* parent = skinUser ? skinUser.get() : static_cast<SkinUserBase*>(SkinManager::Instance());
    // The model's applicators apply when they start, reading through this parent.
    if (SkinUserSimple* user = model->ModelSkinUser()) user->SetParentSkinUser(parent);
  }
  if (overrideLayer) {
    const int layer = engine::LayerMask::NameToLayer(layerName);
    // A negative layer means the name is unknown, and the template's own layers stay.
    if (layer >= 0) SetLayerRecursively(go, layer);
  }
  // Listeners get null when the template has no CharacterModel on its root. With an empty template
  // or a failed instantiation the event is not raised.
  afterCharacterModelSetup(model);
}

void SkinItemApplicator_CharacterModel::OnSkinChange() {
  CharacterModelInstantiator* instantiator = modelInstantiator.get();
  if (!instantiator) instantiator = GetComponent<CharacterModelInstantiator>();
  if (!instantiator) return;
  // Without a matching item the current model stays.
  if (auto* item = FindItem<SkinItem_CharacterModels>()) instantiator->SetCharacterModelPrefab(item->GetModel());
}

void CharacterModelsUtilities::SetSkinApplicator(const std::vector<engine::RendererComponent*>& renderers,
                                                 const std::string& colorName, SkinUserBase* skinUser) {
  for (engine::RendererComponent* renderer : renderers) {
    if (!renderer) continue;
    engine::GameObject* go = renderer->gameObject();
    MaterialInstance* instance = go->GetComponent<MaterialInstance>();
    if (!instance) {
      instance = go->AddComponent<MaterialInstance>([renderer](MaterialInstance& m) {
        m.rendererComponent = renderer;
        m.sharedMaterial = renderer->drawnMaterial();
        // SetColor ignores a colour equal to the current one. Left at the default white on a red
        // material, the instance would ignore a skin that asks for white.
        m.color = m.sharedMaterial->color();
      });
    }
    go->AddComponent<SkinItemApplicator_MaterialInstance_Color>([&](SkinItemApplicator_MaterialInstance_Color& a) {
      a.materialInstance = instance;
      a.skinUser = skinUser;
      a.skinItemName = colorName;
    });
  }
}

}  // namespace UniSkin

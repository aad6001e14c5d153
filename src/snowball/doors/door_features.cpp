/*
 * Turns a door's record into a label text and a material, chosen anew on each value event. The
 * base class subscribes on enable and leaves the drawing to OnValueChange, while the material
 * classes differ in where they put the chosen material. Enabling draws nothing by itself.
 */
#include "snowball/doors/door_features.h"

#include <utility>

namespace Dashline2 {

void Door_ValueFeature_Base::OnEnable() {
  // The door and its value must be linked before enabling; otherwise no subscription is made and
  // later events are missed.
  if (!door || !door->value) return;
  Listen(door->value->onValueChange, [this] { OnValueChange(); });
  listeningToValueChange = true;
}

void Door_ValueFeature_Text::OnValueChange() {
  if (!text || !door || !door->value) return;
  const Door_Value& v = *door->value;
  text->text = OperationUtility::ToString(v.OperationType(), v.InverseOperation()) + std::to_string(v.Value());
}

std::shared_ptr<engine::Material> Door_ValueFeature_MaterialBase::MaterialToSet() const {
  // A missing door or record counts as not inverse and gives the positive material.
  const bool inverse = door && door->value && door->value->InverseOperation();
  return inverse ? negativeMaterial : positiveMaterial;
}

void Door_ValueFeature_MaterialBase::VisitFields(engine::FieldVisitor& v) {
  Door_ValueFeature_Base::VisitFields(v);
  auto material = [&v](const char* name, std::string& path, std::shared_ptr<engine::Material>& out) {
    // The visitor gets a copy of the path, and a material is loaded only when that copy comes back
    // different. A visitor that just reads therefore leaves a material assigned from code in
    // place.
    std::string p = path;
    v(name, p);
    if (p == path) return;
    path = p;
    out = p.empty() ? nullptr : engine::Material::Load(p);
  };
  material("positiveMaterial", positivePath_, positiveMaterial);
  material("negativeMaterial", negativePath_, negativeMaterial);
}

std::shared_ptr<engine::Material> Door_ValueFeature_RendererMaterial::Material() const {
  return rendererComponent ? rendererComponent->sharedMaterial() : nullptr;
}

void Door_ValueFeature_RendererMaterial::SetMaterial(std::shared_ptr<engine::Material> material) {
  if (rendererComponent) rendererComponent->SetSharedMaterial(std::move(material));
}

std::shared_ptr<engine::Material> Door_ValueFeature_TextMaterial::Material() const {
  return text ? text->sharedMaterial() : nullptr;
}

void Door_ValueFeature_TextMaterial::SetMaterial(std::shared_ptr<engine::Material> material) {
  if (text) text->SetSharedMaterial(std::move(material));
}

void Door_ValueFeature_RefreshOnStart::Start() {
  if (door && door->value) door->value->OnValueChange();
}

}  // namespace Dashline2

/*
 * Writes render queues, sorting layers and sorting orders onto renderers and materials. Queue
 * overrides and depth sorting write in Update, so a value changed elsewhere is put back there,
 * while the layer is written only when UpdateSortingLayer runs. Depth sorting adds up depths along
 * a chain of parent links, so those links must stay free of loops.
 */
#include "scene_utilities/render_ordering.h"

#include <cmath>

#include "game_flow/uni_time.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/render/renderer_component.h"

namespace UniUtilities {

namespace {

int Depth(float z) { return static_cast<int>(std::nearbyint(z * -static_cast<float>(SpriteDepthSorting::depthPrecision))); }

}  // namespace

void RenderQueueOverride::Update() {
  auto* renderer = GetComponent<engine::RendererComponent>();
  if (!renderer) return;
  // A renderer without a material of its own draws with the engine's default one, which is never
  // changed from here.
  std::shared_ptr<engine::Material> material = useSharedMaterial ? renderer->sharedMaterial() : renderer->material();
  // On a shared material the new queue reaches all the renderers that use it.
  if (material && material->renderQueue() != renderQueue) material->SetRenderQueue(renderQueue);
}

void RenderQueueOverride_Material::Update() {
  if (material && material->renderQueue() != renderQueue) material->SetRenderQueue(renderQueue);
}

void RenderQueueOverride_Material::VisitFields(engine::FieldVisitor& v) {
  engine::Component::VisitFields(v);
  SNOWROLL_VISIT(v, renderQueue);
  std::string path = materialPath_;
  v("material", path);
  // Loads only when the visitor changed the path, so a visit that merely reads keeps the current
  // material, even one assigned from code.
  if (path != materialPath_) {
    materialPath_ = path;
    material = path.empty() ? nullptr : engine::Material::Load(path);
  }
}

void SortingLayer::UpdateSortingLayer() {
  if (GameFramework::UniTime::Paused()) return;
  auto* renderer = GetComponent<engine::RendererComponent>();
  if (!renderer) return;
  renderer->sortingLayerName = sortingLayerName;
  renderer->sortingOrder = orderInLayer;
}

void SpriteDepthSorting::NotifyUpdateParent() {
  engine::Transform* parent = transform()->parent();
  // The search starts at the transform's parent, so a sprite can't find itself.
  spriteDepthSortingParent = parent ? parent->gameObject()->GetComponentInParent<SpriteDepthSorting>(true) : nullptr;
}

void SpriteDepthSorting::ForceSetParent(SpriteDepthSorting* parent) {
  // SortingDepth recurses along these links and would not return from a loop. A null parent skips
  // the walk and detaches the sprite.
  for (const SpriteDepthSorting* p = parent; p; p = p->spriteDepthSortingParent.get()) {
    if (p == this) {
      engine::Debug::LogWarning("SpriteDepthSorting : ForceSetParent : refused, it would sort " + name() + " under itself");
      return;
    }
  }
  spriteDepthSortingParent = parent;
}

int SpriteDepthSorting::SortingDepth() const {
  const SpriteDepthSorting* parent = spriteDepthSortingParent.get();
  if (!parent) return Depth(transform()->position().z) + sortingDepthOffset;
  return parent->SortingDepth() + (useLocalZPosition ? Depth(transform()->localPosition().z) : 0) + sortingDepthOffset;
}

void SpriteDepthSorting::Update() {
  if (auto* renderer = GetComponent<engine::RendererComponent>()) renderer->sortingOrder = SortingDepth();
}

}  // namespace UniUtilities

/*
 * Keeps the list of enabled canvases and works out what elements inherit from their ancestors.
 * Canvases join the list in OnEnable and leave it in OnDisable, and DrawOrder filters and sorts it
 * for one world. Root lookup and group state both walk the parent chain, while scale comes from
 * the scaler beside the canvas and the current window size.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/input/input.h"

namespace engine {
namespace {

std::vector<Ref<Canvas>>& EnabledCanvases() {
  static std::vector<Ref<Canvas>> canvases;
  return canvases;
}

const GameObject* ParentOf(const GameObject* go) {
  const Transform* p = go->transform()->parent();
  return p ? p->gameObject() : nullptr;
}

}  // namespace

float Canvas::scaleFactor() const {
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  if (!scaler || !scaler->enabled()) return 1.0f;
  return scaler->ComputeScaleFactor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

Rect Canvas::pixelRect() const { return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

// Disabled canvases above do not count, so switching off an outer canvas can turn a nested one
// into a root.
bool Canvas::isRootCanvas() const {
  for (const Transform* p = transform()->parent(); p; p = p->parent()) {
    if (const Canvas* c = p->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return false;
  }
  return true;
}

Canvas* Canvas::RootOf(const GameObject* object) {
  Canvas* root = nullptr;
  for (const GameObject* go = object; go; go = ParentOf(go)) {
    // The walk goes on after a match, so the outermost enabled canvas wins.
    if (Canvas* c = go->GetComponent<Canvas>(); c && c->enabled()) root = c;
  }
  return root;
}

std::vector<Canvas*> Canvas::DrawOrder(const World* world) {
  auto& all = EnabledCanvases();
  // Dead references must go first, since the loop below dereferences every entry.
  std::erase_if(all, [](const Ref<Canvas>& c) { return !c; });
  std::vector<Canvas*> out;
  for (const Ref<Canvas>& ref : all) {
    Canvas* c = ref.get();
    if (c->world() == world && c->isActiveAndEnabled() && c->renderMode != RenderMode::WorldSpace && c->isRootCanvas()) {
      out.push_back(c);
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->GetInstanceID() < b->GetInstanceID();
  });
  return out;
}

void Canvas::OnEnable() { EnabledCanvases().emplace_back(this); }

void Canvas::OnDisable() {
  std::erase_if(EnabledCanvases(), [this](const Ref<Canvas>& c) { return !c || c.get() == this; });
}

float CanvasScaler::ComputeScaleFactor(Vector2 screenSize) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0 ||
      screenSize.x <= 0 || screenSize.y <= 0) {
    return scaleFactor > 0 ? scaleFactor : 1.0f;
  }
  // Blending in log space keeps a 2x wider and 2x taller screen symmetric around 1.
  const float logWidth = std::log2(screenSize.x / referenceResolution.x);
  // For a 1600 x 300 screen against 800 x 600 the logs are 1 and -1; a match of 0.5 blends them to
  // 0, giving a scale of 1, where averaging 2 and 0.5 would give 1.25.
  const float logHeight = std::log2(screenSize.y / referenceResolution.y);
  return std::exp2(Mathf::Lerp(logWidth, logHeight, matchWidthOrHeight));
}

CanvasGroup::State CanvasGroup::Apply(const GameObject* object, State above) {
  for (const auto& c : object->components()) {
    if (c->TypeName() != kTypeName) continue;
    const auto* g = static_cast<const CanvasGroup*>(c.get());
    if (!g->enabled()) continue;
    // The reset also drops what earlier groups on this same object contributed, so component order
    // matters here.
    if (g->ignoreParentGroups) above = State{};
    above.alpha *= g->alpha;
    above.interactable = above.interactable && g->interactable;
    above.blocksRaycasts = above.blocksRaycasts && g->blocksRaycasts;
  }
  return above;
}

CanvasGroup::State CanvasGroup::Of(const GameObject* object) {
  std::vector<const GameObject*> chain;
  for (const GameObject* go = object; go; go = ParentOf(go)) chain.push_back(go);
  State state;
  // Runs from the root down, because a group that ignores its parents must discard only what lies
  // above it. Alphas of 0.5 on a parent and 0.5 on its child give 0.25.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) state = Apply(*it, state);
  return state;
}

float CanvasGroup::InheritedAlpha(const GameObject* object) { return Of(object).alpha; }
bool CanvasGroup::GroupsAllowInteraction(const GameObject* object) { return Of(object).interactable; }
bool CanvasGroup::GroupsAllowRaycasts(const GameObject* object) { return Of(object).blocksRaycasts; }

float CanvasRenderer::GetInheritedAlpha() const { return CanvasGroup::InheritedAlpha(gameObject()); }

}  // namespace engine

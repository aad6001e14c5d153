/*
 * Sizes and places interface elements from their contents. Changes are queued through
 * MarkLayoutForRebuild under the outermost layout they affect, and RebuildPending later works
 * through that shared queue. Rebuild then goes from parent to child: a fitter sets the element's
 * own size, its group divides that size among the children, and the children follow. Measuring
 * runs the other way, since a group's preferred size is summed from its children's through
 * LayoutUtility.
 */
#include "platform/ui/layout.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace engine::ui {
namespace {

// A component that is switched off counts as absent, here and in the next two lookups, so callers
// need only test for null.
HorizontalOrVerticalLayoutGroup* GroupOn(const GameObject* go) {
  auto* g = go->GetComponent<HorizontalOrVerticalLayoutGroup>();
  return g && g->isActiveAndEnabled() ? g : nullptr;
}

ContentSizeFitter* FitterOn(const GameObject* go) {
  auto* f = go->GetComponent<ContentSizeFitter>();
  return f && f->isActiveAndEnabled() ? f : nullptr;
}

const LayoutElement* ElementOn(const GameObject* go) {
  auto* e = go->GetComponent<LayoutElement>();
  return e && e->isActiveAndEnabled() ? e : nullptr;
}

// The children a group arranges: active, interface elements, not opted out.
std::vector<RectTransform*> LayoutChildren(const Transform* t) {
  std::vector<RectTransform*> out;
  for (Transform* child : t->children()) {
    GameObject* go = child->gameObject();
    if (!go->activeInHierarchy()) continue;
    RectTransform* rt = go->GetComponent<RectTransform>();
    const LayoutElement* e = ElementOn(go);
    // A disabled LayoutElement cannot opt its object out, because ElementOn returns null for it.
    if (rt && !(e && e->ignoreLayout)) out.push_back(rt);
  }
  return out;
}

// A child's size inside a group: its preferred size on the axes the group controls, its own elsewhere.
Vector2 ChildSize(const RectTransform& child, const bool control[2]) {
  const Vector2 preferred = LayoutUtility::GetPreferredSize(child);
  const Vector2 current = child.rect().size();
  return {control[0] ? preferred.x : current.x, control[1] ? preferred.y : current.y};
}

bool HasLayout(const GameObject* go) { return GroupOn(go) || FitterOn(go); }

// The outermost layout that `rect`'s size takes part in.
RectTransform* LayoutRoot(RectTransform* rect) {
  // Climbs only while each parent has a layout, so a plain element in between ends the search.
  // With group A over group B over a label, the label gives A; with a plain object directly above
  // it, the label gives itself.
  RectTransform* root = rect;
  for (Transform* p = rect->transform()->parent(); p; p = p->parent()) {
    RectTransform* prt = p->GetComponent<RectTransform>();
    if (!prt || !HasLayout(p->gameObject())) break;
    root = prt;
  }
  return root;
}

// Parents come before children because a group may resize a child whose own group then divides the
// new size.
void Rebuild(RectTransform* rt) {
  GameObject* go = rt->gameObject();
  if (!go->activeInHierarchy()) return;
  if (const ContentSizeFitter* f = FitterOn(go)) {
    // Both sizes are measured before the loop changes either axis.
    const Vector2 preferred = LayoutUtility::GetPreferredSize(*rt);
    const Vector2 min = LayoutUtility::GetMinSize(*rt);
    using Fit = ContentSizeFitter::FitMode;
    const Fit fits[2] = {f->horizontalFit, f->verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
      if (fits[axis] == Fit::Unconstrained) continue;
      rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis),
                                    fits[axis] == Fit::PreferredSize ? preferred[axis] : min[axis]);
    }
  }
  // Must follow the fitter, as SetLayout divides the rectangle the fitter has just set.
  if (HorizontalOrVerticalLayoutGroup* g = GroupOn(go)) g->SetLayout();
  for (Transform* child : rt->transform()->children()) {
    if (RectTransform* crt = child->GetComponent<RectTransform>()) Rebuild(crt);
  }
}

std::vector<Ref<RectTransform>>& Pending() {
  static std::vector<Ref<RectTransform>> pending;
  return pending;
}

}  // namespace

void RectOffset::VisitFields(FieldVisitor& v) {
  v("left", left);
  v("right", right);
  v("top", top);
  v("bottom", bottom);
}

// Switching the overrides changes the size a parent group reads. This only queues the work; a
// missing RectTransform is ignored.
void LayoutElement::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(GetComponent<RectTransform>()); }
void LayoutElement::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(GetComponent<RectTransform>()); }

// Sources in rising priority: current size, then the group or the graphics, then the
// LayoutElement, each axis separately. Negative means no opinion: with a preferred width of 80 and
// nothing else, a 200 x 30 element gives 80 x 30. A group hides the graphics on its own object, so
// a background picture does not affect the size.
Vector2 LayoutUtility::GetPreferredSize(const RectTransform& rect) {
  const GameObject* go = rect.gameObject();
  Vector2 size(-1, -1);
  if (const HorizontalOrVerticalLayoutGroup* g = GroupOn(go)) {
    size = g->PreferredSize();
  } else {
    const Canvas* canvas = Canvas::RootOf(go);
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    for (const Graphic* graphic : go->GetComponents<Graphic>()) {
      // The larger value wins per axis: 100 x 20 and 60 x 40 give 100 x 40.
      if (graphic->enabled()) size = glm::max(size, graphic->PreferredSize(scale));
    }
  }
  if (const LayoutElement* e = ElementOn(go)) {
    if (e->preferredWidth >= 0) size.x = e->preferredWidth;
    if (e->preferredHeight >= 0) size.y = e->preferredHeight;
  }
  const Vector2 current = rect.rect().size();
  return {size.x >= 0 ? size.x : current.x, size.y >= 0 ? size.y : current.y};
}

// An unset minimum is 0, not the current size, so a MinSize fit without one shrinks that axis to
// nothing.
Vector2 LayoutUtility::GetMinSize(const RectTransform& rect) {
  const LayoutElement* e = ElementOn(rect.gameObject());
  return {e && e->minWidth >= 0 ? e->minWidth : 0, e && e->minHeight >= 0 ? e->minHeight : 0};
}

// Sums along the stacking axis and takes the largest across it. A vertical group of 100 x 20 and
// 80 x 30 with spacing 5 and padding 10 all round gives 120 x 75.
Vector2 HorizontalOrVerticalLayoutGroup::PreferredSize() const {
  const int main = isVertical() ? 1 : 0, cross = 1 - main;
  const bool control[2] = {childControlWidth, childControlHeight};
  const auto children = LayoutChildren(transform());
  Vector2 total(0, 0);
  for (RectTransform* child : children) {
    const Vector2 s = ChildSize(*child, control);
    total[main] += s[main];
    total[cross] = std::max(total[cross], s[cross]);
  }
  // The count is unsigned, so an empty group must skip this or the subtraction would wrap round.
  if (!children.empty()) total[main] += spacing * static_cast<float>(children.size() - 1);
  total.x += static_cast<float>(padding.left + padding.right);
  total.y += static_cast<float>(padding.top + padding.bottom);
  return total;
}

void HorizontalOrVerticalLayoutGroup::SetLayout() {
  const RectTransform* own = GetComponent<RectTransform>();
  if (!own) return;
  const int main = isVertical() ? 1 : 0, cross = 1 - main;
  const bool control[2] = {childControlWidth, childControlHeight};
  const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
  const Rect r = own->rect();
  const Vector2 areaMin(r.x + static_cast<float>(padding.left), r.y + static_cast<float>(padding.bottom));
  const Vector2 areaSize(r.width - static_cast<float>(padding.left + padding.right),
                         r.height - static_cast<float>(padding.top + padding.bottom));

  const auto children = LayoutChildren(transform());
  std::vector<Vector2> sizes;
  float used = 0;
  for (RectTransform* child : children) {
    Vector2 s = ChildSize(*child, control);
    if (control[cross] && expand[cross]) s[cross] = areaSize[cross];
    sizes.push_back(s);
    used += s[main];
  }
  if (!children.empty()) used += spacing * static_cast<float>(children.size() - 1);
  float free = areaSize[main] - used;
  // Only spare room is shared out; children that are too large are not shrunk. With 300 available,
  // 240 used and three children, each gains 20, and clearing the rest starts the first child at
  // the edge.
  if (control[main] && expand[main] && !children.empty() && free > 0) {
    for (Vector2& s : sizes) s[main] += free / static_cast<float>(children.size());
    free = 0;
  }

  // Alignment: column 0 left, 1 centre, 2 right; row 0 upper, 1 middle, 2 lower.
  const int column = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
  const float mainShare = (main == 1 ? row : column) * 0.5f;   // of the free space, before the first child
  // Rows count from the top but the corner is measured from the bottom, so the row is flipped:
  // upper gives 1, putting all the spare room below the child.
  const float crossShare = (main == 1 ? column : 2 - row) * 0.5f;  // of the spare room, left or below
  float cursor = free * mainShare;
  for (size_t i = 0; i < children.size(); ++i) {
    RectTransform* child = children[i];
    const Vector2 s = sizes[i];
    Vector2 minCorner;  // the child's bottom-left corner in the group's space
    minCorner[cross] = areaMin[cross] + (areaSize[cross] - s[cross]) * crossShare;
    // Vertical groups stack downwards from the top, horizontal ones rightwards from the left.
    minCorner[main] = main == 1 ? areaMin.y + areaSize.y - cursor - s.y : areaMin.x + cursor;
    cursor += s[main] + spacing;

    // Anchor every child to the group's top-left corner, then size and place it.
    child->SetAnchorMin({0, 1});
    child->SetAnchorMax({0, 1});
    // Both anchors share one point, so the size delta is the child's full size.
    child->SetSizeDelta(s);
    const Vector2 anchorPoint(r.x, r.yMax());
    // The position runs from the anchor to the child's pivot. In a 200 x 100 group centred on its
    // origin, a 40 x 20 child at the upper left has its corner at (-100, 30) and its centre pivot
    // at (-80, 40), which gives (20, -10).
    child->SetAnchoredPosition(minCorner + child->pivot() * s - anchorPoint);
  }
}

void HorizontalOrVerticalLayoutGroup::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(GetComponent<RectTransform>()); }
void HorizontalOrVerticalLayoutGroup::OnDisable() { LayoutRebuilder::MarkLayoutForRebuild(GetComponent<RectTransform>()); }

void ContentSizeFitter::OnEnable() { LayoutRebuilder::MarkLayoutForRebuild(GetComponent<RectTransform>()); }

// Works from the outermost layout at once and leaves the queue alone, so a root already marked is
// laid out again later.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
  if (rect) Rebuild(LayoutRoot(rect));
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
  if (!rect) return;
  RectTransform* root = LayoutRoot(rect);
  // Without any layout the root is the element itself and there is nothing to arrange.
  if (!HasLayout(root->gameObject())) return;
  auto& pending = Pending();
  // Many changes under one root need a single entry.
  if (std::none_of(pending.begin(), pending.end(), [root](const Ref<RectTransform>& r) { return r == root; })) {
    pending.emplace_back(root);
  }
}

void LayoutRebuilder::RebuildPending() {
  // The queue is emptied before the loop, so marks made during a rebuild wait for the next call
  // instead of disturbing the iteration.
  auto pending = std::move(Pending());
  Pending().clear();
  for (const Ref<RectTransform>& r : pending) {
    // The root is looked up again here, as the hierarchy may have changed since the mark.
    if (r) ForceRebuildLayoutImmediate(r.get());
  }
}

bool LayoutRebuilder::HasPending() { return !Pending().empty(); }

}  // namespace engine::ui

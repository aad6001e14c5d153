// Automatic layout: layout groups stack their children, a ContentSizeFitter sizes its element to
// what it holds, a LayoutElement overrides an element's sizes, and LayoutRebuilder applies it all.
//
// Layout is not redone every frame. Components whose size matters (texts, layout components)
// mark their layout dirty when they change or switch on or off, and the UiSystem rebuilds the
// marked layouts before it routes the pointer and before it draws. Code that changes the
// hierarchy behind a layout's back (switching plain child objects) calls
// LayoutRebuilder::ForceRebuildLayoutImmediate itself.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/text/text_rasterizer.h"
#include "platform/ui/rect_transform.h"

namespace engine::ui {

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  void VisitFields(FieldVisitor& v);
};

class LayoutElement final : public Component {
  SNOWROLL_COMPONENT("LayoutElement")

 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;              // negative: not set
  float preferredWidth = -1, preferredHeight = -1;  // negative: not set

  void OnEnable() override;
  void OnDisable() override;
  SNOWROLL_FIELDS(Component, ignoreLayout, minWidth, minHeight, preferredWidth, preferredHeight)
};

class HorizontalOrVerticalLayoutGroup : public Component {
 public:
  RectOffset padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Whether the group sets its children's sizes (to their preferred sizes) or only places them.
  bool childControlWidth = false;
  bool childControlHeight = false;
  // Controlled children share the free space along the axis (and fill across it).
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  virtual bool isVertical() const = 0;
  // Canvas units.
  Vector2 PreferredSize() const;
  // Sizes and places the children inside the group's rectangle.
  void SetLayout();

  void OnEnable() override;
  void OnDisable() override;
  SNOWROLL_FIELDS(Component, padding, spacing, childAlignment, childControlWidth, childControlHeight,
                  childForceExpandWidth, childForceExpandHeight)
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  SNOWROLL_COMPONENT("HorizontalLayoutGroup")
 public:
  bool isVertical() const override { return false; }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
  SNOWROLL_COMPONENT("VerticalLayoutGroup")
 public:
  bool isVertical() const override { return true; }
};

class ContentSizeFitter final : public Component {
  SNOWROLL_COMPONENT("ContentSizeFitter")

 public:
  enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
  SNOWROLL_MEMBER_ENUM(FitMode, Unconstrained, MinSize, PreferredSize)
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  void OnEnable() override;
  SNOWROLL_FIELDS(Component, horizontalFit, verticalFit)
};

struct LayoutUtility {
  // Canvas units; an element with no layout opinion reports its current rectangle's size.
  static Vector2 GetPreferredSize(const RectTransform& rect);
  static Vector2 GetMinSize(const RectTransform& rect);
};

struct LayoutRebuilder {
  // Rebuilds the layout that `rect` belongs to (the outermost enclosing layout group) now.
  static void ForceRebuildLayoutImmediate(RectTransform* rect);
  // Queues that layout for the next rebuild.
  static void MarkLayoutForRebuild(RectTransform* rect);
  // Rebuilds every queued layout (the UiSystem calls this).
  static void RebuildPending();
  static bool HasPending();
};

}  // namespace engine::ui

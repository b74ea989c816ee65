#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

// Per-child layout wishes. Negative sizes mean "not set": the child's
// current size is used.
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float preferredWidth = -1;
  float preferredHeight = -1;
};

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// Resizes its object's RectTransform to what the layout group on the same
// object needs (the list grows as children are added).
class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
};

// Places the active children of its object. It lays out when enabled and
// again after every frame's updates (LateUpdate) while enabled, so a child
// shown, hidden or added is in place by the time the frame is drawn;
// Rebuild() lays out at once. A disabled group leaves the children where
// they are. Children are anchored to the top-left corner; their sizes are
// kept unless the group controls them.
class LayoutGroup : public Behaviour {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void Rebuild();
  // The size the children need, padding included (after the last Rebuild).
  Vector2 preferredSize() const { return preferred_; }
  // The children that take part: active, with a RectTransform, not
  // ignoring layout.
  std::vector<RectTransform*> LayoutChildren() const;

  void LateUpdate() override { Rebuild(); }

 protected:
  void OnEnable() override { Rebuild(); }
  struct Placement {
    RectTransform* child;
    float x, y, w, h;  // insets from the parent's left and top, and size
  };
  // Computes placements inside a parent rectangle and the preferred size.
  virtual void Compute(const Rect& parent, std::vector<Placement>& out, Vector2& preferred) const = 0;
  static float PreferredWidthOf(RectTransform* rt);
  static float PreferredHeightOf(RectTransform* rt);
  // Alignment fractions of childAlignment: 0 left/top, 0.5 centre, 1 right/bottom.
  float AlignX() const;
  float AlignY() const;

 private:
  Vector2 preferred_{0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

 protected:
  void Lay(bool vertical, const Rect& parent, std::vector<Placement>& out, Vector2& preferred) const;
};

// Children top-down.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 protected:
  void Compute(const Rect& p, std::vector<Placement>& out, Vector2& pref) const override { Lay(true, p, out, pref); }
};

// Children left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 protected:
  void Compute(const Rect& p, std::vector<Placement>& out, Vector2& pref) const override { Lay(false, p, out, pref); }
};

// Children in equal cells, row by row from the top-left.
class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

 protected:
  void Compute(const Rect& p, std::vector<Placement>& out, Vector2& pref) const override;
};

}  // namespace engine

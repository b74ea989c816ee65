/*
 * Computes where a layout group's children go and applies it to their RectTransforms. Rebuild asks
 * the subclass's Compute for placements and a preferred size, lets a ContentSizeFitter resize the
 * group, and only then moves the children. Lay serves both the vertical and the horizontal group,
 * with the main axis chosen by a flag; the grid has its own arithmetic. Placements are insets from
 * the parent's left and top, so y grows downwards here.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"

namespace engine {

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  SceneObject* o = gameObject();
  for (int i = 0; i < o->childCount(); ++i) {
    SceneObject* ch = o->GetChild(i);
    // Tests the child's own flag, so an inactive ancestor doesn't change which children take part.
    if (!ch->activeSelf()) continue;
    auto* rt = ch->GetComponent<RectTransform>();
    if (!rt) continue;
    if (auto* le = ch->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

float LayoutGroup::PreferredWidthOf(RectTransform* rt) {
  // Zero is a valid preferred width; only a negative one, or a disabled element, falls back to the
  // current size.
  if (auto* le = rt->GetComponent<LayoutElement>(); le && le->enabled() && le->preferredWidth >= 0) return le->preferredWidth;
  return rt->CanvasRect().width;
}

float LayoutGroup::PreferredHeightOf(RectTransform* rt) {
  if (auto* le = rt->GetComponent<LayoutElement>(); le && le->enabled() && le->preferredHeight >= 0) return le->preferredHeight;
  return rt->CanvasRect().height;
}

float LayoutGroup::AlignX() const {
  // Relies on TextAnchor being numbered row by row, three to a row: value 5 gives column 2, so 1.0
  // here, and row 1, so 0.5 in AlignY.
  int a = static_cast<int>(childAlignment) % 3;
  return a * 0.5f;
}

float LayoutGroup::AlignY() const {
  int a = static_cast<int>(childAlignment) / 3;
  return a * 0.5f;
}

void LayoutGroup::Rebuild() {
  SceneObject* o = gameObject();
  std::vector<Placement> places;
  Rect parent = RectTransform::LayoutRectOf(o);
  // This first pass uses the present rectangle, mainly to learn the preferred size the fitter
  // needs.
  Compute(parent, places, preferred_);
  auto* self = o->GetComponent<RectTransform>();
  auto* fit = o->GetComponent<ContentSizeFitter>();
  if (self && fit && fit->enabled()) {
    bool changed = false;
    if (fit->horizontalFit == ContentSizeFitter::FitMode::PreferredSize && parent.width != preferred_.x) {
      self->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, preferred_.x);
      changed = true;
    }
    if (fit->verticalFit == ContentSizeFitter::FitMode::PreferredSize && parent.height != preferred_.y) {
      self->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, preferred_.y);
      changed = true;
    }
    if (changed) {
      // Alignment and forced expansion depend on the group's size, so the first placements are
      // stale after a resize. Compute appends, so the list must be emptied or the children would
      // be listed twice.
      places.clear();
      Compute(RectTransform::LayoutRectOf(o), places, preferred_);
    }
  }
  for (const Placement& p : places) {
    p.child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, p.x, p.w);
    p.child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, p.y, p.h);
  }
}

void HorizontalOrVerticalLayoutGroup::Lay(bool vertical, const Rect& parent, std::vector<Placement>& out,
                                          Vector2& preferred) const {
  auto kids = LayoutChildren();
  float innerW = parent.width - padding.left - padding.right;
  float innerH = parent.height - padding.top - padding.bottom;
  std::vector<Placement> ps;
  float along = 0, across = 0;
  for (RectTransform* rt : kids) {
    Rect cur = rt->CanvasRect();
    float w = childControlWidth ? PreferredWidthOf(rt) : cur.width;
    float h = childControlHeight ? PreferredHeightOf(rt) : cur.height;
    // Expansion fills the cross axis and overrides the preferred or current size chosen above.
    if (vertical && childForceExpandWidth) w = innerW;
    if (!vertical && childForceExpandHeight) h = innerH;
    ps.push_back({rt, 0, 0, w, h});
    along += vertical ? h : w;
    across = std::max(across, vertical ? w : h);
  }
  // There is one gap fewer than children: three 50-unit children with spacing 10 need 170. The
  // check for empty matters because size() is unsigned and would wrap below zero.
  if (!ps.empty()) along += spacing * static_cast<float>(ps.size() - 1);
  preferred = vertical ? Vector2{padding.left + padding.right + across, padding.top + padding.bottom + along}
                       : Vector2{padding.left + padding.right + along, padding.top + padding.bottom + across};
  // Spare room along the main axis goes before the children, by alignment.
  float cursor = vertical ? padding.top + std::max(0.f, innerH - along) * AlignY()
                          : padding.left + std::max(0.f, innerW - along) * AlignX();
  // With 300 units inside the padding and 170 needed, centre alignment starts 65 units in. When
  // the children don't fit, the spare room is held at 0 and they run on from the leading padding.
  for (Placement& p : ps) {
    if (vertical) {
      // Not held at zero: a centred child wider than the inner width sticks out equally on both
      // sides.
      p.x = padding.left + (innerW - p.w) * AlignX();
      p.y = cursor;
      cursor += p.h + spacing;
    } else {
      p.x = cursor;
      p.y = padding.top + (innerH - p.h) * AlignY();
      cursor += p.w + spacing;
    }
    out.push_back(p);
  }
}

// Fixes the column count first, then derives rows from it. The count is at least 1 because it is
// used as a divisor below.
void GridLayoutGroup::Compute(const Rect& parent, std::vector<Placement>& out, Vector2& preferred) const {
  auto kids = LayoutChildren();
  int n = static_cast<int>(kids.size());
  int cols = 1;
  float innerW = parent.width - padding.left - padding.right;
  if (constraint == Constraint::FixedColumnCount) {
    cols = std::max(1, constraintCount);
  } else if (constraint == Constraint::FixedRowCount) {
    int rows = std::max(1, constraintCount);
    // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
    cols = std::max(1, (n + rows - 1) / rows);
  } else {
    float step = cellSize.x + spacing.x;
    // The last cell needs no gap after it, so one spacing is added to the width. With 320 units,
    // cells of 100 and gaps of 10, 330 / 110 gives 3 columns; the small extra keeps float rounding
    // from making that 2.
    cols = step > 0 ? std::max(1, static_cast<int>(std::floor((innerW + spacing.x + 0.001f) / step))) : 1;
  }
  int rows = n == 0 ? 0 : (n + cols - 1) / cols;
  // Columns left empty by too few children don't widen the preferred size.
  int usedCols = std::min(cols, std::max(n, 0));
  preferred = {padding.left + padding.right + usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x,
               padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * spacing.y};
  for (int i = 0; i < n; ++i) {
    int c = i % cols, r = i / cols;
    out.push_back({kids[i], padding.left + c * (cellSize.x + spacing.x), padding.top + r * (cellSize.y + spacing.y),
                   cellSize.x, cellSize.y});
  }
}

}  // namespace engine

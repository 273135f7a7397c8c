// The standard cursors and the shape shown through the back-end.
#include "win/cursor.h"

#include "win/layer_state.h"

namespace {
// LoadCursor uses the shape's enum value as the index here, so the entries must keep the order of
// the enum.
HCURSOR__ g_standard[vs::kPointerShapeCount] = {
    {vs::PointerShape::kHidden}, {vs::PointerShape::kArrow},    {vs::PointerShape::kIBeam},
    {vs::PointerShape::kWait},   {vs::PointerShape::kAppStarting}, {vs::PointerShape::kHand},
    {vs::PointerShape::kSizeWE}, {vs::PointerShape::kSizeNS},   {vs::PointerShape::kSizeNWSE},
    {vs::PointerShape::kSizeNESW}, {vs::PointerShape::kSizeAll}, {vs::PointerShape::kNo},
    {vs::PointerShape::kCross},
};
}  // namespace

HCURSOR LoadCursor(HINSTANCE instance, vs::PointerShape id) {
  const int index = static_cast<int>(id);
  // The hidden shape has no handle of its own: null stands for it, and SetCursor turns null back
  // into kHidden.
  if (instance || id == vs::PointerShape::kHidden || index < 0 || index >= vs::kPointerShapeCount) return nullptr;
  return &g_standard[index];
}

HCURSOR SetCursor(HCURSOR cursor) {
  if (!IsUi()) return nullptr;
  State& s = S();
  HCURSOR previous = s.shown_cursor;
  // Called on every pointer move: the back-end hears only of changes.
  if (cursor == previous) return previous;
  // Recorded even without a back-end, so GetCursor and the comparison above still work.
  s.shown_cursor = cursor;
  if (s.backend) s.backend->SetCursorShape(cursor ? cursor->shape : vs::PointerShape::kHidden);
  return previous;
}

HCURSOR GetCursor() { return IsUi() ? S().shown_cursor : nullptr; }

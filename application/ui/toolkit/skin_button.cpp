/*
 * Connects mouse notices, the state tracker and the skin face. Mouse messages change the hover
 * state through Tracker and Apply; when the button is painted, DrawItem asks the derived class's
 * CurrentLook which look fits the state and lets the face draw it. Layout runs in a fixed order:
 * load the image, size the window from it, then cut the region, which is built for the client size
 * at that moment.
 */
#include "ui/toolkit/skin_button.h"

#include "ui/toolkit/skin_image.h"

CSkinButton::CSkinButton(std::vector<int> looks, ButtonStateTracker::CheckRule rule, HoverFrom hover)
    : face_(std::move(looks)), hover_from_(hover) {
  Tracker().SetCheckRule(rule);
}

const vs::MessageMap<CSkinButton>& CSkinButton::Map() {
  static const vs::MessageMap<CSkinButton> map{{
      vs::OnMouse<&CSkinButton::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CSkinButton::OnMouseHover>(WM_MOUSEHOVER),
      vs::OnSignal<&CSkinButton::OnMouseLeave>(WM_MOUSELEAVE),
      vs::OnSignal<&CSkinButton::OnDestroy>(WM_DESTROY),
  }, &CButton::Map()};
  return map;
}

BOOL CSkinButton::SetImage(const std::string& path) {
  bool loaded = face_.Load(path);
  if (m_hWnd) {
    // Done even when loading failed, because DrawItem is also what paints the plain face. Before
    // the window exists there is no style to change, so the image is only stored.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    Invalidate();
  }
  return loaded;
}

void CSkinButton::MoveTo(int x, int y) {
  if (m_hWnd && face_.Loaded()) MoveWindow(x, y, ImageWidth(), ImageHeight(), TRUE);
}

BOOL CSkinButton::SetRegionColor(COLORREF key) { return face_.CutRegion(this, key); }

BOOL CSkinButton::SetToolTipText(const std::string& text) { return tooltip_.SetText(this, text); }

FaceLook CSkinButton::Look(UINT item_state) const {
  FaceLook look;
  look.hover = State().Hover();
  look.pressed = (item_state & ODS_SELECTED) != 0;
  look.disabled = (item_state & ODS_DISABLED) != 0;
  look.checked = State().Checked();
  return look;
}

void CSkinButton::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = item->hDC;
  if (!face_.Loaded()) {
    SkinFace::DrawPlain(*dc, item->rcItem, Look(item->itemState), GetWindowText(), GetFont());
    return;
  }
  ClipToWindowRegion(this, dc);
  face_.Draw(*dc, CurrentLook(item->itemState), 0, 0);
  // Removes the clip again so that it does not stay on a context this method does not own.
  dc->SelectClipRgn(nullptr);
}

BOOL CSkinButton::PreTranslateMessage(MSG* msg) {
  tooltip_.Relay(msg);
  return CButton::PreTranslateMessage(msg);
}

void CSkinButton::OnMouseMove(UINT flags, POINT point) {
  // A tracking request lasts until the pointer leaves, so one per visit is enough. If
  // TrackMouseEvent fails, the flag stays false and the next move tries again.
  if (!tracking_) {
    TRACKMOUSEEVENT tme;
    tme.dwFlags = hover_from_ == HoverFrom::kNotice ? TME_HOVER | TME_LEAVE : TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    tme.dwHoverTime = 1;
    tracking_ = TrackMouseEvent(&tme);
  }
  if (hover_from_ == HoverFrom::kMove) Apply(Tracker().SetHover(true));
  Default();
}

void CSkinButton::OnMouseHover(UINT, POINT) {
  Apply(Tracker().SetHover(true));
  RefreshToolTip();
}

void CSkinButton::OnMouseLeave() {
  // The leave notice ends the request; without this reset the next visit would ask for no notices
  // and hover would never be cleared.
  tracking_ = false;
  Apply(Tracker().SetHover(false));
  RefreshToolTip();
}

void CSkinButton::OnDestroy() {
  tooltip_.Destroy();
  Default();
}

void ClipToWindowRegion(CWnd* wnd, CDC* dc) {
  CRgn region;
  if (wnd->GetWindowRgn(&region) == COMPLEXREGION) dc->SelectClipRgn(&region);
}

void CSkinButton::ApplyImageAndPlace(const SkinAttrs& attrs) {
  // The image must come first: MoveTo takes its size from image 0 and does nothing while no image
  // is loaded.
  if (attrs.Require("BasePath")) SetImage(attrs.Path("BasePath"));
  POINT at = attrs.Pair("CtrlPoint");
  MoveTo(at.x, at.y);
}

void CSkinButton::ApplyToolTipAndRegion(const SkinAttrs& attrs) {
  if (!attrs.Empty("ToolTip")) SetToolTipText(attrs.Text("ToolTip"));
  SetRegionColor(attrs.Empty("RgnClr") ? SkinImageKeyColor : attrs.Colour("RgnClr"));
}

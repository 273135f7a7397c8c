/*
 * Makes the self-sizing label a web link by adding a page and state flags. SetLink sets the font,
 * then SetLinkText the text and page; the mouse handlers change the flags and Recolour picks the
 * colour from them. While page_ is empty those handlers leave the label plain.
 */
#include "ui/controls/zr_static_link.h"

#include "base/open_url.h"

CZRStaticLink::CZRStaticLink() { SetTextColor(kNormal); }

const vs::MessageMap<CZRStaticLink>& CZRStaticLink::Map() {
  static const vs::MessageMap<CZRStaticLink> map{{
      vs::OnMouse<&CZRStaticLink::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CZRStaticLink::OnMouseHover>(WM_MOUSEHOVER),
      vs::OnSignal<&CZRStaticLink::OnMouseLeave>(WM_MOUSELEAVE),
      vs::OnMouse<&CZRStaticLink::OnButtonUp>(WM_LBUTTONUP),
      vs::OnMessage<&CZRStaticLink::OnSetCursor>(WM_SETCURSOR),
  }, &CZRStatic::Map()};
  return map;
}

void CZRStaticLink::SetLink(const std::string& page, const std::string& text, int size, BOOL bold) {
  // The font is taken from and given to the window, so this step needs one to exist.
  if (m_hWnd) UseOwnFont(size, bold, true);
  SetLinkText(text, &page);
}

void CZRStaticLink::SetLinkText(const std::string& text, const std::string* page) {
  SetText(text);
  // A null page changes the text only and keeps the present link.
  if (page) {
    page_ = *page;
    ModifyStyle(0, SS_NOTIFY);
  }
  Recolour();
}

// Visited wins over hover, so a link once clicked no longer changes under the pointer.
void CZRStaticLink::Recolour() { SetTextColor(visited_ ? kVisited : hover_ ? kHover : kNormal); }

void CZRStaticLink::OnMouseMove(UINT, POINT) {
  if (page_.empty()) return;
  if (!tracking_) {
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_HOVER | TME_LEAVE;
    tme.hwndTrack = m_hWnd;
    tme.dwHoverTime = 1;
    tracking_ = TrackMouseEvent(&tme);
  }
  Default();
}

void CZRStaticLink::OnMouseHover(UINT, POINT) {
  if (page_.empty()) return;
  hover_ = true;
  Recolour();
}

void CZRStaticLink::OnMouseLeave() {
  // With tracking_ cleared, the next move over the link requests tracking again.
  hover_ = tracking_ = false;
  Recolour();
}

bool CZRStaticLink::OnSetCursor(WPARAM, LPARAM) {
  if (page_.empty()) return false;
  ::SetCursor(LoadCursor(nullptr, IDC_HAND));
  return true;
}

void CZRStaticLink::OnButtonUp(UINT flags, POINT point) {
  if (page_.empty()) return;
  vs::OpenUrl(page_);
  visited_ = true;
  Recolour();
  Default();
}

bool CZRStaticLink::ApplySkin(std::string_view type, const SkinAttrs& attrs) {
  // A plain label type is left to the base class and gets no page.
  if (type != "ZRSTATIC_LINK") return CZRStatic::ApplySkin(type, attrs);
  if (attrs.Empty("Text")) return false;
  std::string page = attrs.Text("LinkPage");
  SetLink(page, attrs.Text("Text"), attrs.Int("TextSize"), attrs.Flag("TextBold"));
  POINT at = attrs.Pair("CtrlPoint");
  MoveTo(at.x, at.y);
  return true;
}

/*
 * Paints a label or a picture and reports clicks to the parent. The style's type value decides
 * which of the two OnPaint draws; a new picture or colour invalidates the control so that it is
 * drawn again.
 */
#include "ctl/static_text.h"

BOOL CStatic::Create(const std::string& text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "STATIC", text, style | WS_CHILD, rect, parent, id);
}

const vs::MessageMap<CStatic>& CStatic::Map() {
  static const vs::MessageMap<CStatic> map{{
      vs::OnEraseBkgnd<&CStatic::OnErase>(),
      vs::OnPaint<&CStatic::OnPaint>(),
      vs::OnMouse<&CStatic::OnButtonUp>(WM_LBUTTONUP),
      vs::OnMessage<&CStatic::OnSetImage>(STM_SETIMAGE),
  }, &CWnd::Map()};
  return map;
}

void CStatic::OnPaint(CDC& dc) {
  RECT r;
  GetClientRect(&r);
  // The types are values, not flags: SS_BITMAP (0xE) contains the bit of SS_RIGHT (2), so they
  // must be compared whole after masking.
  DWORD align = GetStyle() & SS_TYPEMASK;
  if (align == SS_BITMAP) {
    if (!picture_.IsNull()) dc.BitBlt(0, 0, picture_.Width(), picture_.Height(), vs::DC(picture_), 0, 0);
    return;
  }
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(colour_);
  dc.SelectFont(GetFont());
  dc.DrawText(GetWindowText(), &r,
              DT_WORDBREAK | DT_END_ELLIPSIS | (align == SS_CENTER ? DT_CENTER : align == SS_RIGHT ? DT_RIGHT : DT_LEFT));
}

LRESULT CStatic::OnSetImage(WPARAM type, LPARAM image) {
  const auto* picture = reinterpret_cast<const vs::Bitmap*>(image);
  if (type != IMAGE_BITMAP || !picture) return 0;
  // A copy of its own: the picture may come from a module unloaded before
  // the control goes. The control takes the picture's size.
  picture_ = picture->Copy();
  // Without SS_BITMAP the picture is stored but the size is kept, since OnPaint then draws text.
  if (m_hWnd && (GetStyle() & SS_TYPEMASK) == SS_BITMAP)
    SetWindowPos(nullptr, 0, 0, picture_.Width(), picture_.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Invalidate();
  return 0;
}

void CStatic::OnButtonUp(UINT, POINT) {
  if (GetStyle() & SS_NOTIFY) vs::NotifyParentCommand(this, 0);
}

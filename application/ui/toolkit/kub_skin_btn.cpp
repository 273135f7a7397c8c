#include "ui/toolkit/kub_skin_btn.h"

BOOL SetSkinRegion(CWnd* wnd, CLoadSprite& images, COLORREF key) {
  CRgn region;
  if (!images.MakeWindowRegion(wnd, &region, key)) return FALSE;
  wnd->SetWindowRgn(&region, TRUE);
  return TRUE;
}

void ClipToWindowRegion(CWnd* wnd, CDC* dc) {
  CRgn region;
  if (wnd->GetWindowRgn(&region) == COMPLEXREGION) dc->SelectClipRgn(&region);
}

BOOL CKubSkinBtn::SetImage(const std::string& path) {
  loaded_ = images_.LoadFile(path) && images_.GetImage(0);
  if (loaded_) {
    width_ = images_.GetImage(0)->Width;
    height_ = std::abs(images_.GetImage(0)->Height);
  }
  if (m_hWnd) {
    if (loaded_)
      ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    else if (GetButtonStyle() == BS_OWNERDRAW)
      ModifyStyle(BS_TYPEMASK, 0);
    Invalidate();
  }
  return loaded_;
}

void CKubSkinBtn::MoveTo(int x, int y) {
  if (m_hWnd && loaded_) MoveWindow(x, y, width_, height_, TRUE);
}

BOOL CKubSkinBtn::SetRegionColor(COLORREF key) { return SetSkinRegion(this, images_, key); }

BOOL CKubSkinBtn::SetToolTipText(const std::string& text) {
  return tooltip_.SetText(this, text);
}

int CKubSkinBtn::StateImageIndex(UINT state) const {
  if (state & (ODS_SELECTED | ODS_DEFAULT)) return m_pressedIndex;
  if (state & ODS_DISABLED) return m_disabledIndex;
  if (hover_) return Down ? m_pressedIndex : m_hoverIndex;
  return Down ? m_pressedIndex : m_normalIndex;
}

void CKubSkinBtn::DrawStateImage(DRAWITEMSTRUCT* item) {
  CDC* dc = item->hDC;
  ClipToWindowRegion(this, dc);
  if (loaded_)
    if (CImgB* image = images_.GetImage(StateImageIndex(item->itemState))) image->Draw(dc, 0, 0);
  dc->SelectClipRgn(nullptr);
}

void CKubSkinBtn::DrawItem(DRAWITEMSTRUCT* item) { DrawStateImage(item); }

void CKubSkinBtn::RefreshToolTip() {
  if (IsWindowEnabled()) tooltip_.Refresh(this);
}

BOOL CKubSkinBtn::PreTranslateMessage(MSG* msg) {
  tooltip_.Relay(msg);
  return CButton::PreTranslateMessage(msg);
}

LRESULT CKubSkinBtn::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE:
      if (!tracking_) {
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_HOVER | TME_LEAVE;
        tme.hwndTrack = m_hWnd;
        tme.dwHoverTime = 1;
        tracking_ = TrackMouseEvent(&tme);
      }
      break;
    case WM_MOUSEHOVER:
      hover_ = true;
      Invalidate();
      RefreshToolTip();
      return 0;
    case WM_MOUSELEAVE:
      hover_ = false;
      tracking_ = false;
      Invalidate();
      RefreshToolTip();
      return 0;
    case WM_DESTROY:
      tooltip_.Destroy();
      break;
  }
  return CButton::WindowProc(message, wparam, lparam);
}

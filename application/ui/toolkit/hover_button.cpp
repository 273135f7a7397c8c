#include "ui/toolkit/hover_button.h"

#include "ui/toolkit/kub_skin_btn.h"

BOOL CZRHoverButton::SetImage(const std::string& path) {
  CLoadSprite loaded;
  if (!loaded.LoadFile(path) || !loaded.GetImage(0)) return FALSE;
  images_.Swap(loaded);
  width_ = images_.GetImage(0)->Width;
  height_ = std::abs(images_.GetImage(0)->Height);
  loaded_ = TRUE;
  if (m_hWnd) {
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    Invalidate();
  }
  return TRUE;
}

void CZRHoverButton::MoveTo(int x, int y) {
  if (m_hWnd && loaded_) MoveWindow(x, y, width_, height_, TRUE);
}

BOOL CZRHoverButton::SetRegionColor(COLORREF key) { return SetSkinRegion(this, images_, key); }

BOOL CZRHoverButton::SetToolTipText(const std::string& text) {
  return tooltip_.SetText(this, text);
}

int CZRHoverButton::SetState(int state) {
  int previous = static_cast<int>(SendMessage(BM_GETCHECK));
  switch (state) {
    case kHover:
      m_state = kHover;
      EnableWindow(TRUE);
      break;
    case kChecked:
      m_state = kChecked;
      EnableWindow(TRUE);
      if (m_group) m_group->UncheckOthers(this);
      break;
    case kDisabled:
      m_state = kDisabled;
      EnableWindow(FALSE);
      break;
    default:
      m_state = kNormal;
      EnableWindow(TRUE);
      break;
  }
  return previous;
}

bool CZRHoverButton::Inside(LPARAM lparam) const {
  RECT r;
  GetClientRect(&r);
  return PtInRect(r, POINT{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
}

void CZRHoverButton::DrawItem(DRAWITEMSTRUCT* item) {
  CDC* dc = item->hDC;
  ClipToWindowRegion(this, dc);
  if (CImgB* image = images_.GetImage(m_state)) image->Draw(dc, 0, 0);
  dc->SelectClipRgn(nullptr);
}

BOOL CZRHoverButton::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_MOUSELEAVE && msg->hwnd == m_hWnd) {
    tooltip_.Refresh(this);
    if (m_state != kChecked && m_state != kDisabled) {
      m_state = kNormal;
      Invalidate();
      entered_ = false;
    }
  }
  tooltip_.Relay(msg);
  return CButton::PreTranslateMessage(msg);
}

LRESULT CZRHoverButton::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE: {
      LRESULT r = CButton::WindowProc(message, wparam, lparam);
      bool inside = Inside(lparam);
      if (m_state == kNormal) {
        m_state = kHover;
        entered_ = true;
        Invalidate();
      } else if (m_state == kPressed && !inside && pressing_) {
        m_state = kHover;
        Invalidate();
      } else if (m_state == kHover && inside && pressing_) {
        m_state = kPressed;
        Invalidate();
      }
      TRACKMOUSEEVENT tme;
      tme.dwFlags = TME_LEAVE;
      tme.hwndTrack = m_hWnd;
      TrackMouseEvent(&tme);
      return r;
    }
    case WM_LBUTTONDOWN:
      if (m_state != kChecked && m_state != kDisabled) {
        m_state = kPressed;
        Invalidate();
        pressing_ = true;
      }
      return CButton::WindowProc(message, wparam, lparam);
    case WM_LBUTTONUP:
      if (entered_ && Inside(lparam)) {
        if (m_group) m_group->UncheckOthers(this);
        m_state = kChecked;
        Invalidate();
      }
      pressing_ = false;
      return CButton::WindowProc(message, wparam, lparam);
    case WM_DESTROY:
      tooltip_.Destroy();
      break;
  }
  return CButton::WindowProc(message, wparam, lparam);
}

void CZRGroupHoverButton::UncheckOthers(CZRHoverButton* checked) {
  for (CZRHoverButton* b : members_) {
    if (b == checked || b->m_state == CZRHoverButton::kDisabled) continue;
    b->SetState(CZRHoverButton::kNormal);
    b->Invalidate();
  }
}

int CZRGroupHoverButton::GetCheckedIndex() const {
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (members_[i]->m_state == CZRHoverButton::kChecked) return static_cast<int>(i);
  return -1;
}

/*
 * Runs a combo box whose strings live in items_ and whose choice is selected_; window messages and
 * direct calls end in the same methods. ShowDropDown copies the items into a list box inside a
 * popup and installs a message filter that steers keys and presses while the list is open. CloseUp
 * takes both down again and may hand the list's choice to Select, which brings the edit field or
 * the face up to date. While list_ exists, items added or deleted are mirrored into it, so an
 * index means the same item in both.
 */
#include "ctl/combo_box.h"

#include <algorithm>

#include "base/utf.h"
#include "gfx/palette.h"
#include "gfx/text_layout.h"

namespace {
constexpr COLORREF kFace = vs::palette::kPaper, kFrame = vs::palette::kGrayText, kArrowFace = vs::palette::kPaperButton,
                   kText = vs::palette::kInk, kGlyph = vs::palette::kFace;

// The window the open list lives in: a top-most popup below the combo.
class CDropWindow : public CWnd {
 public:
  explicit CDropWindow(CComboBox* combo) : combo_(combo) {}
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CDropWindow>& Map() {
    static const vs::MessageMap<CDropWindow> map{{vs::OnMessage<&CDropWindow::OnCommand>(WM_COMMAND)}, &CWnd::Map()};
    return map;
  }

 private:
  // The list box sends its notices to its parent, which is this popup; passing them on unchanged
  // brings them to the combo's OnEditNotice.
  LRESULT OnCommand(WPARAM w, LPARAM l) { return combo_->SendMessage(WM_COMMAND, w, l); }
  CComboBox* combo_;
};
}  // namespace

CComboBox::CComboBox() = default;
CComboBox::~CComboBox() {
  // The filter's lambda holds this, so a combo that dies with its list open must take the filter
  // out first.
  if (filter_) vs::PopMessageFilter(filter_);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, "COMBOBOX", "", style | WS_CHILD, rect, parent, id);
}

// Double clicks share OnButtonDown because the class asks for CS_DBLCLKS: the second of two quick
// presses on the arrow arrives as WM_LBUTTONDBLCLK and would otherwise do nothing.
const vs::MessageMap<CComboBox>& CComboBox::Map() {
  static const vs::MessageMap<CComboBox> map{{
      vs::OnSignal<&CComboBox::OnCreate>(WM_CREATE),
      vs::OnSignal<&CComboBox::OnDestroy>(WM_DESTROY),
      vs::OnPaint<&CComboBox::OnPaint>(),
      vs::OnEraseBkgnd<&CComboBox::OnErase>(),
      vs::OnMouse<&CComboBox::OnButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CComboBox::OnButtonDown>(WM_LBUTTONDBLCLK),
      vs::OnKey<&CComboBox::OnKeyDown>(WM_KEYDOWN),
      vs::OnSize<&CComboBox::OnSize>(),
      vs::OnWindowChange<&CComboBox::OnSetFocus>(WM_SETFOCUS),
      vs::OnMessage<&CComboBox::OnEditNotice>(WM_COMMAND),
      vs::OnMessage<&CComboBox::OnAdd>(CB_ADDSTRING),
      vs::OnMessage<&CComboBox::OnInsert>(CB_INSERTSTRING),
      vs::OnMessage<&CComboBox::OnDelete>(CB_DELETESTRING),
      vs::OnMessage<&CComboBox::OnReset>(CB_RESETCONTENT),
      vs::OnMessage<&CComboBox::OnCount>(CB_GETCOUNT),
      vs::OnMessage<&CComboBox::OnGetSel>(CB_GETCURSEL),
      vs::OnMessage<&CComboBox::OnSetSel>(CB_SETCURSEL),
      vs::OnMessage<&CComboBox::OnGetText>(CB_GETLBTEXT),
      vs::OnMessage<&CComboBox::OnFind>(CB_FINDSTRINGEXACT),
      vs::OnMessage<&CComboBox::OnShowDropDown>(CB_SHOWDROPDOWN),
      vs::OnMessage<&CComboBox::OnDroppedState>(CB_GETDROPPEDSTATE),
      vs::OnMessage<&CComboBox::OnGetWindowText>(WM_GETTEXT),
      vs::OnMessage<&CComboBox::OnSetWindowText>(WM_SETTEXT),
  }, &CWnd::Map()};
  return map;
}

// One text line plus 8 pixels: a 16 pixel line makes a 24 pixel face, of which OnSize gives the
// edit field 20.
int CComboBox::FaceHeight() const { return vs::TextLayout("Ag", GetFont()).LineHeight(0) + 8; }

RECT CComboBox::ArrowRect() const {
  RECT r;
  GetClientRect(&r);
  if (IsDropList()) return r;
  return RECT{r.right - GetSystemMetrics(SM_CXVSCROLL), r.top, r.right, r.bottom};
}

int CComboBox::OnCreate() {
  // Scroll bars asked of a combo box are its drop list's (which always has
  // one): the closed face shows none.
  if (GetStyle() & (WS_VSCROLL | WS_HSCROLL)) ModifyStyle(WS_VSCROLL | WS_HSCROLL, 0, SWP_FRAMECHANGED);
  RECT r;
  GetClientRect(&r);
  int face = FaceHeight();
  // The created height covers face and list together: 124 pixels with a 24 pixel face leave 100
  // for the list. A height no larger than the face keeps the default.
  if (RectHeight(r) > face) list_height_ = RectHeight(r) - face;
  if (!IsDropList()) {
    edit_ = std::make_unique<CEdit>();
    // The rectangle here is provisional; the OnSize call below puts the field in its place.
    edit_->Create(ES_AUTOHSCROLL | WS_VISIBLE | (GetStyle() & WS_TABSTOP), RECT{2, 2, 10, 10}, this, kEditId);
  }
  OnSize(0, RectWidth(r), RectHeight(r));
  return 0;
}

void CComboBox::PreSubclassWindow() {
  // A drop list has no edit_, so set-up can run a second time for it; with the font unchanged its
  // height then equals the face, and list_height_ keeps its value.
  if (!edit_) OnCreate();
}

void CComboBox::OnDestroy() {
  // Closing without the choice means a combo being destroyed reports no selection change.
  if (dropped_) CloseUp(false);
  Default();
}

void CComboBox::OnSize(UINT, int cx, int cy) {
  if (sizing_) return;
  int face = FaceHeight();
  if (cy != face) {
    // The height given is the open list's; the face keeps its own.
    if (cy > face) list_height_ = cy - face;
    // SetWindowPos can bring another WM_SIZE back into this method; sizing_ makes that inner call
    // return at once, and the outer one goes on to place the edit field.
    sizing_ = true;
    SetWindowPos(nullptr, 0, 0, cx, face, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    sizing_ = false;
  }
  // With cx 120 and a 16 pixel arrow the width is 101, so the field ends at 103, one pixel before
  // the arrow. The lower bound of 1 keeps the width positive in a very narrow combo.
  if (edit_) edit_->MoveWindow(2, 2, std::max(1, cx - GetSystemMetrics(SM_CXVSCROLL) - 3), face - 4);
}

void CComboBox::OnPaint(CDC& dc) {
  RECT r;
  GetClientRect(&r);
  bool enabled = IsWindowEnabled();
  dc.FillSolidRect(r, enabled ? kFace : kArrowFace);
  dc.FrameRect(r, kFrame);
  RECT arrow{r.right - GetSystemMetrics(SM_CXVSCROLL), r.top + 1, r.right - 1, r.bottom - 1};
  dc.FillSolidRect(arrow, kArrowFace);
  int cx = (arrow.left + arrow.right) / 2, cy = (arrow.top + arrow.bottom) / 2;
  dc.SetPenColor(kGlyph);
  dc.SetBrushColor(kGlyph);
  dc.Polygon({{cx - 4, cy - 2}, {cx + 4, cy - 2}, {cx, cy + 2}});
  if (IsDropList() && selected_ >= 0) {
    RECT text{r.left + 4, r.top, arrow.left - 2, r.bottom};
    dc.SelectFont(GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kText);
    dc.DrawText(items_[static_cast<std::size_t>(selected_)], &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
}

void CComboBox::OnSetFocus(HWND) {
  // Typing belongs to the field, so focus given to the combo moves on to it. Key messages then
  // carry the field's handle, which is why PreTranslateMessage and the drop filter test for it.
  if (edit_) edit_->SetFocus();
}

void CComboBox::OnButtonDown(UINT, POINT point) {
  if (edit_) edit_->SetFocus();
  else SetFocus();
  if (PtInRect(ArrowRect(), point)) ShowDropDown(!GetDroppedState());
}

bool CComboBox::OnKeyDown(UINT vk, UINT, UINT) {
  // Alt+Down has to be tested before plain Down below, which would change the selection instead of
  // opening the list.
  if (vk == VK_F4 || (vk == VK_DOWN && GetKeyState(VK_MENU) < 0)) {
    ShowDropDown(!GetDroppedState());
    return true;
  }
  if (vk == VK_UP || vk == VK_DOWN) {
    Select(std::clamp(selected_ + (vk == VK_DOWN ? 1 : -1), 0, GetCount() - 1), true);
    return true;
  }
  return false;
}

BOOL CComboBox::PreTranslateMessage(MSG* msg) {
  // The edit field's Up, Down and F4 work the combo, not the text.
  if (msg->message == WM_KEYDOWN && edit_ && msg->hwnd == edit_->m_hWnd) {
    UINT vk = static_cast<UINT>(msg->wParam);
    if ((vk == VK_UP || vk == VK_DOWN || vk == VK_F4) && OnKeyDown(vk, 1, 0)) return TRUE;
  }
  return CWnd::PreTranslateMessage(msg);
}

void CComboBox::OnEditNotice(WPARAM w, LPARAM) {
  // Notices of two children arrive here, told apart by id: the edit field's own, and the list's as
  // passed on by CDropWindow. Select raises sizing_ while it writes the field, so that text is not
  // reported as an edit.
  if (LOWORD(w) == kEditId && HIWORD(w) == EN_CHANGE && !sizing_) vs::NotifyParentCommand(this, CBN_EDITCHANGE);
  if (LOWORD(w) == kListId && HIWORD(w) == LBN_SELCHANGE && list_) {
    // A click in the open list chooses its item.
    CloseUp(true);
  }
}

// An index of -1 clears the selection. The notice goes out last and only for a real change: its
// handler reads the new index, and nothing here touches the combo after the handler has run.
void CComboBox::Select(int index, bool notify) {
  if (index < -1 || index >= GetCount()) return;
  bool changed = index != selected_;
  selected_ = index;
  if (edit_) {
    sizing_ = true;  // the program's own change is no edit by the user
    edit_->SetWindowText(index >= 0 ? items_[static_cast<std::size_t>(index)] : std::string());
    edit_->SetSel(0, -1, TRUE);
    sizing_ = false;
  }
  Invalidate(FALSE);
  if (notify && changed) vs::NotifyParentCommand(this, CBN_SELCHANGE);
}

void CComboBox::ShowDropDown(BOOL show) {
  if (!show) {
    CloseUp(false);
    return;
  }
  if (dropped_ || !IsWindowEnabled()) return;
  // The CBN_DROPDOWN handler may destroy the combo, so the handle is kept in a local for the test
  // that follows. The handler may also fill the combo: items are copied into the list after it
  // returns.
  HWND self = m_hWnd;
  vs::NotifyParentCommand(this, CBN_DROPDOWN);
  if (!IsWindow(self)) return;
  RECT face;
  GetWindowRect(&face);
  auto drop = std::make_unique<CDropWindow>(this);
  int height = std::max(list_height_, 20);
  if (!drop->CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "ComboLBox", "", WS_POPUP,
                      MakeRect(face.left, face.bottom, RectWidth(face), height), GetTopLevel(), 0))
    return;
  drop->SetFont(GetFont(), FALSE);
  list_ = std::make_unique<CListBox>();
  list_->Create(WS_VISIBLE | WS_VSCROLL, RECT{0, 0, RectWidth(face), height}, drop.get(), kListId);
  list_->SetTrackHover(true);
  // Added in items_ order, so CloseUp can pass the list's index straight to Select.
  for (const std::string& item : items_) list_->AddString(item);
  list_->SetCurSel(selected_);
  // Shown without activation: focus stays with the combo or its field, and the filter knows the
  // keys by those handles.
  drop->ShowWindow(SW_SHOWNA);
  dropped_ = std::move(drop);
  // Keys go to the open list; a press anywhere but the combo and its list closes it.
  filter_ = vs::PushMessageFilter([this](MSG* msg) {
    if (!dropped_) return false;
    HWND h = msg->hwnd;
    bool ours = h == m_hWnd || (edit_ && h == edit_->m_hWnd);
    bool in_list = h == dropped_->m_hWnd || h == list_->m_hWnd || ::GetParent(h) == list_->m_hWnd;
    if (msg->message == WM_KEYDOWN && ours) {
      UINT vk = static_cast<UINT>(msg->wParam);
      if (vk == VK_RETURN || vk == VK_F4) CloseUp(true);
      else if (vk == VK_ESCAPE) CloseUp(false);
      else if (vk == VK_UP || vk == VK_DOWN)
        list_->SetCurSel(std::clamp(list_->GetCurSel() + (vk == VK_DOWN ? 1 : -1), 0, list_->GetCount() - 1));
      else return false;
      return true;
    }
    bool press = msg->message == WM_LBUTTONDOWN || msg->message == WM_RBUTTONDOWN || msg->message == WM_LBUTTONDBLCLK;
    if (msg->message == WM_LBUTTONDOWN && h == list_->m_hWnd) {
      // The entry already chosen changes nothing in the list, so no notice
      // closes it: the click does, as one on another entry would.
      const int at = list_->ItemFromPoint(POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)});
      if (at >= 0 && at == list_->GetCurSel()) {
        CloseUp(true);
        return true;
      }
    }
    // A press on the combo's own arrow is left to OnButtonDown. Closing the list here would make
    // that handler find it closed and open it again on the same click.
    if (press && !in_list && !(h == m_hWnd && PtInRect(ArrowRect(), POINT{GET_X_LPARAM(msg->lParam), GET_Y_LPARAM(msg->lParam)}))) {
      CloseUp(false);  // the press itself goes on to its window
    }
    return false;
  });
}

void CComboBox::CloseUp(bool take_choice) {
  if (!dropped_) return;
  // Read now, while the list still has its window.
  int chosen = list_ ? list_->GetCurSel() : -1;
  // Removed before the windows go, and set to 0 so that the destructor does not pop it a second
  // time.
  if (filter_) vs::PopMessageFilter(filter_);
  filter_ = 0;
  // The list may be the window whose click closes the list: its window goes now, its object is kept
  // until the next drop or the combo's end, so no handler still running on it meets freed memory.
  if (list_) list_->DestroyWindow();
  dropped_->DestroyWindow();
  retired_list_ = std::move(list_);
  retired_drop_ = std::move(dropped_);
  // By now list_ and dropped_ are null, so a handler called from Select sees a closed combo. It
  // may also destroy the combo, hence the saved handle and the IsWindow test before the last
  // notice.
  HWND self = m_hWnd;
  if (take_choice && chosen >= 0) Select(chosen, true);
  if (IsWindow(self)) vs::NotifyParentCommand(this, CBN_CLOSEUP);
}

int CComboBox::AddString(const std::string& text) { return InsertString(-1, text); }

int CComboBox::InsertString(int index, const std::string& text) {
  // Any index out of range appends; AddString relies on this by passing -1.
  if (index < 0 || index > GetCount()) index = GetCount();
  items_.insert(items_.begin() + index, text);
  // Keeps the same string selected: with 2 selected, an insert at 1 makes it 3. No selection, -1,
  // stays as it is because index is at least 0 here.
  if (selected_ >= index) ++selected_;
  if (list_) list_->InsertString(index, text);
  return index;
}

int CComboBox::DeleteString(int index) {
  if (index < 0 || index >= GetCount()) return static_cast<int>(CB_ERR);
  items_.erase(items_.begin() + index);
  // Removing the chosen item clears the selection and empties the edit field; removing an earlier
  // one moves the index down by one.
  if (selected_ == index) Select(-1, false);
  else if (selected_ > index) --selected_;
  if (list_) list_->DeleteString(index);
  return GetCount();
}

void CComboBox::ResetContent() {
  items_.clear();
  Select(-1, false);
  if (list_) list_->ResetContent();
}

int CComboBox::GetCount() const { return static_cast<int>(items_.size()); }
int CComboBox::GetCurSel() const { return selected_; }

int CComboBox::SetCurSel(int index) {
  if (index < -1 || index >= GetCount()) return static_cast<int>(CB_ERR);
  // A choice made by the program is not reported, so no CBN_SELCHANGE follows.
  Select(index, false);
  return index;
}

std::string CComboBox::GetLBText(int index) const {
  return index >= 0 && index < GetCount() ? items_[static_cast<std::size_t>(index)] : std::string();
}

// Looks from the entry after start, wraps round and tries start itself last: with four items and
// start 2 the order is 3, 0, 1, 2. A start of -1 goes from 0 to the end.
int CComboBox::FindStringExact(int start, const std::string& text) const {
  int n = GetCount();
  for (int k = 1; k <= n; ++k) {
    int i = (std::max(start, -1) + k) % n;
    if (vs::EqualsIgnoreCase(items_[static_cast<std::size_t>(i)], text)) return i;
  }
  return static_cast<int>(CB_ERR);
}

// The sender passes the address of a std::string, not of a character buffer.
LRESULT CComboBox::OnGetText(WPARAM index, LPARAM out) {
  if (static_cast<int>(index) >= GetCount() || !out) return CB_ERR;
  *reinterpret_cast<std::string*>(out) = GetLBText(static_cast<int>(index));
  return static_cast<LRESULT>(GetLBText(static_cast<int>(index)).size());
}

LRESULT CComboBox::OnGetWindowText(WPARAM, LPARAM out) {
  if (!out) return 0;
  auto& text = *reinterpret_cast<std::string*>(out);
  // With nothing selected GetLBText gets -1 and gives an empty string.
  text = edit_ ? edit_->GetWindowText() : GetLBText(selected_);
  return static_cast<LRESULT>(text.size());
}

LRESULT CComboBox::OnSetWindowText(WPARAM, LPARAM text) {
  if (edit_) edit_->SetWindowText(text ? reinterpret_cast<const char*>(text) : "");
  return TRUE;
}

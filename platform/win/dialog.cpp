/*
 * Keeps a table of dialog templates by id, builds modal and modeless dialogs from them and handles
 * their keyboard navigation. Create, CreateIndirect and DoModal all go through CreateFromTemplate,
 * which makes the window, and FillFromTemplate, which adds the controls and then sends
 * WM_INITDIALOG. EndDialog records the result and wakes the message loop; for a modal dialog,
 * DoModal does the hiding and destroying afterwards. Key presses come in through
 * PreTranslateMessage and IsDialogMessage, which turns them into commands or focus moves.
 */
#include "win/dialog.h"

#include <cstdio>
#include <map>

#include "base/log.h"
#include "win/layer_state.h"

namespace vs {

namespace {
// Built on first use, so a template can be registered during static initialisation, whatever the
// order of the source files.
std::map<UINT, DialogTemplate>& Templates() {
  static std::map<UINT, DialogTemplate> templates;
  return templates;
}
}  // namespace

// Registering an id again replaces its template. Dialogs already built are not affected, since
// FindDialogTemplate hands out copies.
void RegisterDialogTemplate(UINT id, DialogTemplate dialog_template) { Templates()[id] = std::move(dialog_template); }

std::optional<DialogTemplate> FindDialogTemplate(UINT id) {
  auto it = Templates().find(id);
  if (it == Templates().end()) return std::nullopt;
  return it->second;
}

}  // namespace vs

CDialog::CDialog(UINT template_id, CWnd* parent) : template_id_(template_id), parent_(parent) {}

CDialog::~CDialog() {
  if (m_hWnd) DestroyWindow();
}

BOOL CDialog::CreateFromTemplate(const vs::DialogTemplate& t, CWnd* owner, CWnd* child_of) {
  if (child_of) {
    // A page inside another window (a tab's page, a panel): at the parent's
    // top-left corner, hidden unless the template says visible.
    if (!CreateEx(t.ex_style, t.class_name, t.title, t.style & ~WS_VISIBLE & ~WS_POPUP,
                  MakeRect(0, 0, t.size.cx, t.size.cy), child_of, 0))
      return FALSE;
    return FillFromTemplate(t);
  }
  // The dialog appears centred on its owner, or on the screen.
  RECT area{0, 0, 1280, 1024};
  if (vs::Backend* b = vs::CurrentBackend()) {
    SIZE screen = b->ScreenSize();
    area = RECT{0, 0, screen.cx, screen.cy};
  }
  if (owner) owner->GetWindowRect(&area);
  // Centring example: a 400 x 300 dialog on a 1280 x 1024 area goes to 440, 362.
  RECT rect = MakeRect(area.left + (RectWidth(area) - t.size.cx) / 2, area.top + (RectHeight(area) - t.size.cy) / 2,
                       t.size.cx, t.size.cy);
  // The window starts hidden even if the template says visible, so that its controls exist and
  // WM_INITDIALOG has run before the caller shows it.
  DWORD style = (t.style & ~WS_VISIBLE & ~WS_CHILD) | WS_POPUP;
  if (!CreateEx(t.ex_style, t.class_name, t.title, style, rect, owner, 0)) return FALSE;
  return FillFromTemplate(t);
}

BOOL CDialog::FillFromTemplate(const vs::DialogTemplate& t) {
  SetFont(t.font, FALSE);
  for (const auto& item : t.items) {
    HWND h = vs::CreateWindowFromClass(item.ex_style, item.class_name, item.text, item.style | WS_CHILD, item.rect, this,
                                       item.id);
    // A control that cannot be created is logged and skipped; the dialog still opens with the
    // others.
    if (!h) vs::LogError("window layer", "control %u of dialog %u not created", item.id, template_id_);
    if (h && !item.image.IsNull()) ::SendMessage(h, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(&item.image));
  }
  // The WM_INITDIALOG handler may destroy the window, so the handle is saved first and checked
  // afterwards. FALSE then tells the callers that there is nothing to show.
  HWND self = m_hWnd;
  SendMessage(WM_INITDIALOG, 0, 0);
  return IsWindow(self);
}

INT_PTR CDialog::DoModal() {
  if (!vs::OnUiThread() || m_hWnd) return -1;
  // The owner is the parent's top-level, else the active or main window.
  CWnd* owner = parent_ ? parent_->GetTopLevel() : nullptr;
  if (!owner) owner = CWnd::FromHandle(GetActiveWindow());
  if (!owner) owner = AfxGetMainWnd();
  HWND owner_handle = owner ? owner->m_hWnd : nullptr;
  // The window the user was in when this one opened (it may be another
  // dialog over the owner) gets the keyboard back when this one ends.
  const HWND was_active = vs::layer::S().active;
  // Reset before the window is created, because a WM_INITDIALOG handler may already call
  // EndDialog. In that case the loop below is skipped and the result is kept.
  ended_ = false;
  result_ = -1;
  auto t = FindTemplate();
  if (!t || !CreateFromTemplate(*t, owner, nullptr)) return -1;
  // An owner that was already disabled, say by an outer modal dialog, must stay so when this one
  // ends; it is enabled again only if this call disabled it.
  bool owner_was_enabled = owner_handle && ::IsWindowEnabled(owner_handle);
  if (owner_was_enabled) ::EnableWindow(owner_handle, FALSE);
  if (m_hWnd && !ended_) {
    ShowWindow(SW_SHOW);
    running_modal_ = true;
    // The loop also ends when the window is destroyed without EndDialog; result_ is then still -1.
    vs::RunModalLoop([this] { return ended_ || !m_hWnd; });
    running_modal_ = false;
  }
  // The owner is enabled before the dialog goes away, so that it can take the activation, and so
  // that the enabled check below accepts it when it was the active window.
  if (owner_was_enabled && IsWindow(owner_handle)) ::EnableWindow(owner_handle, TRUE);
  if (m_hWnd) {
    ShowWindow(SW_HIDE);
    DestroyWindow();
  }
  HWND back = owner_handle;
  if (was_active && was_active != m_hWnd && IsWindow(was_active) && ::IsWindowVisible(was_active) &&
      ::IsWindowEnabled(was_active))
    back = was_active;
  if (back && IsWindow(back) && !(CWnd::FromHandle(back)->GetStyle() & WS_CHILD))
    if (vs::layer::S().active != back) vs::layer::ActivateTopLevel(back);
  return result_;
}

BOOL CDialog::Create(UINT template_id, CWnd* parent) {
  template_id_ = template_id;
  parent_ = parent;
  auto t = FindTemplate();
  return t && CreateIndirect(template_id, *t, parent);
}

BOOL CDialog::CreateIndirect(UINT template_id, const vs::DialogTemplate& t, CWnd* parent) {
  template_id_ = template_id;
  parent_ = parent;
  CWnd* owner = parent ? parent->GetTopLevel() : nullptr;
  // Without a parent window to sit in, a template with WS_CHILD is built as a popup instead.
  const bool child = (t.style & WS_CHILD) && parent && parent->m_hWnd;
  if (!CreateFromTemplate(t, owner, child ? parent : nullptr)) return FALSE;
  if (t.style & WS_VISIBLE) ShowWindow(SW_SHOW);
  return TRUE;
}

std::optional<vs::DialogTemplate> CDialog::FindTemplate() const {
  auto t = vs::FindDialogTemplate(template_id_);
  if (!t) vs::LogError("window layer", "no dialog template %u", template_id_);
  return t;
}

// Does not destroy the window, so a handler can go on using its controls after this call. A
// modeless dialog keeps its hidden window until someone destroys it or the object is deleted.
void CDialog::EndDialog(int result) {
  result_ = result;
  ended_ = true;
  if (!running_modal_ && m_hWnd) {
    // A modeless dialog simply goes away.
    ShowWindow(SW_HIDE);
  }
  ::PostMessage(nullptr, WM_NULL, 0, 0);  // wakes the loop so it sees the end
}

// Enter and Escape arrive from IsDialogMessage as IDOK and IDCANCEL commands, so keys and buttons
// share the same two handlers.
const vs::MessageMap<CDialog>& CDialog::Map() {
  static const vs::MessageMap<CDialog> map{{
      vs::OnSignal<&CDialog::HandleInitDialog>(WM_INITDIALOG),
      vs::OnCommand<&CDialog::OnOK>(IDOK),
      vs::OnCommand<&CDialog::OnCancel>(IDCANCEL),
      vs::OnSignal<&CDialog::HandleClose>(WM_CLOSE),
  }, &CWnd::Map()};
  return map;
}

BOOL CDialog::PreTranslateMessage(MSG* msg) { return IsDialogMessage(m_hWnd, msg); }

namespace {
bool IsInside(HWND dialog, HWND hwnd) {
  for (HWND h = hwnd; h; h = GetParent(h)) {
    if (h == dialog) return true;
    CWnd* w = CWnd::FromHandle(h);
    // The climb stops at a window that is not a child: the parent of a popup is its owner, and a
    // dialog opened over this one must not count as inside it.
    if (!w || !(w->GetStyle() & WS_CHILD)) break;
  }
  return false;
}

// Takes direct children only, in the order of the children list, which is therefore the Tab order.
std::vector<CWnd*> TabStops(CWnd* dialog) {
  std::vector<CWnd*> stops;
  if (auto* d = vs::layer::Resolve(dialog->m_hWnd))
    for (HWND c : d->children) {
      CWnd* w = CWnd::FromHandle(c);
      if (w && (w->GetStyle() & WS_TABSTOP) && w->IsWindowVisible() && w->IsWindowEnabled()) stops.push_back(w);
    }
  return stops;
}

void MoveFocus(CWnd* dialog, bool backwards) {
  std::vector<CWnd*> stops = TabStops(dialog);
  if (stops.empty()) return;
  HWND focus = GetFocus();
  std::size_t at = stops.size();
  for (std::size_t i = 0; i < stops.size(); ++i)
    if (stops[i]->m_hWnd == focus) at = i;
  // Wraps at both ends: with three stops, going back from 0 gives (0 + 2) % 3 = 2, and going on
  // from 2 gives 3 % 3 = 0. If the focus is on none of them, the first stop is taken in either
  // direction.
  std::size_t next = at == stops.size() ? 0 : (backwards ? (at + stops.size() - 1) : (at + 1)) % stops.size();
  HWND reached = stops[next]->m_hWnd;  // the focus handlers may delete the object
  stops[next]->SetFocus();
  // A text field reached with Tab shows all its text selected.
  if (::SendMessage(reached, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessage(reached, 0x00B1 /* EM_SETSEL */, 0, -1);
}
}  // namespace

BOOL FocusFirstTabStop(CWnd* dialog) {
  const std::vector<CWnd*> stops = dialog ? TabStops(dialog) : std::vector<CWnd*>{};
  if (stops.empty()) return FALSE;
  stops.front()->SetFocus();
  return TRUE;
}

// TRUE means the key was used up here and must not be dispatched again. The control with the focus
// is asked before the dialog acts on the key.
BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  CWnd* dlg = CWnd::FromHandle(dialog);
  if (!dlg || !IsInside(dialog, msg->hwnd) || msg->message != WM_KEYDOWN) return FALSE;
  // A control that wants the key (a multi-line edit wants Enter) keeps it.
  LRESULT wants = msg->hwnd != dialog ? SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
  if (wants & DLGC_WANTALLKEYS) return FALSE;
  if (msg->wParam == VK_TAB && (wants & DLGC_WANTTAB)) return FALSE;
  // A page inside another dialog leaves Escape and Enter to the dialog
  // around it, which the pre-translation walk reaches next.
  if ((dlg->GetStyle() & WS_CHILD) && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) return FALSE;
  switch (msg->wParam) {
    case VK_ESCAPE:
      // Sent as if the button had been clicked, so it works even if the dialog has no such button.
      dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return TRUE;
    case VK_RETURN:
      dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
      return TRUE;
    case VK_TAB:
      // GetKeyState sets the top bit while the key is down, which makes the value negative:
      // Shift+Tab goes backwards.
      MoveFocus(dlg, GetKeyState(VK_SHIFT) < 0);
      return TRUE;
    default:
      return FALSE;
  }
}

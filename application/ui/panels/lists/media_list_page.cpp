/*
 * Runs the window side shared by the media pages: it creates and dresses the list, shows its menu
 * and relays its events, leaving the row work to virtual methods. List messages arrive through the
 * message map. Deletion notices are sent, so the main window handles them before any clip goes,
 * while activations and load requests are posted and handled later.
 */
#include "ui/panels/lists/media_list_page.h"

#include "ctl/menu.h"
#include "ui/controls/skin_scroll_wnd.h"
#include "ui/controls/skin_scrollbar.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/toolkit_helpers.h"

const vs::MessageMap<CMediaListPage>& CMediaListPage::Map() {
  static const vs::MessageMap<CMediaListPage> map{{
      vs::OnSignal<&CMediaListPage::OnCreate>(WM_CREATE),
      vs::OnPaint<&CMediaListPage::OnPaint>(),
      vs::OnEraseBkgnd<&CMediaListPage::OnErase>(),
      vs::OnMessage<&CMediaListPage::OnShowWindow>(WM_SHOWWINDOW),
      vs::OnMessage<&CMediaListPage::OnItemSelectedMessage>(WM_LIST_ITEM_SELECTED),
      vs::OnMessage<&CMediaListPage::OnItemActivated>(WM_LIST_ITEM_ACTIVATED),
      vs::OnMessage<&CMediaListPage::OnItemMenu>(WM_LIST_ITEM_MENU),
      vs::OnMessage<&CMediaListPage::OnEmptyMenu>(WM_LIST_EMPTY_MENU),
      vs::OnCommand<&CMediaListPage::OnPropertyCommand>(kProperty),
      vs::OnCommand<&CMediaListPage::OnDeleteClipCommand>(kDeleteClip),
      vs::OnCommand<&CMediaListPage::OnDeleteAllCommand>(kDeleteAll),
  }, &CWnd::Map()};
  return map;
}

BOOL CMediaListPage::Create(const RECT& rect, CWnd* parent) {
  vs::RegisterWindowClass("VistrelMediaListPage", nullptr, 0);
  return CreateEx(0, "VistrelMediaListPage", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, 0);
}

int CMediaListPage::OnCreate() {
  AppContext& context = ContextOf(this);
  // Without the scroll bars' skin the page shows no list at all.
  const vs::Bitmap bars = ScrollBarSkin(context);
  // Returning 0 lets the window's creation succeed, so the page exists without a list and List()
  // stays null.
  if (bars.IsNull()) return 0;
  if (!CreateList(kListRect)) return 0;
  WrapWithSkinScrollBars(List(), bars);
  DressList(context.SkinFolder("def"));
  return 0;
}

void CMediaListPage::SetUpList(CListWndBase& list) {
  // Dragging is enabled only if the image list for the drag pictures could be made.
  list.m_dragEnabled = list.m_dragImages.Create(kPictureWidth, kPictureHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
  list.EnableToolTip();
  list.m_background = 0x000000;
  list.m_frameFocused = list.m_frameUnfocused = 0x045CFB;
  list.m_reportFocus = TRUE;
}

void CMediaListPage::OnPaint(CDC& dc) {
  RECT client;
  GetClientRect(&client);
  // OnErase reports the background as done, so this fill is what colours the area around the list.
  dc.FillSolidRect(client, 0x000000);
}

LRESULT CMediaListPage::OnShowWindow(WPARAM show, LPARAM status) {
  Default();
  CListWndBase* list = List();
  // A status of 0 means the page itself was shown or hidden by ShowWindow. Other values come from
  // changes to its parent, such as restoring it, and must not move the focus.
  if (show && status == 0 && FocusWhenShown() && list) list->FocusIfUnderPointer();
  return 0;
}

void CMediaListPage::TellMain(UINT message, WPARAM w, LPARAM l) const {
  if (CWnd* main = ContextOf(this).MainWindow()) main->SendMessage(message, w, l);
}

int CMediaListPage::DeleteSelected() { return DeleteSelectedRow() ? 1 : 0; }

int CMediaListPage::DeleteAll() {
  const bool any = RowCount() > 0;
  // The notice goes out even when the page has no rows.
  TellMain(WM_MEDIA_CLIPS_CLEARED, static_cast<WPARAM>(clip_type_), 0);
  DeleteAllRows();
  return any ? 1 : 0;
}

LRESULT CMediaListPage::OnItemSelectedMessage(WPARAM, LPARAM) {
  OnItemSelected();
  return 0;
}

LRESULT CMediaListPage::OnItemActivated(WPARAM record, LPARAM) {
  // The photo durations must be on the clip before the main window reads it.
  if (record) BeforeActivation(*reinterpret_cast<const ListItemNotify*>(record));
  // The record's pointer is posted, so the record has to stay valid until the main window has
  // handled the message.
  if (CWnd* main = ContextOf(this).MainWindow()) main->PostMessage(WM_LIST_ITEM_ACTIVATED, record, 0);
  return 0;
}

LRESULT CMediaListPage::OnItemMenu(WPARAM w, LPARAM) {
  const auto* record = reinterpret_cast<const ListItemNotify*>(w);
  if (!record || !RecordComplete(*record)) return 0;
  AppContext& context = ContextOf(this);
  CMenu menu;
  if (!LoadProgramMenu(&menu, kMenuResource, context.ProgramFolder())) return 0;
  CMenu* popup = menu.GetSubMenu(kMenuPopup);
  if (!popup) return 0;
  LocalizeMenu(popup, context.LangFilePath());
  // Only cut segments have properties to edit from here.
  if (!PropertyEnabled(*record)) popup->EnableMenuItem(kProperty, MF_BYCOMMAND | MF_GRAYED);
  POINT at{};
  // The menu is placed in screen coordinates, which is what GetCursorPos gives.
  GetCursorPos(&at);
  // The chosen command comes back to this page as WM_COMMAND. The delete commands act on the
  // list's selection, not on the record.
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
  UpdateWindow();
  return 0;
}

LRESULT CMediaListPage::OnEmptyMenu(WPARAM, LPARAM) {
  // The low word is the command and the high word the load code: the photo page's code 2 gives 2 *
  // 65536 + 1002 = 132074.
  if (CWnd* main = ContextOf(this).MainWindow())
    main->PostMessage(WM_COMMAND, MAKEWPARAM(kLoadCommand, load_code_), 0);
  return 0;
}

/*
 * Turns mouse, menu, scroll and drop input into edits of the main track and draws the result. A
 * point becomes a cell index through the shared origin, which is 0 or negative and moves left as
 * the view scrolls; hit-tests and painting must use the same origin. A drag runs through press,
 * move and release on a clone of the clip, and the project changes only at the release. An edit
 * that succeeds is sent to the main window and the cards are repainted. The cell count is kept by
 * hand, so code that adds or removes a main clip must also adjust it and refresh the scroll bar.
 */
#include "ui/panels/storyboard/edit_base_wnd.h"

#include <algorithm>

#include "clips/clip_edits.h"
#include "config/app_config.h"
#include "engine_client/media_info.h"
#include "ui/controls/list_item.h"
#include "ui/controls/list_messages.h"
#include "ui/panels/clips/clip_drawing.h"
#include "ui/panels/panel_messages.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/toolkit_helpers.h"
#include "ui/toolkit/mem_dc.h"
#include "ui/toolkit/scroll_position.h"

namespace {

// Cell i's card spans x O + 133 i + 20 .. + 105, y 31 .. 111.
constexpr int kCardLeft = 20, kCardTop = 31, kCardWidth = 105, kCardHeight = 80;
// Relative to the cell: its card ends before x 125 and the next card starts at 153, so the slot
// picture begins in the gap.
constexpr int kSlotX = 126, kSlotY = 55;
// The drag picture is a card's size, held at its centre; pixels of the mask
// colour are see-through.
constexpr COLORREF kDragMask = RGB(1, 0, 0);

// The cell whose stretch, counted from its card's left edge, holds the point: with origin -133, x
// 27 gives dx 140 and cell 1. A point up to 132 pixels left of the first card also gives 0, so
// callers must test the bounds themselves.
int CellOf(POINT p, int origin) {
  const int dx = p.x - origin - kCardLeft;
  // Truncating toward zero, as the hit-test counts.
  return dx / CEditBaseWnd::kPitch;
}

// These are the types that take a cell of their own, so this decides whether an insert or a delete
// changes the cell count. Null gives false.
bool IsMediaOrTitle(const CClipBase* c) {
  return c && (c->m_nClipType == CLIP_TYPE_MOVIE || c->m_nClipType == CLIP_TYPE_PHOTO || c->m_nClipType == CLIP_TYPE_TITLE);
}

// The types that can be copied and pasted here; titles are left out. Null gives false, so the
// result of SelectedClip can be passed unchecked.
bool IsMovieOrPhoto(const CClipBase* c) {
  return c && (c->m_nClipType == CLIP_TYPE_MOVIE || c->m_nClipType == CLIP_TYPE_PHOTO);
}

}  // namespace

CEditBaseWnd::CEditBaseWnd() = default;
// A window destroyed in mid-drag must still end the image list's drag, or the picture would stay
// on the screen. Without a drag this does nothing.
CEditBaseWnd::~CEditBaseWnd() { EndDragPicture(); }

const vs::MessageMap<CEditBaseWnd>& CEditBaseWnd::Map() {
  // Built at the first call and then shared by all instances; messages not listed go on to the map
  // of CWnd.
  static const vs::MessageMap<CEditBaseWnd> map{{
      vs::OnSignal<&CEditBaseWnd::OnCreate>(WM_CREATE),
      vs::OnPaint<&CEditBaseWnd::OnPaint>(),
      vs::OnEraseBkgnd<&CEditBaseWnd::OnErase>(),
      vs::OnSize<&CEditBaseWnd::OnSize>(),
      vs::OnScroll<&CEditBaseWnd::OnHScroll>(WM_HSCROLL),
      vs::OnMouse<&CEditBaseWnd::OnLButtonDown>(WM_LBUTTONDOWN),
      vs::OnMouse<&CEditBaseWnd::OnMouseMove>(WM_MOUSEMOVE),
      vs::OnMouse<&CEditBaseWnd::OnLButtonUp>(WM_LBUTTONUP),
      vs::OnMouse<&CEditBaseWnd::OnLButtonDblClk>(WM_LBUTTONDBLCLK),
      vs::OnMouse<&CEditBaseWnd::OnRButtonUp>(WM_RBUTTONUP),
      vs::OnFlag<&CEditBaseWnd::OnShow>(WM_SHOWWINDOW),
      vs::OnMessage<&CEditBaseWnd::OnListItemDropped>(WM_LIST_ITEM_DROPPED),
      vs::OnCommand<&CEditBaseWnd::OnBaseProperty>(kProperty),
      vs::OnCommand<&CEditBaseWnd::OnClipCopy>(kCopy),
      vs::OnCommand<&CEditBaseWnd::OnClipPaste>(kPaste),
      vs::OnCommand<&CEditBaseWnd::OnDeleteClip>(kDeleteClip),
      vs::OnCommand<&CEditBaseWnd::OnDeleteTrans>(kDeleteTrans),
      vs::OnCommand<&CEditBaseWnd::OnDeleteAll>(kDeleteAll),
  }, &CWnd::Map()};
  return map;
}

BOOL CEditBaseWnd::Create(const RECT& rect, CWnd* parent, UINT id) {
  // Without CS_DBLCLKS Windows would send a second plain press instead of WM_LBUTTONDBLCLK.
  // WS_CLIPCHILDREN below keeps the painting off the scroll bar, and the window starts hidden, as
  // WS_VISIBLE is not given.
  vs::RegisterWindowClass("Zentaril_Edit_Base", nullptr, CS_DBLCLKS);
  return CreateEx(0, "Zentaril_Edit_Base", "", WS_CHILD | WS_CLIPCHILDREN, rect, parent, id);
}

int CEditBaseWnd::OnCreate() {
  // Room for one picture is enough, as a drag adds its picture and takes it out again at the end.
  m_dragImages.Create(kCardWidth, kCardHeight, ILC_COLORDDB | ILC_MASK, 1, 1);
  InitSkin();
  GetClientRect(&m_rcClient);
  // OnSize places the bar only once InitSkin has created it, so this call must come after
  // InitSkin.
  OnSize(0, RectWidth(m_rcClient), RectHeight(m_rcClient));
  return 0;
}

void CEditBaseWnd::InitSkin() {
  AppContext& context = ContextOf(this);
  // The rectangle is provisional; OnSize gives the bar its real place and width.
  m_scrollBar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, RECT{0, 0, 10, kBarHeight}, this, kScrollBarId);
  if (vs::Bitmap bar = ScrollBarSkin(context); !bar.IsNull()) m_scrollBar.SetBitmap(bar);
  m_bSkinReady = true;
  m_frames.Load(context.SkinFolder("def") + "def_edit_base_frame.kub");
  m_slots.Load(context.SkinFolder("def") + "def_edit_base_trans.KUB");
}

// The two rectangles are stored even before the bar exists; only the rest waits for it. With a
// height of 200 the cards take y 0 to 183, the bar follows with 15 pixels, and 2 stay free below.
// A window lower than 17 pixels gets an empty card area, not a negative one.
void CEditBaseWnd::OnSize(UINT, int cx, int cy) {
  m_rcClient = RECT{0, 0, cx, cy};
  m_rcCards = RECT{0, 0, cx, std::max(0, cy - kBarHeight - kBarGap)};
  if (!m_bSkinReady || !m_scrollBar.m_hWnd) return;
  m_scrollBar.MoveWindow(0, cy - kBarHeight - kBarGap, cx, kBarHeight);
  UpdateScrollBar();
}

void CEditBaseWnd::UpdateScrollBar() {
  if (!m_scrollBar.m_hWnd) return;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  info.nMin = 0;
  // The range is in pixels and has a full page of empty cells behind the counted ones. One cell
  // gives 8 * 133 = 1064 with a page of 931.
  info.nMax = (m_nCellCount + kPageCells) * kPitch;
  info.nPage = kPageCells * kPitch;
  // The origin is the negated scroll position, so the sign turns here and again in OnHScroll.
  info.nPos = -m_nOrigin;
  m_scrollBar.SetScrollInfo(&info, TRUE);
}

void CEditBaseWnd::ResetView() {
  const CClipGeneralManager* clips = Clips();
  m_nOrigin = 0;
  // One cell more than there are main clips, so an empty one always follows the last card.
  m_nCellCount = (clips ? clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN) : 0) + 1;
  UpdateScrollBar();
  // Can be called before the window exists: the bar update returns early and there is nothing to
  // invalidate.
  if (m_hWnd) InvalidateRect(&m_rcCards, FALSE);
}

void CEditBaseWnd::OnHScroll(UINT code, UINT, HWND) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  // The position is read from the bar because the one carried by WM_HSCROLL has only 16 bits;
  // nTrackPos is the thumb's place while it is dragged.
  m_scrollBar.GetScrollInfo(&info, SIF_ALL);
  const std::optional<int> wanted =
      code == SB_THUMBTRACK ? info.nTrackPos : SteppedScrollPosition(code, info.nPos, static_cast<int>(info.nPage));
  // A code that leads to no new position leaves the view as it is.
  if (!wanted) return;
  int position = *wanted;
  // The last position still fills a page: 3 cells give 10 * 133 - 931 = 399, so the origin goes
  // down to -399.
  const int limit = std::max(0, (m_nCellCount + kPageCells) * kPitch - static_cast<int>(info.nPage));
  position = std::clamp(position, 0, limit);
  info.fMask = SIF_POS;
  info.nPos = position;
  m_scrollBar.SetScrollInfo(&info, code != SB_THUMBTRACK);
  m_nOrigin = -position;
  InvalidateRect(&m_rcCards, TRUE);
}

// --- Hit-tests ---------------------------------------------------------------

int CEditBaseWnd::CardIndexAt(POINT p) const {
  // The index is not compared with the number of clips, so an empty cell is a valid result and
  // callers must check it.
  const int i = CellOf(p, m_nOrigin);
  const int left = m_nOrigin + kPitch * i + kCardLeft;
  const bool inside = p.x >= left && p.x < left + kCardWidth && p.y >= kCardTop && p.y < kCardTop + kCardHeight;
  // The sign test makes every miss on the left exactly -1. With origin 0, x -246 would otherwise
  // lie in the card of cell -2 and return -2.
  return inside && p.x - m_nOrigin - kCardLeft >= 0 ? i : -1;
}

int CEditBaseWnd::TransitionSlotAt(POINT p) const {
  const int i = CellOf(p, m_nOrigin);
  // The slot reaches back over the right part of its card and ends where CellOf counts the next
  // cell. With origin 0, x 140 is slot 0, while x 160 belongs to cell 1, whose slot starts at 218.
  const int left = m_nOrigin + kPitch * i + 85;
  const bool inside = p.x >= left && p.x < m_nOrigin + kPitch * i + 270 && p.y >= 15 && p.y < 129;
  return inside && p.x - m_nOrigin - kCardLeft >= 0 ? i : -1;
}

// TRUE with a null clip means an empty cell or a gap without a transition, so callers must test
// both the result and the pointer.
BOOL CEditBaseWnd::ClipAt(POINT p, CClipBase** out) const {
  *out = nullptr;
  const CClipGeneralManager* clips = Clips();
  if (!clips) return FALSE;
  const int mains = clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
  CClipBase* clip = nullptr;
  // The card is asked first because the areas overlap: x 100, y 50 lies in card 0 and in slot 0,
  // and must pick the card.
  if (int i = CardIndexAt(p); i >= 0) {
    if (i < mains) clip = clips->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, i);
  } else if (int s = TransitionSlotAt(p); s >= 0) {
    // A transition hangs on the clip after the gap, so slot s reads the link of clip s + 1; the
    // last card has no neighbour and gives null.
    if (s + 1 < mains) clip = clips->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, s + 1)->GetLinkedClip();
  } else {
    return FALSE;
  }
  if (clip && clip->m_nClipState == CLIP_STATE_MARKED) return FALSE;
  *out = clip;
  return TRUE;
}

// --- Painting -------------------------------------------------------------------

void CEditBaseWnd::OnPaint(CDC& dc) { DrawAll(&dc); }

void CEditBaseWnd::DrawAll(CDC* dc) {
  if (!m_bSkinReady) return;
  // Everything is drawn into memory and copied at the Flush. The area must be filled completely
  // here, since the erase handler paints nothing.
  CMemDC mem(dc, m_rcCards);
  mem.FillSolidRect(0, 0, RectWidth(m_rcCards), RectHeight(m_rcCards), RGB(0x14, 0x17, 0x1C));
  for (int i = 0; i < m_nCellCount + kPageCells; ++i) {
    const int x = m_nOrigin + kPitch * i;
    // The slot picture starts at 126 and reaches beyond its own cell, so a cell that has scrolled
    // out on the left is drawn a little longer than its card needs.
    if (x > m_rcCards.right || x + kPitch + kSlotX < 0) continue;
    m_frames.DrawImage(mem, 0, x + kCardLeft, kCardTop, true);
    m_slots.DrawImage(mem, 0, x + kSlotX, kSlotY, true);
  }
  // Clips come in a second pass, on top of the empty frames and slots.
  if (const CClipGeneralManager* clips = Clips()) {
    const AppContext& context = ContextOf(this);
    const int mains = clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
    for (int i = 0; i < mains; ++i) {
      const int x = m_nOrigin + kPitch * i;
      if (x > m_rcCards.right || x + kPitch < 0) continue;
      DrawClipCard(*clips->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, i), mem, m_nOrigin, i, context);
    }
  }
  mem.Flush();
}

void CEditBaseWnd::RepaintCards() {
  InvalidateRect(&m_rcCards, FALSE);
  // Paints at once instead of when the message queue is empty.
  UpdateWindow();
}

// --- Mouse --------------------------------------------------------------------------

void CEditBaseWnd::Notify(UINT message, WPARAM w, LPARAM l) {
  CWnd* main = ContextOf(this).MainWindow();
  if (!main) main = GetParent();
  if (main) main->SendMessage(message, w, l);
}

CClipGeneralManager* CEditBaseWnd::Clips() const { return ContextOf(this).Clips(); }

void CEditBaseWnd::Select(CClipBase* clip) {
  CClipGeneralManager* clips = Clips();
  if (!clips) return;
  // The old clip is set back first and the new one marked last, so selecting the same clip again
  // leaves it selected. Null only clears the selection.
  if (CClipBase* selected = clips->SelectedClip()) selected->m_nClipState = CLIP_STATE_NORMAL;
  if (clip != clips->SelectedClip()) {
    clips->SetSelectedClip(clip);
    InvalidateRect(&m_rcCards, FALSE);
  }
  if (clip) clip->m_nClipState = CLIP_STATE_SELECTED;
}

void CEditBaseWnd::OnLButtonDown(UINT flags, POINT point) {
  CAppConfig* config = ContextOf(this).Config();
  // The storyboard edits what the preview shows: the project first.
  if (config && config->m_nPreviewKind != PREVIEW_PROJECT) {
    // Such a press only sends the message; it selects nothing and starts no drag.
    Notify(WM_TIMELINE_CHANGED, 0, 0);
    return;
  }
  CClipGeneralManager* clips = Clips();
  if (!clips) return;
  EndDragPicture();  // a picture left over from a release that never came
  // With the capture, moves and the release arrive even outside the window. It is taken for a
  // press on nothing too, and OnLButtonUp gives it back.
  SetCapture();
  CClipBase* picked = nullptr;
  if (!ClipAt(point, &picked)) picked = nullptr;
  Select(picked);
  if (!picked) return;
  // A Ctrl press marks the clip as picked and ends here, before the drag is prepared.
  if (flags & MK_CONTROL) {
    clips->SetPickedClip(picked);
    return;
  }
  // The clone takes the trial positions of the drag, so the real clip stays in place until the
  // release. Without a clone the press cannot become a drag.
  m_pDragCopy.reset(picked->Clone(false, false));
  m_nDragMode = m_pDragCopy ? kPressed : kIdle;
  m_bDragImageArmed = m_nDragMode == kPressed;
}

void CEditBaseWnd::OnMouseMove(UINT, POINT point) {
  CClipGeneralManager* clips = Clips();
  if (m_nDragMode == kIdle || !clips || !m_pDragCopy || !clips->SelectedClip()) return;
  clips->SetStartToMainClip(CardIndexAt(point), m_pDragCopy.get());
  // The press becomes a drag once the clone's start differs from the clip's own, so a small
  // tremble on the card stays a click. There is no way back: returning to the old place still ends
  // as a drag.
  if (m_nDragMode == kPressed && m_pDragCopy->m_tmStart.m_nTime != clips->SelectedClip()->m_tmStart.m_nTime)
    m_nDragMode = kDragged;
  MoveDragPicture();
}

void CEditBaseWnd::MoveDragPicture() {
  if (!m_bDragImageArmed) return;
  POINT screen;
  GetCursorPos(&screen);
  if (!m_bDragImageShown) {
    const CClipGeneralManager* clips = Clips();
    const ClipBitmap* thumbnail = clips && clips->SelectedClip() ? clips->SelectedClip()->GetThumbnail() : nullptr;
    // Still armed, so the next move tries again.
    if (!thumbnail) return;
    const int index = m_dragImages.Add(BitmapOf(*thumbnail), kDragMask);
    if (index < 0) return;
    // The hot spot is the card's centre, 52 and 40. A null window makes the drag relative to the
    // whole screen, so the cursor position is used without conversion.
    if (!m_dragImages.BeginDrag(index, POINT{kCardWidth / 2, kCardHeight / 2}) ||
        !CImageList::DragEnter(nullptr, screen)) {
      CImageList::EndDrag();
      // The picture must go out again on failure: EndDragPicture removes index 0 and relies on the
      // list holding just the one shown.
      m_dragImages.Remove(index);
      return;
    }
    m_bDragImageShown = true;
  }
  CImageList::DragMove(screen);
}

// Can be called at any time, as the picture is taken down only if it was shown. Both flags are
// cleared in any case, so a later move shows nothing until the next press arms it.
void CEditBaseWnd::EndDragPicture() {
  if (m_bDragImageShown) {
    CImageList::DragLeave(nullptr);
    CImageList::EndDrag();
    m_dragImages.Remove(0);
  }
  m_bDragImageArmed = m_bDragImageShown = false;
}

void CEditBaseWnd::OnLButtonUp(UINT, POINT) {
  CClipGeneralManager* clips = Clips();
  CClipBase* selected = clips ? clips->SelectedClip() : nullptr;
  // Must be read before the mode is reset below; a double click arrives after this release and
  // asks for it.
  m_bLastPressWasClick = m_nDragMode != kDragged;
  if (m_nDragMode == kPressed && selected) {
    Notify(WM_TIMELINE_SELECTION_CHANGED, static_cast<WPARAM>(selected->m_tmStart.m_nTime), 1);
  } else if (m_nDragMode == kDragged && selected && m_pDragCopy) {
    ClipEdits(*clips).CommitDrag(ClipEdits::Drag::kMove, CLIP_TRACK_MAIN, selected, m_pDragCopy.get());
    // The start is read after the commit, so the message carries the place where the clip landed.
    Notify(WM_TIMELINE_CHANGED, static_cast<WPARAM>(selected->m_tmStart.m_nTime), 0);
  }
  EndDragPicture();
  // The clone is needed by the commit above and can go only now.
  m_pDragCopy.reset();
  m_nDragMode = kIdle;
  // Released only if this window still holds it, so a capture taken over by another window is left
  // alone.
  if (::GetCapture() == m_hWnd) ReleaseCapture();
  RepaintCards();
}

void CEditBaseWnd::OnLButtonDblClk(UINT flags, POINT point) {
  // The first press selected the card's or the slot's clip: it opens. A
  // press after a drag, a Ctrl press, a press on nothing and one while the
  // preview shows a single item stay presses.
  const CAppConfig* config = ContextOf(this).Config();
  CClipBase* clip = nullptr;
  const bool project = !config || config->m_nPreviewKind == PREVIEW_PROJECT;
  // ClipAt fills the clip that the last test reads, so the order of these two matters; an empty
  // cell passes the first and fails the second.
  if (!project || !m_bLastPressWasClick || (flags & MK_CONTROL) || !ClipAt(point, &clip) || !clip) {
    OnLButtonDown(flags, point);
    return;
  }
  EndDragPicture();
  m_pDragCopy.reset();
  // Back to idle before the dialog opens, so the release that ends the double click neither
  // reports a selection nor commits a move.
  m_nDragMode = kIdle;
  Select(clip);
  RepaintCards();
  OnBaseProperty();
}

void CEditBaseWnd::OnShow(BOOL show) {
  Default();
  if (!show) return;
  const CClipGeneralManager* clips = Clips();
  // Counted anew from the track each time the view appears, so changes made elsewhere while it was
  // hidden are taken in.
  m_nCellCount = (clips ? clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN) : 0) + 1;
  UpdateScrollBar();
}

LRESULT CEditBaseWnd::OnListItemDropped(WPARAM record, LPARAM) {
  const auto* notice = reinterpret_cast<const ListItemNotify*>(record);
  if (!notice || !notice->item_data) return 0;
  POINT point;
  // The record carries the item, and the place is where the pointer is when the message is
  // handled.
  GetCursorPos(&point);
  ScreenToClient(&point);
  DropClip(notice->item_data, point);
  return 0;
}

// --- Drops ------------------------------------------------------------------------------

std::int32_t CEditBaseWnd::InsertTimeAt(POINT point) const {
  // Callers have already checked that there is a clip manager, so it is used without a test.
  const CClipGeneralManager* clips = Clips();
  const int mains = clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
  if (mains == 0) return 0;
  const int i = CardIndexAt(point);
  // The start of the card hit, so the new clip goes before it. A gap or an empty cell falls
  // through to the end of the track: at x 140 with origin 0 no card is hit and the clip is
  // appended.
  if (i >= 0 && i < mains) return clips->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, i)->m_tmStart.m_nTime;
  return clips->GetTrackEndTime(CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
}

int CEditBaseWnd::DropClip(const CClipBase* clip, POINT point) {
  CClipGeneralManager* clips = Clips();
  if (!clip || !clips) return 0;
  CClipBase* added = nullptr;
  switch (clip->m_nClipType) {
    case CLIP_TYPE_MOVIE:
    case CLIP_TYPE_PHOTO:
      added = ClipEdits(*clips).InsertCopy(CLIP_TRACK_MAIN, clip, InsertTimeAt(point));
      break;
    case CLIP_TYPE_TITLE:
      added = ClipEdits(*clips).InsertCopy(CLIP_TRACK_MAIN, clip, 0);
      break;
    case CLIP_TYPE_TRANS: {
      const int i = TransitionSlotAt(point);
      const int mains = clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
      // A transition needs a clip on both sides: with 3 main clips, slots 0 and 1 accept it and
      // slot 2 is refused.
      if (i < 0 || i + 1 >= mains) return 0;
      added = ClipEdits(*clips).InsertCopy(CLIP_TRACK_MAIN, clip,
                                           clips->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, i + 1)->GetEndTime().m_nTime);
      break;
    }
    default:
      return 0;
  }
  if (!added) return 0;
  RepaintCards();
  std::int32_t start = added->m_tmStart.m_nTime;
  // A title is reported 10 earlier than it starts, but not before 0: 3000 becomes 2990 and 5
  // becomes 0.
  if (added->m_nClipType == CLIP_TYPE_TITLE) start = std::max(0, start - 10);
  Notify(WM_TIMELINE_CHANGED, static_cast<WPARAM>(start), 0);
  // A transition sits in a gap and takes no cell, so the count stays.
  if (IsMediaOrTitle(added)) {
    ++m_nCellCount;
    UpdateScrollBar();
  }
  return 1;
}

// --- Context menu and its commands ---------------------------------------------------------

CEditBaseWnd::MenuItems CEditBaseWnd::ItemsAt(POINT point) {
  // Asking for the items also selects the clip at the point, or clears the selection. The menu's
  // commands act on the selected clip, so this must happen before they run.
  CClipGeneralManager* clips = Clips();
  CClipBase* picked = nullptr;
  if (!ClipAt(point, &picked)) picked = nullptr;
  Select(picked);
  const CClipBase* clipboard = clips ? clips->CopiedClip() : nullptr;
  MenuItems items{};
  items.property = items.deleteClip = picked != nullptr;
  items.copy = IsMovieOrPhoto(picked);
  // Depends on the copied clip alone, so paste is offered over empty cells as well.
  items.paste = IsMovieOrPhoto(clipboard);
  return items;
}

void CEditBaseWnd::OnRButtonUp(UINT, POINT point) {
  const MenuItems items = ItemsAt(point);
  // TrackPopupMenu returns only when the menu closes, so the new selection must be painted first.
  RepaintCards();
  // The BASE_EDIT popup of the program's menu resource, in the language's
  // texts, with what cannot be done here grayed.
  AppContext& context = ContextOf(this);
  CMenu menu;
  if (!LoadProgramMenu(&menu, kMenuResource, context.ProgramFolder())) return;
  CMenu* popup = menu.GetSubMenu(kMenuPopup);
  if (!popup) return;
  LocalizeMenu(popup, context.LangFilePath());
  const std::pair<UINT, bool> states[] = {
      {kProperty, items.property}, {kCopy, items.copy}, {kPaste, items.paste}, {kDeleteClip, items.deleteClip}};
  for (const auto& [id, enabled] : states)
    if (!enabled) popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
  // The menu is placed in screen coordinates, while the mouse message gives them relative to the
  // window.
  ClientToScreen(&point);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

void CEditBaseWnd::OnBaseProperty() {
  CClipGeneralManager* clips = Clips();
  CClipBase* clip = clips ? clips->SelectedClip() : nullptr;
  if (!clip) return;
  // The in-point is kept from before the dialog, as it is compared with the clip's own afterwards.
  const std::int32_t in = clip->m_tmIn.m_nTime;
  if (clip->ShowProperty(1) != 1) return;
  ClipEdits(*clips).ApplyPropertyChange(clip);
  // The card shows the frame at a new in-point; a movie that cannot be read
  // keeps its picture, and its change is still told.
  if (clip->m_nClipType == CLIP_TYPE_MOVIE && in != clip->m_tmIn.m_nTime)
    if (ClipBitmapPtr thumbnail = CMediaInfo(clip->m_strPath).GetThumbnail(clip->m_tmIn.m_nTime))
      clip->SetThumbnail(std::move(thumbnail));
  Notify(WM_TIMELINE_CHANGED, static_cast<WPARAM>(clip->m_tmStart.m_nTime), 0);
  RepaintCards();
}

void CEditBaseWnd::OnClipCopy() {
  CClipGeneralManager* clips = Clips();
  // A selected title or an empty selection leaves the earlier copied clip in place.
  if (clips && IsMovieOrPhoto(clips->SelectedClip())) clips->SetCopiedClip(clips->SelectedClip());
}

void CEditBaseWnd::OnClipPaste() {
  CClipGeneralManager* clips = Clips();
  if (!clips || !IsMovieOrPhoto(clips->CopiedClip())) return;
  POINT point;
  // The clip lands where the pointer is when the command runs, which after a menu choice is the
  // place of the menu item.
  GetCursorPos(&point);
  ScreenToClient(&point);
  CClipBase* added = ClipEdits(*clips).InsertCopy(CLIP_TRACK_MAIN, clips->CopiedClip(), InsertTimeAt(point));
  if (!added) return;
  RepaintCards();
  Notify(WM_TIMELINE_CHANGED, static_cast<WPARAM>(added->m_tmStart.m_nTime), 0);
  // Paste lets through movies and photos only, and both take a cell, so no test of the type is
  // needed.
  ++m_nCellCount;
  UpdateScrollBar();
}

void CEditBaseWnd::OnDeleteClip() {
  CClipGeneralManager* clips = Clips();
  CClipBase* clip = clips ? clips->SelectedClip() : nullptr;
  if (!clip) return;
  // The type and start are read before the delete, because the clip must not be touched after it.
  const bool main = IsMediaOrTitle(clip);
  const WPARAM start = static_cast<WPARAM>(clip->m_tmStart.m_nTime);
  if (!ClipEdits(*clips).DeleteOne(clip)) return;
  Notify(WM_TIMELINE_CHANGED, start, 0);
  // Never below 1, the empty cell to append to.
  if (main) m_nCellCount = std::max(1, m_nCellCount - 1);
  UpdateScrollBar();
  RepaintCards();
}

void CEditBaseWnd::OnDeleteTrans() {
  CClipGeneralManager* clips = Clips();
  if (!clips || !ClipEdits(*clips).DeleteTransitions()) return;
  // Transitions take no cells, so the count is left as it is.
  Notify(WM_TIMELINE_CHANGED, 0, 1);
  UpdateScrollBar();
  RepaintCards();
}

void CEditBaseWnd::OnDeleteAll() {
  CClipGeneralManager* clips = Clips();
  if (!clips || !ClipEdits(*clips).DeleteAll()) return;
  Notify(WM_TIMELINE_CHANGED, 0, 0);
  // The origin must be reset before the bar is updated, as the bar takes its position from it.
  m_nOrigin = 0;
  m_nCellCount = 1;
  UpdateScrollBar();
  RepaintCards();
}

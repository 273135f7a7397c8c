// The detailed timeline's context menu and its commands: a clip's property
// dialog (directly, or through a submenu of the overlays under the mouse),
// copy and paste, and the deletes of one clip, of one kind and of all.

#include <cstddef>
#include <initializer_list>
#include <string>

#include "clips/clip_edits.h"
#include "config/app_config.h"
#include "ui/panels/panel_messages.h"
#include "ui/panels/timeline/edit_detail_ctrl.h"
#include "ui/panels/timeline/timeline_geometry.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/toolkit_helpers.h"

namespace {

// Builds the detailed timeline's right-click menu and carries out the edits picked from it.
// Opening the menu first selects the clip under the mouse; the commands then work on that
// selection, not on a point. The edits themselves go through ClipEdits, and a successful one is
// followed by a notice to the main window, a new scroll range and a repaint. Two records hold clip
// pointers between calls: the candidate list, which ties submenu ids to clips, and the shared
// press memory, which must let go of clips that are deleted.
bool InKind(const CClipBase* clip, int listKind) {
  return clip && (listKind == 0 || clip->m_nClipList == listKind);
}

}  // namespace

// A setting counts as on only when it is exactly 1. Without a configuration, and for kinds that
// have no setting, the answer is on.
bool CEditDetailCtrl::IncludeFlagOn(int listKind) const {
  const CAppConfig* config = Config();
  if (!config) return true;
  switch (listKind) {
    case CLIP_LIST_TRANS: return config->m_bBuildTrans == 1;
    case CLIP_LIST_IMAGE: return config->m_bBuildImage == 1;
    case CLIP_LIST_TEXT: return config->m_bBuildText == 1;
    case CLIP_LIST_BGM: return config->m_bBuildBgm == 1;
    default: return true;
  }
}

// A kind of 0 matches any clip. The kind is read through the remembered pointers, so the clips
// must still exist.
void CEditDetailCtrl::ForgetPresses(int listKind) {
  TimelinePressMemory& presses = TimelinePresses();
  if (InKind(presses.lastPressed, listKind)) presses.lastPressed = nullptr;
  if (InKind(presses.lastReported, listKind)) presses.lastReported = nullptr;
}

LRESULT CEditDetailCtrl::OnRButtonUp(UINT, POINT point) {
  // WM_CONTEXTMENU carries screen coordinates, while the button message gives client ones.
  ClientToScreen(&point);
  SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(point.x, point.y));
  return 0;
}

LRESULT CEditDetailCtrl::OnContextMenu(WPARAM, LPARAM screenPoint) {
  const AppContext& context = ContextOf(this);
  CMenu menu;
  if (!LoadProgramMenu(&menu, kMenuResource, context.ProgramFolder())) return 0;
  CMenu* popup = menu.GetSubMenu(kMenuPopup);
  if (!popup) return 0;
  LocalizeMenu(popup, context.LangFilePath());

  // The signed macros keep negative coordinates, which occur on a monitor left of or above the
  // primary one. The popup needs the screen point, the hit tests the client point.
  const POINT screen{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  POINT p = screen;
  ScreenToClient(&p);
  const int row = RowFromPoint(p);
  const int track = ListKindToTrack(row);
  const int t = TimeAtX(p.x);

  CClipGeneralManager* clips = Clips();
  CClipBase* target = ClipUnder(p);
  if (clips) {
    CClipBase* selected = clips->SelectedClip();
    // A marked clip keeps its state when it loses the selection; resetting it would hide that its
    // kind is switched off.
    if (selected && selected->m_nClipState != CLIP_STATE_MARKED) selected->m_nClipState = CLIP_STATE_NORMAL;
    clips->SetSelectedClip(target);
  }
  if (target) {
    // The range test relies on the order of the kind constants. A BGM clip with m_bBuildBgm at 0
    // becomes marked, with 1 selected; a clip outside the range is selected whatever the settings.
    const bool optional = target->m_nClipList >= CLIP_LIST_TRANS && target->m_nClipList <= CLIP_LIST_BGM;
    target->m_nClipState = optional && !IncludeFlagOn(target->m_nClipList) ? CLIP_STATE_MARKED : CLIP_STATE_SELECTED;
    BuildPropertySubmenu(track, row, popup, t);
  } else {
    for (UINT id : {ID_DETAIL_EDIT_PROPERTY, ID_DETAIL_EDIT_CLIP_COPY, ID_DETAIL_EDIT_DELETE_CLIP})
      popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
  }
  // Paste depends on the copied clip alone, so it stays available over empty space.
  if (!clips || !clips->CopiedClip()) popup->EnableMenuItem(ID_DETAIL_EDIT_CLIP_PASTE, MF_BYCOMMAND | MF_GRAYED);
  RepaintClipArea();
  // The popup runs its own message loop, in which this window can be destroyed, so members are
  // touched afterwards only if it still lives.
  vs::WindowLife life(this);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
  if (life) UpdateWindow();
  return 0;
}

// Needs a clip manager and a selected clip, which the caller has ensured by finding a target. The
// list and the ids are rebuilt together: with three candidates the entries get
// kPropertySubmenuFirst + 0, 1 and 2, and OnPropertySubmenu subtracts the base to index the list.
void CEditDetailCtrl::BuildPropertySubmenu(int track, int row, CMenu* menu, int time) {
  m_candidates.clear();
  menu->DeleteMenu(ID_DETAIL_EDIT_PROPERTY, MF_BYCOMMAND);
  CClipGeneralManager* clips = Clips();
  const int n = clips->CountClipsAt(track, row, time);
  const std::string label = ContextOf(this).LangText("pop_menu", "ID_DETAIL_EDIT_PROPERTY");
  CMenu sub;
  sub.CreatePopupMenu();
  // Here the selected clip is the only choice, and its entry keeps the ordinary property id, which
  // needs no index.
  if (n == -1) {
    sub.AppendMenu(MF_STRING, ID_DETAIL_EDIT_PROPERTY, clips->SelectedClip()->m_strName);
    m_candidates.push_back(clips->SelectedClip());
  } else if (n > 0) {
    clips->GetClipAt(track, row, m_candidates, time);
    for (std::size_t i = 0; i < m_candidates.size(); ++i)
      sub.AppendMenu(MF_STRING, kPropertySubmenuFirst + i, m_candidates[i]->m_strName);
  }
  menu->InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.GetSafeHmenu()), label);
}

CClipBase* CEditDetailCtrl::ClipUnder(POINT point) const {
  CClipGeneralManager* clips = Clips();
  if (!clips) return nullptr;
  const int row = RowFromPoint(point);
  const int t = TimeAtX(point.x);
  CClipBase* selected = clips->SelectedClip();
  // The selected clip wins where clips overlap. Both ends count: one spanning 1000 to 4000 is hit
  // at 1000 and at 4000.
  if (selected && selected->m_nClipList == row && selected->m_tmStart.m_nTime <= t &&
      t <= selected->GetEndTime().m_nTime)
    return selected;
  return clips->FindClipAt(ListKindToTrack(row), row, nullptr, t);
}

void CEditDetailCtrl::SelectForProperty(CClipBase* clip) {
  CClipGeneralManager* clips = Clips();
  CClipBase* selected = clips->SelectedClip();
  if (clip != selected) RepaintClipArea();
  // Normal is set before selected, so a clip that is already the selection still ends up selected.
  if (selected && selected->m_nClipState != CLIP_STATE_MARKED) selected->m_nClipState = CLIP_STATE_NORMAL;
  clips->SetSelectedClip(clip);
  if (clip->m_nClipState != CLIP_STATE_MARKED) clip->m_nClipState = CLIP_STATE_SELECTED;
}

void CEditDetailCtrl::OnPropertySubmenu(UINT id) {
  CClipGeneralManager* clips = Clips();
  const std::size_t index = id - kPropertySubmenuFirst;
  // Only the menu built last offers these ids; any other index is ignored.
  if (!clips || id < kPropertySubmenuFirst || index >= m_candidates.size()) return;
  SelectForProperty(m_candidates[index]);
  OnDetailProperty();
}

void CEditDetailCtrl::OnDetailProperty() {
  CClipGeneralManager* clips = Clips();
  CClipBase* clip = clips ? clips->SelectedClip() : nullptr;
  if (!clip || clip->ShowProperty(1) != 1) return;
  ClipEdits(*clips).ApplyPropertyChange(clip);
  // Read after the change is applied, since that can move the clip.
  const int start = clip->m_tmStart.m_nTime;
  NotifyMain(WM_TIMELINE_CHANGED, static_cast<WPARAM>(start), 0);
  m_nCursorPos = timeline::PixelOfTime(start, Zoom());
  ApplyTotalLengthRule();
  // The visible pixels run from -m_nOrigin to the width minus m_nOrigin. With an origin of -300
  // and a width of 900 that is 300 to 1200, so a start at 1500 is scrolled into view and one at
  // 700 is not.
  if (m_nCursorPos < -m_nOrigin || m_nCursorPos > RectWidth(m_rcClient) - m_nOrigin) Reveal(start);
  UpdateScrollBar();
  RepaintClipArea();
}

void CEditDetailCtrl::OnClipCopy() {
  if (CClipGeneralManager* clips = Clips()) clips->SetCopiedClip(clips->SelectedClip());
}

void CEditDetailCtrl::OnClipPaste() {
  CClipGeneralManager* clips = Clips();
  const CClipBase* copied = clips ? clips->CopiedClip() : nullptr;
  // The menu grays Paste only when nothing is copied, so these kinds are turned away here.
  if (!copied || copied->m_nClipType == CLIP_TYPE_TITLE || copied->m_nClipType == CLIP_TYPE_TRANS) return;
  const int track = copied->m_nClipTrack;
  // The copy goes to the source's own track at the cursor's time, not at the mouse.
  CClipBase* added = ClipEdits(*clips).InsertCopy(track, copied, CursorTime());
  if (!added) return;
  CClipBase* selected = clips->SelectedClip();
  if (selected && selected->m_nClipState != CLIP_STATE_MARKED) selected->m_nClipState = CLIP_STATE_NORMAL;
  clips->SetSelectedClip(added);
  if (added->m_nClipState != CLIP_STATE_MARKED) added->m_nClipState = CLIP_STATE_SELECTED;
  clips->RelayoutTrack(track, added);
  NotifyMain(WM_TIMELINE_CHANGED, static_cast<WPARAM>(added->m_tmStart.m_nTime), 0);
  ApplyTotalLengthRule();
  UpdateScrollBar();
  RepaintClipArea();
}

void CEditDetailCtrl::OnDeleteClip() {
  CClipGeneralManager* clips = Clips();
  CClipBase* clip = clips ? clips->SelectedClip() : nullptr;
  if (!clip) return;
  // The start and the linked transition are fetched now because the clip cannot be read once
  // deleted.
  const int start = clip->m_tmStart.m_nTime;
  // A main clip takes its transition with it: no press may stay on either.
  const CClipBase* linked = ClipEdits::TransitionOf(clip);
  if (ClipEdits(*clips).DeleteOne(clip) != 1) return;
  // Both pointers now serve only as values to forget and must not be dereferenced.
  for (const CClipBase* gone : {static_cast<const CClipBase*>(clip), linked})
    if (gone) TimelinePresses().Forget(gone);
  NotifyMain(WM_TIMELINE_CHANGED, static_cast<WPARAM>(start), 0);
  m_nCursorPos = timeline::PixelOfTime(start, Zoom());
  Reveal(start);
  ApplyTotalLengthRule();
  UpdateScrollBar();
  RepaintClipArea();
}

void CEditDetailCtrl::OnDeletePremier() {
  if (!DeleteKind(CLIP_LIST_MAIN)) return;
  ApplyTotalLengthRule();
  m_nOrigin = 0;
  m_nCursorPos = 0;
  UpdateScrollBar();
  NotifyMain(WM_TIMELINE_CHANGED, 0, 0);
  RepaintClipArea();
}

void CEditDetailCtrl::OnDeleteTrans() {
  if (DeleteKind(CLIP_LIST_TRANS)) CommonDeleteTail();
}

void CEditDetailCtrl::OnDeleteImage() {
  if (DeleteKind(CLIP_LIST_IMAGE)) CommonDeleteTail();
}

void CEditDetailCtrl::OnDeleteText() {
  if (DeleteKind(CLIP_LIST_TEXT)) CommonDeleteTail();
}

void CEditDetailCtrl::OnDeleteBgm() {
  if (DeleteKind(CLIP_LIST_BGM)) CommonDeleteTail();
}

// Returns false when there was nothing to delete or the deletion did not happen, and the callers
// then leave view and main window alone.
bool CEditDetailCtrl::DeleteKind(int listKind) {
  CClipGeneralManager* clips = Clips();
  // Transitions are looked for only when there are main clips.
  const int counted = listKind == CLIP_LIST_TRANS ? CLIP_LIST_MAIN : listKind;
  if (!clips || clips->GetCount(ListKindToTrack(counted), counted) == 0) return false;
  // The presses are read for their kind, so they go before the clips.
  ForgetPresses(listKind);
  // Transitions go with the main clips they lead into, so presses on them are dropped too.
  if (listKind == CLIP_LIST_MAIN) ForgetPresses(CLIP_LIST_TRANS);
  return ClipEdits(*clips).DeleteAll(listKind);
}

void CEditDetailCtrl::CommonDeleteTail() {
  ApplyTotalLengthRule();
  // Dividing by the zoom turns the cursor's pixel into a time, compared with the total just
  // recalculated. At pixel 600 and zoom 2 the time is 300: a total of 250 sends the view back to
  // the start, one of 400 leaves it.
  if (m_nCursorPos / Zoom() >= m_nTotalLength) {
    m_nOrigin = 0;
    m_nCursorPos = 0;
  }
  UpdateScrollBar();
  NotifyMain(WM_TIMELINE_CHANGED, static_cast<WPARAM>(CursorTime()), 0);
  RepaintClipArea();
}

void CEditDetailCtrl::OnDeleteAll() {
  CClipGeneralManager* clips = Clips();
  if (!clips) return;
  ForgetPresses(0);
  if (!ClipEdits(*clips).DeleteAll()) return;
  NotifyMain(WM_TIMELINE_CHANGED, 0, 0);
  m_nTotalLength = m_nPageLength;
  m_nOrigin = 0;
  m_nCursorPos = 0;
  m_scrollInfo.fMask = SIF_ALL;
  m_scrollInfo.nMin = 0;
  // The range covers two pages: a page length of 900 gives 0 to 1799. nPage is not set here, so
  // SIF_ALL passes on the value already stored.
  m_scrollInfo.nMax = 2 * m_nPageLength - 1;
  m_scrollInfo.nPos = 0;
  if (m_scrollBar.m_hWnd) m_scrollBar.SetScrollInfo(&m_scrollInfo, TRUE);
  RepaintClipArea();
}

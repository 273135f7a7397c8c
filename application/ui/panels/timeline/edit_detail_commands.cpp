// The detailed timeline's context menu and its commands: a clip's property
// dialog (directly, or through a submenu of the overlays under the mouse),
// copy and paste, and the deletes of one clip, of one kind and of all.
#include <algorithm>

#include "clips/general_manager.h"
#include "config/app_config.h"
#include "ui/panels/panel_messages.h"
#include "ui/panels/timeline/edit_detail_ctrl.h"
#include "ui/panels/timeline/timeline_geometry.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/toolkit_helpers.h"

namespace {

bool InKind(const CClipBase* clip, int listKind) {
  return clip && (listKind == 0 || clip->m_nClipList == listKind);
}

}  // namespace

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

void CEditDetailCtrl::ForgetReferences(int listKind) {
  CClipGeneralManager* clips = Clips();
  if (!clips) return;
  for (CClipBase** ref : {&clips->m_pSelectedClip, &clips->m_pCopiedClip, &clips->m_pPickedClip})
    if (InKind(*ref, listKind)) *ref = nullptr;
  TimelinePressMemory& presses = TimelinePresses();
  if (InKind(presses.lastPressed, listKind)) presses.lastPressed = nullptr;
  if (InKind(presses.lastReported, listKind)) presses.lastReported = nullptr;
}

LRESULT CEditDetailCtrl::OnRButtonUp(UINT, POINT point) {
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

  const POINT screen{GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
  POINT p = screen;
  ScreenToClient(&p);
  const int row = RowFromPoint(p);
  const int track = ListKindToTrack(row);
  const int t = TimeAtX(p.x);

  CClipGeneralManager* clips = Clips();
  CClipBase* target = nullptr;
  if (clips) {
    CClipBase*& selected = clips->m_pSelectedClip;
    if (selected && selected->m_nClipList == row && selected->m_tmStart.m_nTime <= t &&
        t <= selected->GetEndTime().m_nTime)
      target = selected;
    else
      target = clips->FindClipAt(track, row, nullptr, t);
    if (selected && selected->m_nClipState != CLIP_STATE_MARKED) selected->m_nClipState = CLIP_STATE_NORMAL;
    selected = target;
  }
  if (target) {
    const bool optional = target->m_nClipList >= CLIP_LIST_TRANS && target->m_nClipList <= CLIP_LIST_BGM;
    target->m_nClipState = optional && !IncludeFlagOn(target->m_nClipList) ? CLIP_STATE_MARKED : CLIP_STATE_SELECTED;
    BuildPropertySubmenu(track, row, popup, t);
  } else {
    for (UINT id : {ID_DETAIL_EDIT_PROPERTY, ID_DETAIL_EDIT_CLIP_COPY, ID_DETAIL_EDIT_DELETE_CLIP})
      popup->EnableMenuItem(id, MF_BYCOMMAND | MF_GRAYED);
  }
  if (!clips || !clips->m_pCopiedClip) popup->EnableMenuItem(ID_DETAIL_EDIT_CLIP_PASTE, MF_BYCOMMAND | MF_GRAYED);
  RepaintClipArea();
  vs::WindowLife life(this);
  popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
  if (life) UpdateWindow();
  return 0;
}

void CEditDetailCtrl::BuildPropertySubmenu(int track, int row, CMenu* menu, int time) {
  m_candidates.clear();
  menu->DeleteMenu(ID_DETAIL_EDIT_PROPERTY, MF_BYCOMMAND);
  CClipGeneralManager* clips = Clips();
  const int n = clips->CountClipsAt(track, row, time);
  const std::string label = ContextOf(this).LangText("pop_menu", "ID_DETAIL_EDIT_PROPERTY");
  CMenu sub;
  sub.CreatePopupMenu();
  if (n == -1) {
    sub.AppendMenu(MF_STRING, ID_DETAIL_EDIT_PROPERTY, clips->m_pSelectedClip->m_strName);
    m_candidates.push_back(clips->m_pSelectedClip);
  } else if (n > 0) {
    clips->GetClipAt(track, row, m_candidates, time);
    for (std::size_t i = 0; i < m_candidates.size(); ++i)
      sub.AppendMenu(MF_STRING, kPropertySubmenuFirst + i, m_candidates[i]->m_strName);
  }
  menu->InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub.GetSafeHmenu()), label);
}

void CEditDetailCtrl::OnPropertySubmenu(UINT id) {
  CClipGeneralManager* clips = Clips();
  const std::size_t index = id - kPropertySubmenuFirst;
  // Only the menu built last offers these ids; any other index is ignored.
  if (!clips || id < kPropertySubmenuFirst || index >= m_candidates.size()) return;
  CClipBase* candidate = m_candidates[index];
  if (candidate != clips->m_pSelectedClip) RepaintClipArea();
  if (clips->m_pSelectedClip && clips->m_pSelectedClip->m_nClipState != CLIP_STATE_MARKED)
    clips->m_pSelectedClip->m_nClipState = CLIP_STATE_NORMAL;
  clips->m_pSelectedClip = candidate;
  candidate->m_nClipState = CLIP_STATE_SELECTED;
  OnDetailProperty();
}

void CEditDetailCtrl::OnDetailProperty() {
  CClipGeneralManager* clips = Clips();
  CClipBase* clip = clips ? clips->m_pSelectedClip : nullptr;
  if (!clip || clip->ShowProperty(1) != 1) return;
  clips->m_bModified = 1;
  switch (clip->m_nClipTrack) {
    case CLIP_TRACK_MAIN: clips->m_Premier.RelayoutMainTrack(); break;
    case CLIP_TRACK_OVERLAY: clips->m_Effect.SortByStart(clip); break;
    case CLIP_TRACK_AUDIO: clips->m_Bgm.SortByStart(clip); break;
    default: break;
  }
  const int start = clip->m_tmStart.m_nTime;
  NotifyMain(WM_TIMELINE_CHANGED, static_cast<WPARAM>(start), 0);
  m_nCursorPos = timeline::PixelOfTime(start, Zoom());
  ApplyTotalLengthRule();
  if (m_nCursorPos < -m_nOrigin || m_nCursorPos > RectWidth(m_rcClient) - m_nOrigin) Reveal(start);
  UpdateScrollBar();
  RepaintClipArea();
}

void CEditDetailCtrl::OnClipCopy() {
  if (CClipGeneralManager* clips = Clips()) clips->m_pCopiedClip = clips->m_pSelectedClip;
}

void CEditDetailCtrl::OnClipPaste() {
  CClipGeneralManager* clips = Clips();
  const CClipBase* copied = clips ? clips->m_pCopiedClip : nullptr;
  if (!copied || copied->m_nClipType == CLIP_TYPE_TITLE || copied->m_nClipType == CLIP_TYPE_TRANS) return;
  const int track = copied->m_nClipTrack;
  CClipBase* added = clips->PasteClip(track, copied, CursorTime());
  if (!added) return;
  CClipBase*& selected = clips->m_pSelectedClip;
  if (selected && selected->m_nClipState != CLIP_STATE_MARKED) selected->m_nClipState = CLIP_STATE_NORMAL;
  selected = added;
  if (added->m_nClipState != CLIP_STATE_MARKED) added->m_nClipState = CLIP_STATE_SELECTED;
  clips->RelayoutTrack(track, added);
  NotifyMain(WM_TIMELINE_CHANGED, static_cast<WPARAM>(added->m_tmStart.m_nTime), 0);
  ApplyTotalLengthRule();
  UpdateScrollBar();
  RepaintClipArea();
}

void CEditDetailCtrl::OnDeleteClip() {
  CClipGeneralManager* clips = Clips();
  CClipBase* clip = clips ? clips->m_pSelectedClip : nullptr;
  if (!clip) return;
  const int start = clip->m_tmStart.m_nTime;
  // A main clip takes its transition with it: nothing may keep pointing at either.
  CClipBase* linked = clip->m_nClipType == CLIP_TYPE_TRANS ? nullptr : clip->GetLinkedClip();
  if (clips->DeleteClip(clip->m_nClipTrack, clip) != 1) return;
  for (CClipBase* gone : {clip, linked}) {
    if (!gone) continue;
    for (CClipBase** ref : {&clips->m_pSelectedClip, &clips->m_pCopiedClip, &clips->m_pPickedClip})
      if (*ref == gone) *ref = nullptr;
    TimelinePresses().Forget(gone);
  }
  clips->m_pSelectedClip = nullptr;
  NotifyMain(WM_TIMELINE_CHANGED, static_cast<WPARAM>(start), 0);
  m_nCursorPos = timeline::PixelOfTime(start, Zoom());
  Reveal(start);
  ApplyTotalLengthRule();
  UpdateScrollBar();
  RepaintClipArea();
}

void CEditDetailCtrl::OnDeletePremier() {
  CClipGeneralManager* clips = Clips();
  if (!clips || clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN) == 0) return;
  // The references are read for their kind, so they go before the clips.
  ForgetReferences(CLIP_LIST_MAIN);
  ForgetReferences(CLIP_LIST_TRANS);
  clips->m_Premier.DeleteAll();
  clips->m_Premier.RelayoutMainTrack();
  clips->m_bModified = 1;
  ApplyTotalLengthRule();
  m_nOrigin = 0;
  m_nCursorPos = 0;
  UpdateScrollBar();
  NotifyMain(WM_TIMELINE_CHANGED, 0, 0);
  RepaintClipArea();
}

void CEditDetailCtrl::OnDeleteTrans() {
  CClipGeneralManager* clips = Clips();
  if (!clips || clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN) == 0) return;
  bool any = false;
  const int n = clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN);
  for (int i = 0; i < n; ++i) {
    CClipBase* main = clips->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_MAIN, i);
    if (main && main->GetLinkedClip()) any = true;
  }
  ForgetReferences(CLIP_LIST_TRANS);
  // Transitions live only attached to a main clip; deleting each one with its
  // link empties the array.
  while (clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_TRANS) > 0)
    if (!clips->m_Premier.RemoveTransition(clips->GetAt(CLIP_TRACK_MAIN, CLIP_LIST_TRANS, 0))) break;
  if (!any) return;
  clips->m_Premier.RelayoutMainTrack();
  clips->m_bModified = 1;
  CommonDeleteTail();
}

void CEditDetailCtrl::OnDeleteImage() { DeleteOverlays(CLIP_LIST_IMAGE); }

void CEditDetailCtrl::OnDeleteText() { DeleteOverlays(CLIP_LIST_TEXT); }

void CEditDetailCtrl::DeleteOverlays(int listKind) {
  CClipGeneralManager* clips = Clips();
  if (!clips || clips->GetCount(CLIP_TRACK_OVERLAY, listKind) == 0) return;
  ForgetReferences(listKind);
  if (clips->m_Effect.DeleteAll(listKind) != 1) return;
  clips->m_bModified = 1;
  CommonDeleteTail();
}

void CEditDetailCtrl::OnDeleteBgm() {
  CClipGeneralManager* clips = Clips();
  if (!clips || clips->GetCount(CLIP_TRACK_AUDIO, CLIP_LIST_BGM) == 0) return;
  ForgetReferences(CLIP_LIST_BGM);
  clips->m_Bgm.DeleteAll();
  clips->m_bModified = 1;
  CommonDeleteTail();
}

void CEditDetailCtrl::CommonDeleteTail() {
  ApplyTotalLengthRule();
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
  ForgetReferences(0);
  bool any = clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_MAIN) > 0 || clips->GetCount(CLIP_TRACK_MAIN, CLIP_LIST_TRANS) > 0;
  clips->m_Premier.DeleteAll();
  clips->m_Premier.RelayoutMainTrack();
  any |= clips->m_Effect.DeleteAll(CLIP_LIST_IMAGE) == 1;
  any |= clips->m_Effect.DeleteAll(CLIP_LIST_TEXT) == 1;
  any |= clips->GetCount(CLIP_TRACK_AUDIO, CLIP_LIST_BGM) > 0;
  clips->m_Bgm.DeleteAll();
  if (!any) return;
  clips->m_bModified = 1;
  NotifyMain(WM_TIMELINE_CHANGED, 0, 0);
  m_nTotalLength = m_nPageLength;
  m_nOrigin = 0;
  m_nCursorPos = 0;
  m_scrollInfo.fMask = SIF_ALL;
  m_scrollInfo.nMin = 0;
  m_scrollInfo.nMax = 2 * m_nPageLength - 1;
  m_scrollInfo.nPos = 0;
  if (m_scrollBar.m_hWnd) m_scrollBar.SetScrollInfo(&m_scrollInfo, TRUE);
  RepaintClipArea();
}

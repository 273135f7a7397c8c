// The detailed timeline's mouse editing: selecting and cycling through
// overlapping clips, a double click opening a clip's dialog, the play
// cursor on the ruler, moving and trimming clips through the clip manager,
// drops from the editor's lists, and following the preview's play position.
#include <algorithm>
#include <array>

#include "clips/clip_edits.h"
#include "config/app_config.h"
#include "ui/controls/list_item.h"
#include "ui/panels/panel_messages.h"
#include "ui/panels/timeline/edit_detail_ctrl.h"
#include "ui/panels/timeline/timeline_geometry.h"

namespace {
// The edit a clip drag mode makes: a move, a trim of the start or the end.
ClipEdits::Drag DragOfMode(int mode) {
  // Relies on the order of DetailDragMode: 4 and 5 are a move, 6 and 7 a start trim, 8 and 9 an
  // end trim. The callers pass no other mode.
  if (mode <= DRAG_CLIP_MOVING) return ClipEdits::Drag::kMove;
  return mode <= DRAG_START_TRIMMING ? ClipEdits::Drag::kTrimStart : ClipEdits::Drag::kTrimEnd;
}
}  // namespace

// One memory shared by all views. It does not own the clips, so code that deletes one must call
// Forget for it.
TimelinePressMemory& TimelinePresses() {
  static TimelinePressMemory memory;
  return memory;
}

void CEditDetailCtrl::OnLButtonDown(UINT flags, POINT point) {
  const CAppConfig* config = Config();
  const int zoom = Zoom();
  if (!config || config->m_nPreviewKind != PREVIEW_PROJECT) {
    // The preview shows a single item: a press only asks for the project again.
    NotifyMain(WM_TIMELINE_CHANGED, static_cast<WPARAM>(timeline::TimeOfPixel(m_nCursorPos, zoom)), 0);
    return;
  }
  CClipGeneralManager* clips = Clips();
  TimelinePressMemory& presses = TimelinePresses();
  const int row = RowFromPoint(point);
  const int track = ListKindToTrack(row);
  const int t = TimeAtX(point.x);
  if (clips) {
    // A marked clip keeps its state, so a press never makes a hidden clip look shown. Where the
    // row has no track, the manager's selection itself stays as it was.
    CClipBase* former = clips->SelectedClip();
    if (former && former->m_nClipState != CLIP_STATE_MARKED) former->m_nClipState = CLIP_STATE_NORMAL;
    if (track != -1) {
      CClipBase* found = clips->FindClipAt(track, row, presses.lastPressed, t);
      clips->SetSelectedClip(found);
      if (found && found->m_nClipState != CLIP_STATE_MARKED) found->m_nClipState = CLIP_STATE_SELECTED;
    }
  }
  CClipBase* selected = clips ? clips->SelectedClip() : nullptr;
  if (row != -1) {
    // Capture keeps the moves and the release coming to this window, and the pointer is held
    // inside the pressed row; OnLButtonUp undoes both. ClipCursor takes screen coordinates, hence
    // the converted copy.
    SetCapture();
    RECT confine = m_rcRows[row];
    ClientToScreen(&confine);
    ClipCursor(&confine);
  }
  // Compared before lastPressed is overwritten: a press that leaves the same clip selected needs
  // no repaint.
  const bool repaint = selected != presses.lastPressed;
  presses.lastPressed = selected;

  if (row == 0) {
    const int handle = m_nCursorPos + m_nOrigin;
    const RECT r{handle, timeline::kCursorTop, handle + timeline::kCursorHandleWidth,
                 timeline::kCursorTop + timeline::kCursorHandleHeight};
    m_nDragMode = PtInRect(r, point) ? DRAG_CURSOR_PRESSED : DRAG_RULER_PRESSED;
  } else if (row >= 1) {
    m_nDragMode = DRAG_IDLE;
    if (selected) {
      m_nDragAnchor = t;
      if (flags & MK_CONTROL) {
        // A Ctrl press picks the clip without dragging it: OnMouseMove ignores DRAG_CTRL_PRESSED.
        clips->SetPickedClip(selected);
        selected->CopyTo(&m_dragCopy, false, false);
        m_nDragMode = DRAG_CTRL_PRESSED;
      } else {
        switch (selected->HitTest(t)) {
          case 1: m_nDragMode = DRAG_START_PRESSED; break;
          case 2: m_nDragMode = DRAG_END_PRESSED; break;
          case 0: m_nDragMode = DRAG_CLIP_PRESSED; break;
          default: m_nDragMode = DRAG_IDLE; break;
        }
        // The drag steps work with this copy, and OnMouseMove compares it with the selected clip
        // to see whether anything has moved.
        if (m_nDragMode != DRAG_IDLE) selected->CopyTo(&m_dragCopy, false, false);
      }
    }
  }
  if (m_nDragMode != DRAG_IDLE) PostMessage(WM_SETCURSOR, 0, 0);
  if (repaint) RepaintClipArea();
  Default();
}

void CEditDetailCtrl::OnMouseMove(UINT, POINT point) {
  // A ruler press and a Ctrl press lie outside this range, so moves do nothing until the release.
  if (m_nDragMode < DRAG_CURSOR_PRESSED || m_nDragMode > DRAG_END_TRIMMING) return;
  const int zoom = Zoom();
  const int t = TimeAtX(point.x);
  // The step since the previous move, not since the press, as the anchor is moved on below: anchor
  // 10000 and pointer at 10400 give 400, and the next step counts from 10400.
  const int delta = t - m_nDragAnchor;
  CClipGeneralManager* clips = Clips();
  CClipBase* selected = clips ? clips->SelectedClip() : nullptr;
  if (m_nDragMode <= DRAG_CURSOR_DRAGGED) {
    m_nCursorPos = timeline::PixelOfTime(t, zoom);
    NotifyMain(WM_TIMELINE_CURSOR_MOVED, static_cast<WPARAM>(t), static_cast<LPARAM>(GetMessageTime()));
    m_nCursorImage = 1;
    RepaintClipArea();
  } else if (selected) {
    const int track = ListKindToTrack(m_dragCopy.m_nClipList);
    if (ClipEdits(*clips).DragStep(DragOfMode(m_nDragMode), selected, &m_dragCopy, track, t, delta) == 1)
      RepaintClipArea();
  }
  m_nDragAnchor = t;
  switch (m_nDragMode) {
    case DRAG_CURSOR_PRESSED:
      m_nDragMode = DRAG_CURSOR_DRAGGED;
      break;
    case DRAG_CLIP_PRESSED:
    case DRAG_START_PRESSED:
      // Each moving mode is its pressed mode plus one (4 to 5, 6 to 7). The mode advances only
      // when the copy's start differs, so a shake that changes nothing still ends as a click.
      if (selected && m_dragCopy.m_tmStart != selected->m_tmStart) ++m_nDragMode;
      break;
    case DRAG_END_PRESSED:
      // Here the end is the edge being dragged, so the ends are compared.
      if (selected && m_dragCopy.GetEndTime() != selected->GetEndTime()) m_nDragMode = DRAG_END_TRIMMING;
      break;
    default:
      break;
  }
}

void CEditDetailCtrl::OnLButtonUp(UINT, POINT point) {
  ReleaseCapture();
  ClipCursor(nullptr);
  const int zoom = Zoom();
  CClipGeneralManager* clips = Clips();
  CClipBase* selected = clips ? clips->SelectedClip() : nullptr;
  const int track = ListKindToTrack(m_dragCopy.m_nClipList);
  // Worked out before the mode is reset below; OnLButtonDblClk reads it at the next press.
  m_bLastPressWasClick = m_nDragMode != DRAG_CURSOR_DRAGGED && m_nDragMode != DRAG_CLIP_MOVING &&
                         m_nDragMode != DRAG_START_TRIMMING && m_nDragMode != DRAG_END_TRIMMING;
  switch (m_nDragMode) {
    // A press on the ruler takes effect at the release: the cursor jumps to where the button came
    // up.
    case DRAG_RULER_PRESSED: {
      const int t = TimeAtX(point.x);
      m_nCursorPos = timeline::PixelOfTime(t, zoom);
      NotifyMain(WM_TIMELINE_SELECTION_CHANGED, static_cast<WPARAM>(t), 1);
      break;
    }
    case DRAG_CURSOR_DRAGGED:
      NotifyMain(WM_TIMELINE_SELECTION_CHANGED, static_cast<WPARAM>(TimeAtX(point.x)), 1);
      m_nCursorImage = 0;
      break;
    case DRAG_CLIP_PRESSED: {
      TimelinePressMemory& presses = TimelinePresses();
      // A second click on the clip reported last does not send the play cursor back to its start.
      if (selected && selected != presses.lastReported) {
        const int start = selected->m_tmStart.m_nTime;
        NotifyMain(WM_TIMELINE_SELECTION_CHANGED, static_cast<WPARAM>(start), 1);
        m_nCursorPos = timeline::PixelOfTime(start, zoom);
        if (start < VisibleStartTime()) Reveal(start);
        UpdateScrollBar();
      }
      presses.lastReported = selected;
      break;
    }
    case DRAG_CLIP_MOVING:
    case DRAG_START_TRIMMING:
    case DRAG_END_TRIMMING:
      if (clips) ClipEdits(*clips).CommitDrag(DragOfMode(m_nDragMode), track, selected, &m_dragCopy);
      // The selection is read again after the commit rather than assuming it is still the same
      // clip.
      if (clips && (selected = clips->SelectedClip())) {
        const int start = selected->m_tmStart.m_nTime;
        m_nCursorPos = timeline::PixelOfTime(start, zoom);
        NotifyMain(WM_TIMELINE_CHANGED, static_cast<WPARAM>(start), 0);
        // After a trim the total length is worked out afresh; after a move the view scrolls only
        // if the clip's start fell outside it.
        if (m_nDragMode != DRAG_CLIP_MOVING)
          ApplyTotalLengthRule();
        else if (start < VisibleStartTime() || start >= VisibleEndTime())
          Reveal(start);
      }
      UpdateScrollBar();
      break;
    default:
      break;
  }
  // Reset before the posted message is handled, so OnSetCursor picks the arrow.
  m_nDragMode = DRAG_IDLE;
  PostMessage(WM_SETCURSOR, 0, 0);
  RepaintClipArea();
  Default();
}

void CEditDetailCtrl::OnLButtonDblClk(UINT flags, POINT point) {
  // The first press selected the clip (cycling through a stack): that one
  // opens. A press after a drag, a Ctrl press, a press off the clip rows and
  // one while the preview shows a single item stay presses.
  const CAppConfig* config = Config();
  const bool project = config && config->m_nPreviewKind == PREVIEW_PROJECT;
  const bool opens = project && m_bLastPressWasClick && !(flags & MK_CONTROL) && RowFromPoint(point) >= 1;
  CClipBase* clip = opens ? ClipUnder(point) : nullptr;
  if (!clip) {
    // Windows sends a double click in place of the second press, so without this call a quick
    // second press would be lost.
    OnLButtonDown(flags, point);
    return;
  }
  m_nDragMode = DRAG_IDLE;
  SelectForProperty(clip);
  OnDetailProperty();
}

LRESULT CEditDetailCtrl::OnSetCursor(WPARAM, LPARAM) {
  const DetailCursor shape = CursorOfDragMode(m_nDragMode);
  // TRUE ends the handling with the pointer left as it is.
  if (shape == DetailCursor::kUnchanged) return TRUE;
  m_cursorShape = shape;
  const vs::PointerShape id = shape == DetailCursor::kHand          ? IDC_HAND
                              : shape == DetailCursor::kSizeWE      ? IDC_SIZEWE
                              : shape == DetailCursor::kAppStarting ? IDC_APPSTARTING
                                                                    : IDC_ARROW;
  ::SetCursor(LoadCursor(nullptr, id));
  return TRUE;
}

LRESULT CEditDetailCtrl::OnListItemDropped(WPARAM record, LPARAM) {
  const auto* notify = reinterpret_cast<const ListItemNotify*>(record);
  CClipGeneralManager* clips = Clips();
  if (!notify || !notify->item_data || !clips) return 0;
  const CClipBase* dropped = notify->item_data;
  const int zoom = Zoom();
  int time;
  // Overlays go in at the play cursor, other clips at the time under the mouse.
  if (dropped->m_nClipTrack == CLIP_TRACK_OVERLAY) {
    time = CursorTime();
  } else {
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(&p);
    time = TimeAtX(p.x);
  }
  CClipBase* added = ClipEdits(*clips).InsertCopy(dropped->m_nClipTrack, dropped, time);
  if (!added) return 0;
  const int start = added->m_tmStart.m_nTime;
  // A title is shown from 10 ms before its start, but not below 0: 5000 gives 4990 and 4 gives 0.
  const int shown = added->m_nClipType == CLIP_TYPE_TITLE ? std::max(0, start - 10) : start;
  NotifyMain(WM_TIMELINE_CHANGED, static_cast<WPARAM>(shown), 0);
  const int end = clips->GetTrackEndTime(added->m_nClipTrack, added->m_nClipList) / 1000;
  if (end > m_nTotalLength) m_nTotalLength = end;
  if (start < VisibleStartTime())
    m_nOrigin = -timeline::PixelOfTime(start, zoom);
  else if (start >= VisibleEndTime())
    Reveal(start);
  m_nCursorPos = timeline::PixelOfTime(start, zoom);
  UpdateScrollBar();
  RepaintClipArea();
  return 0;
}

void CEditDetailCtrl::AutoScrollToPlayPosition(int position, int length) {
  const int zoom = Zoom();
  const int before = m_nCursorPos;
  m_nCursorPos = timeline::PixelOfTime(position, zoom);
  const int moved = m_nCursorPos - before;
  // The cursor position is already updated; only the scrolling yields to a thumb drag.
  if (m_bThumbTracking) return;
  const int width = RectWidth(m_rcClipArea);
  // The view follows only what is longer than itself: 400 s against 830 / 5 = 166 s does scroll.
  if (width > 0 && length / 1000 > width / zoom) {
    // How far across the view the cursor stands: origin -500 and cursor 915 in 830 pixels give 50.
    // FollowTenths turns that into the share of the cursor's step that the view follows: with a
    // step of 20 and 5 tenths the origin drops by 10.
    const int percent = (m_nOrigin + m_nCursorPos) * 100 / width;
    m_nOrigin -= moved * timeline::FollowTenths(percent) / 10;
  }
  // A cursor that still ends up out of view, as after a jump, is put at the left edge.
  if (m_nCursorPos < -m_nOrigin || m_nCursorPos > width - m_nOrigin) m_nOrigin = -m_nCursorPos;
  if (m_nOrigin > 0) m_nOrigin = 0;
  UpdateScrollBar();
  RepaintClipArea();
}

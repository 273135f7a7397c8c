// The detailed timeline: the whole project on one time axis, with a ruler,
// five clip rows (main clips, transitions, image overlays, text overlays,
// music), the play cursor and a skinned horizontal scroll bar. It owns no
// clips: it edits the project through ClipEdits and reports every change to
// the main window.
//
// The class is split by concern over three files: layout, scrolling and
// painting (edit_detail_ctrl.cpp), mouse editing, drops and following the
// preview (edit_detail_mouse.cpp), the context menu and its commands
// (edit_detail_commands.cpp).
#pragma once
#include <array>

#include "clips/clip_array.h"
#include "clips/clip_base.h"
#include "ctl/menu.h"
#include "ui/controls/skin_scrollbar.h"
#include "ui/toolkit/skin_face.h"
#include "win/dialog.h"
#include "win/message_map.h"
#include "win/scroll_info.h"

class CAppConfig;
class CClipGeneralManager;
struct ListItemNotify;

// The drag state machine of the view.
enum DetailDragMode : int {
  DRAG_IDLE = 0,
  DRAG_RULER_PRESSED = 1,
  DRAG_CURSOR_PRESSED = 2,
  DRAG_CURSOR_DRAGGED = 3,
  DRAG_CLIP_PRESSED = 4,
  DRAG_CLIP_MOVING = 5,
  DRAG_START_PRESSED = 6,
  DRAG_START_TRIMMING = 7,
  DRAG_END_PRESSED = 8,
  DRAG_END_TRIMMING = 9,
  DRAG_CTRL_PRESSED = 10,
};

// The pointer shape each drag mode asks for.
enum class DetailCursor { kUnchanged, kArrow, kHand, kSizeWE, kAppStarting };
DetailCursor CursorOfDragMode(int mode);

class CEditDetailCtrl : public CDialog {
 public:
  static constexpr UINT kTemplateId = 144, kScrollBarId = 518;
  static constexpr const char* kWindowClass = "Zentaril_Edit_Detail";
  // Commands of the context menu (menu resource 148, popup DETAIL_EDIT).
  static constexpr UINT kMenuResource = 148, kMenuPopup = 1;
  static constexpr UINT ID_DETAIL_EDIT_PROPERTY = 32786, ID_DETAIL_EDIT_CLIP_COPY = 32787,
                        ID_DETAIL_EDIT_CLIP_PASTE = 32788, ID_DETAIL_EDIT_DELETE_CLIP = 32796,
                        ID_DETAIL_EDIT_DELETE_PREMIER = 32797, ID_DETAIL_EDIT_DELETE_TRANS = 32798,
                        ID_DETAIL_EDIT_DELETE_IMAGE = 32799, ID_DETAIL_EDIT_DELETE_TEXT = 32800,
                        ID_DETAIL_EDIT_DELETE_BGM = 32801, ID_DETAIL_EDIT_DELETE_ALL = 32802;
  static constexpr UINT kPropertySubmenuFirst = 1224, kPropertySubmenuLast = 1324;

  CEditDetailCtrl();
  ~CEditDetailCtrl() override;

  // Loads the background, cursor and scroll bar skins; painting starts then.
  void InitSkin();
  void UpdateScrollBar();
  // Re-anchors the view after a zoom change, keeping the play cursor in place.
  void Rescale();
  // After a project was loaded: back to the start at the current zoom.
  void ResetView();
  void DrawAll(CDC* dc);
  void DrawRuler(CDC& dc);
  int RowFromPoint(POINT point) const;
  static int ListKindToTrack(int listKind);
  // The preview plays at position (ms) through something length ms long.
  void AutoScrollToPlayPosition(int position, int length);

  // State, for the owner and for tests.
  int Origin() const { return m_nOrigin; }
  int CursorPosition() const { return m_nCursorPos; }
  int TotalLength() const { return m_nTotalLength; }
  int PageLength() const { return m_nPageLength; }
  int DragMode() const { return m_nDragMode; }
  int CursorImageIndex() const { return m_nCursorImage; }
  DetailCursor CurrentCursor() const { return m_cursorShape; }
  const CClipBase& DragCopy() const { return m_dragCopy; }
  const RECT& ClipArea() const { return m_rcClipArea; }
  RECT RowRectangle(int row) const;
  const CClipCtrlPtrArray& Candidates() const { return m_candidates; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CEditDetailCtrl>& Map();

  // Commands (context menu, hot keys).
  void OnDetailProperty();
  void OnPropertySubmenu(UINT id);
  void OnClipCopy();
  void OnClipPaste();
  void OnDeleteClip();
  void OnDeletePremier();
  void OnDeleteTrans();
  void OnDeleteImage();
  void OnDeleteText();
  void OnDeleteBgm();
  void OnDeleteAll();

 protected:
  BOOL OnInitDialog() override;

 private:
  // Layout and painting.
  void OnSize(UINT type, int cx, int cy);
  void OnHScroll(UINT code, UINT position, HWND bar);
  void OnPaint(CDC& dc);
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  // Mouse.
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  // A double click on a clip bar opens the clip's property dialog; anywhere
  // else it is one more press.
  void OnLButtonDblClk(UINT flags, POINT point);
  LRESULT OnSetCursor(WPARAM, LPARAM);
  LRESULT OnListItemDropped(WPARAM record, LPARAM);
  // Context menu.
  LRESULT OnRButtonUp(UINT flags, POINT point);
  LRESULT OnContextMenu(WPARAM, LPARAM screenPoint);
  void BuildPropertySubmenu(int track, int row, CMenu* menu, int time);
  // The clip a context menu or a double click at a point is about: the
  // selected clip when it lies there, else the first clip of that row there.
  CClipBase* ClipUnder(POINT point) const;
  // Makes a clip the selected one before its dialog opens.
  void SelectForProperty(CClipBase* clip);

  // Shared steps.
  int Zoom() const;
  CAppConfig* Config() const;
  CClipGeneralManager* Clips() const;
  void NotifyMain(UINT message, WPARAM w, LPARAM l);
  void RepaintClipArea();
  int TimeAtX(int x) const;
  int CursorTime() const;
  // Visible start and end times in ms.
  int VisibleStartTime() const;
  int VisibleEndTime() const;
  void Reveal(int time);
  void ApplyTotalLengthRule();
  int ProjectSeconds() const;
  void EndDrag();
  // Forgets the presses remembered on clips of a list kind (0: any).
  void ForgetPresses(int listKind);
  void CommonDeleteTail();
  // Deletes every clip of a list kind (the main clips take their
  // transitions); true when the project changed.
  bool DeleteKind(int listKind);
  bool IncludeFlagOn(int listKind) const;

  RECT m_rcClient{};
  RECT m_rcClipArea{};
  CSkinscrollbar m_scrollBar;
  int m_bSkinReady = 0;
  SkinFace m_background;
  int m_nBackgroundHeight = 0;
  SkinFace m_cursorImages;
  int m_nCursorImage = 0;
  SIZE m_labelSize{0, 0};
  int m_nOrigin = 0;
  int m_nCursorPos = 0;
  SCROLLINFO m_scrollInfo{};
  int m_nTotalLength = 1;
  int m_nPageLength = 1;
  int m_nRescaleZoom = 5;
  std::array<RECT, 6> m_rcRows{};
  int m_nDragMode = DRAG_IDLE;
  CClipBase m_dragCopy;
  int m_nDragAnchor = 0;
  int m_bThumbTracking = 0;
  // Whether the last press ended without moving anything: only then does a
  // quick press after it make a double click.
  bool m_bLastPressWasClick = false;
  CClipCtrlPtrArray m_candidates;
  DetailCursor m_cursorShape = DetailCursor::kArrow;
};

// The clips the timeline's mouse handling remembers across presses: the
// last pressed one (skipped by the next press on a stack, so presses cycle)
// and the one whose start the last click reported. Cleared with the clips
// they point at.
struct TimelinePressMemory {
  CClipBase* lastPressed = nullptr;
  CClipBase* lastReported = nullptr;
  void Forget(const CClipBase* clip) {
    if (!clip || lastPressed == clip) lastPressed = nullptr;
    if (!clip || lastReported == clip) lastReported = nullptr;
  }
};
TimelinePressMemory& TimelinePresses();

// Registers the view's dialog template (a page holding its scroll bar).
void RegisterEditDetailCtrlTemplate();

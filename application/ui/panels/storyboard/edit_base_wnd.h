// The storyboard: the main track as a row of cards, one 133-pixel cell per
// main clip (movie, photo or title) in track order, a transition slot
// between neighbouring cards and empty cells to append to. The user picks
// cards and transitions, drags a card to another place in the order, drops
// media clips, titles and transitions from the lists, opens a clip's
// property dialog with a double click, and uses the context menu
// (properties, copy, paste, deletes). The view owns no clips: it edits
// the project through ClipEdits and tells the main window of every change.
#pragma once
#include <memory>

#include "clips/general_manager.h"
#include "ctl/image_list.h"
#include "ctl/menu.h"
#include "ui/controls/skin_scrollbar.h"
#include "ui/toolkit/skin_face.h"
#include "win/message_map.h"

class CEditBaseWnd : public CWnd {
 public:
  static constexpr UINT kId = 142, kScrollBarId = 1150;
  static constexpr int kPitch = 133, kPageCells = 7, kBarHeight = 15, kBarGap = 2;
  enum : UINT { kProperty = 32811, kCopy = 32817, kPaste = 32818, kDeleteClip = 32819, kDeleteTrans = 32820,
                kDeleteAll = 32821 };
  enum DragMode { kIdle = 0, kPressed = 1, kDragged = 2 };
  // The context menu: menu resource 148, its third popup (BASE_EDIT).
  static constexpr UINT kMenuResource = 148, kMenuPopup = 2;

  CEditBaseWnd();
  ~CEditBaseWnd() override;
  BOOL Create(const RECT& rect, CWnd* parent, UINT id = kId);

  void UpdateScrollBar();
  // Back at the start with a cell for every main clip and a spare one, as
  // after a project was opened.
  void ResetView();
  // The card (or transition slot) under a point: its cell index, or -1.
  int CardIndexAt(POINT p) const;
  int TransitionSlotAt(POINT p) const;
  // The clip under a point (a card's main clip or a slot's transition);
  // false when nothing is hit or the clip's track is hidden.
  BOOL ClipAt(POINT p, CClipBase** out) const;
  void DrawAll(CDC* dc);

  // A clip dropped from a list at a point of the view: movies and photos are
  // inserted before the card there (appended past the last), titles placed
  // by the track, transitions attached in the gap between two cards. 1 when
  // a copy was inserted.
  int DropClip(const CClipBase* clip, POINT point);

  // The context menu's items at a point (also its graying).
  struct MenuItems {
    bool property, copy, paste, deleteClip;
  };
  MenuItems ItemsAt(POINT point);
  // Commands of the context menu (also posted by the hot keys).
  void OnBaseProperty();
  void OnClipCopy();
  void OnClipPaste();
  void OnDeleteClip();
  void OnDeleteTrans();
  void OnDeleteAll();

  int CellCount() const { return m_nCellCount; }
  int Origin() const { return m_nOrigin; }
  int Mode() const { return m_nDragMode; }
  // True while a card's picture follows the pointer.
  bool DragPictureShown() const { return m_bDragImageShown; }
  RECT CardArea() const { return m_rcCards; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CEditBaseWnd>& Map();

 private:
  int OnCreate();
  void InitSkin();
  void OnPaint(CDC& dc);
  BOOL OnErase(CDC*) { return TRUE; }
  void OnSize(UINT type, int cx, int cy);
  void OnHScroll(UINT code, UINT position, HWND bar);
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  // A double click on a card or a slot opens its clip's property dialog.
  void OnLButtonDblClk(UINT flags, POINT point);
  void OnRButtonUp(UINT flags, POINT point);
  void OnShow(BOOL show);
  // An item dragged from a list and dropped here (wParam its record).
  LRESULT OnListItemDropped(WPARAM record, LPARAM);
  // The main window (the parent without one) hears the views' news.
  void Notify(UINT message, WPARAM w, LPARAM l);
  // The time a movie or photo dropped or pasted at a point lands at.
  std::int32_t InsertTimeAt(POINT point) const;
  void Select(CClipBase* clip);
  void RepaintCards();
  // The pressed card's picture follows the pointer from the first move on;
  // a transition has no picture and shows none.
  void MoveDragPicture();
  void EndDragPicture();
  CClipGeneralManager* Clips() const;

  SkinFace m_frames, m_slots;
  CSkinscrollbar m_scrollBar;
  RECT m_rcClient{}, m_rcCards{};
  bool m_bSkinReady = false;
  int m_nOrigin = 0;
  int m_nCellCount = 1;
  int m_nDragMode = kIdle;
  std::unique_ptr<CClipBase> m_pDragCopy;
  CImageList m_dragImages;
  bool m_bDragImageArmed = false;
  bool m_bDragImageShown = false;
  // Whether the last press ended without moving a card: only then does a
  // quick press after it make a double click.
  bool m_bLastPressWasClick = false;
};

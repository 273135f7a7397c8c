// A page of the main window's media group: a list control showing the
// imported files of one kind as rows with pictures. The page owns every
// clip it lists (its list's rows do) and tells the main window before it
// deletes one (WM_MEDIA_CLIP_DELETED, WM_MEDIA_CLIPS_CLEARED), passes
// activations on to it, asks it to load more files of its kind after a
// right click on an empty area, and offers the list menu (property, delete
// clip, delete all) on a row. Rows dragged out of the list reach the view
// under the pointer as WM_LIST_ITEM_DROPPED; they stay in the list.
//
// The three pages: movie files and music files on a two-level list (file
// rows with their cut segments; media_tree_page.h), photos on a grid.
#pragma once
#include <string>

#include "clips/clip_base.h"
#include "ui/controls/list_item.h"
#include "ui/controls/list_wnd_base.h"
#include "ui/panels/lists/media_list_messages.h"
#include "win/message_map.h"

class CMediaListPage : public CWnd {
 public:
  enum : UINT { kProperty = ID_LIST_CTRL_PROPERTY, kDeleteClip = ID_LIST_CTRL_DELETE_CLIP, kDeleteAll = ID_LIST_CTRL_DELETE_ALL };
  // The main window's load command, posted with the page's load code.
  static constexpr UINT kLoadCommand = 1002;
  static constexpr RECT kListRect{0, 0, 498, 374};
  static constexpr int kPictureWidth = 105, kPictureHeight = 80;
  static constexpr POINT kMarkerOffset{79, 55};
  static constexpr UINT kMenuResource = 148;
  static constexpr int kMenuPopup = 3;

  // A visible child page at rect; makes and dresses the list (nothing but
  // the page when the scroll-bar skin is missing).
  BOOL Create(const RECT& rect, CWnd* parent);
  int ClipType() const { return clip_type_; }
  UINT ListId() const { return list_id_; }
  int LoadCode() const { return load_code_; }
  // The list control (null when the page could not make one).
  virtual CListWndBase* List() = 0;

  // Lists a clip the loader made; 1 when added. 0 leaves it with the caller.
  virtual int AddClip(CClipBase* clip) = 0;

  // The rows: a row is a file (entry 0) with its cut segments (1 and up).
  virtual int RowCount() const = 0;
  virtual int CutCount(int) const { return 0; }
  virtual CClipBase* ClipAt(int row, int entry = 0) const = 0;
  // The text the row shows in its tool tip.
  virtual std::string RowText(int row, int entry = 0) const = 0;
  // Where the entry's picture is, in the list's client coordinates.
  virtual RECT EntryRect(int row, int entry = 0) const = 0;
  virtual bool Select(int row, int entry = 0) = 0;
  virtual int SelectedRow() const = 0;
  virtual int SelectedEntry() const { return SelectedRow() >= 0 ? 0 : -1; }
  CClipBase* SelectedClip() const { return ClipAt(SelectedRow(), SelectedEntry()); }

  // The list menu's commands; the deletes return 1 when anything went.
  virtual void OnProperty() {}
  int DeleteSelected();
  int DeleteAll();
  // Whether the menu offers the property item for the row of the record.
  virtual bool PropertyEnabled(const ListItemNotify& record) const = 0;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CMediaListPage>& Map();

 protected:
  CMediaListPage(int clip_type, UINT list_id, int load_code)
      : clip_type_(clip_type), list_id_(list_id), load_code_(load_code) {}

  // Makes the page's list control at rect; false when it could not.
  virtual bool CreateList(const RECT& rect) = 0;
  // The grid, the empty cells and markers from the skin's "def" folder,
  // and empty scroll ranges.
  virtual void DressList(const std::string& def_folder) = 0;
  // Whether a menu record names a row of this page.
  virtual bool RecordComplete(const ListItemNotify& record) const = 0;
  virtual bool DeleteSelectedRow() = 0;
  virtual void DeleteAllRows() = 0;
  // Hooks of the photo page's durations.
  virtual void OnItemSelected() {}
  virtual void BeforeActivation(const ListItemNotify&) {}
  // Whether the list takes the focus when the page is shown under the pointer.
  virtual bool FocusWhenShown() const { return false; }
  // The main window hears it at once, while the clip is still valid.
  void TellMain(UINT message, WPARAM w, LPARAM l) const;
  // Common set-up of the list after creation: colours, focus reports, tool
  // tip, the drag pictures' size.
  void SetUpList(CListWndBase& list);

 private:
  int OnCreate();
  void OnPaint(CDC& dc);
  BOOL OnErase(CDC*) { return TRUE; }
  LRESULT OnShowWindow(WPARAM show, LPARAM status);
  LRESULT OnItemSelectedMessage(WPARAM, LPARAM);
  LRESULT OnItemActivated(WPARAM record, LPARAM);
  LRESULT OnItemMenu(WPARAM record, LPARAM);
  LRESULT OnEmptyMenu(WPARAM, LPARAM);
  void OnPropertyCommand() { OnProperty(); }
  void OnDeleteClipCommand() { DeleteSelected(); }
  void OnDeleteAllCommand() { DeleteAll(); }

  int clip_type_;
  UINT list_id_;
  int load_code_;
};

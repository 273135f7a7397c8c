// The movie and music pages: a two-level list whose rows are the imported
// files, each followed by the segments cut from it. A selection is (row,
// entry); entry 0 is the file row itself. Deleting a file row deletes its
// cut segments too, with one notice naming the file's clip.
#pragma once
#include "ui/controls/list_tree.h"
#include "ui/panels/lists/media_list_page.h"

class CMediaTreePage : public CMediaListPage {
 public:
  CListWndBase* List() override { return list_.m_hWnd ? &list_ : nullptr; }
  CListTree& Tree() { return list_; }

  // Lists a cut segment under the file row of source and selects it; 1 when
  // added. The page takes every cut: one it cannot place is deleted (0).
  int AddCutClip(CClipBase* cut, CClipBase* source);

  int RowCount() const override { return list_.GetGroupCount(); }
  int CutCount(int row) const override;
  CClipBase* ClipAt(int row, int entry = 0) const override;
  std::string RowText(int row, int entry = 0) const override;
  RECT EntryRect(int row, int entry = 0) const override { return list_.GetEntryRect(row, entry); }
  bool Select(int row, int entry = 0) override;
  int SelectedRow() const override { return list_.SelectedGroup(); }
  int SelectedEntry() const override { return list_.SelectedEntry(); }
  bool PropertyEnabled(const ListItemNotify& record) const override {
    return record.item_data && record.item_data != record.group_data;
  }

 protected:
  using CMediaListPage::CMediaListPage;
  // Row pictures of a file and of a cut; null when there is none.
  virtual vs::Bitmap FilePicture(const CClipBase& clip) const = 0;
  virtual vs::Bitmap CutPicture(const CClipBase& cut) const = 0;
  // A file row with its text (also the clip's second name) and picture.
  int AddFileRow(CClipBase* clip);

  bool CreateList(const RECT& rect) override;
  void DressList(const std::string& def_folder) override;
  bool RecordComplete(const ListItemNotify& record) const override { return record.item_data && record.group_data; }
  bool DeleteSelectedRow() override;
  void DeleteAllRows() override { list_.DeleteAllItems(); }

  CListTree list_;
  // The empty cells' and markers' image lists, by kind ("movie", "bgm").
  const char* kind_ = "";
};

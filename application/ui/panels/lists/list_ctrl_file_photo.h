// The photos page: a grid with one row per photo, showing its thumbnail. A
// selected photo may run up to the photo maximum and starts at the default
// length; an activated one gets the default for both. Photos have no
// properties to edit from the list.
#pragma once
#include "ui/controls/list_edit.h"
#include "ui/panels/lists/media_list_page.h"

class CListCtrlFilePhoto : public CMediaListPage {
 public:
  static constexpr UINT kListId = 507;
  CListCtrlFilePhoto();
  CListWndBase* List() override { return list_.m_hWnd ? &list_ : nullptr; }
  CListEdit& Grid() { return list_; }

  // A photo without a thumbnail is refused.
  int AddClip(CClipBase* clip) override;
  int RowCount() const override { return list_.GetCount(); }
  CClipBase* ClipAt(int row, int entry = 0) const override;
  std::string RowText(int row, int entry = 0) const override;
  RECT EntryRect(int row, int) const override { return list_.GetItemRect(row); }
  bool Select(int row, int entry = 0) override;
  int SelectedRow() const override { return list_.GetSelected(); }
  bool PropertyEnabled(const ListItemNotify&) const override { return false; }

 protected:
  bool CreateList(const RECT& rect) override;
  void DressList(const std::string& def_folder) override;
  bool RecordComplete(const ListItemNotify& record) const override { return record.item_data != nullptr; }
  bool DeleteSelectedRow() override;
  void DeleteAllRows() override { list_.DeleteAllItems(); }
  void OnItemSelected() override;
  void BeforeActivation(const ListItemNotify& record) override;

 private:
  CListEdit list_;
};

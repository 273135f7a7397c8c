/*
 * Backs the photo page with a flat grid control, so a row has just entry 0 and other entries find
 * nothing. The base page creates the grid, then has it dressed with the skin's pictures. Clips go
 * in with their name and thumbnail, and lookups read them back from the grid's items. Selection
 * and activation both pass through here to set the clip's durations.
 */
#include "ui/panels/lists/list_ctrl_file_photo.h"

#include "clips/clip_codes.h"
#include "ui/panels/clips/clip_drawing.h"
#include "ui/panels/lists/media_row_text.h"

CListCtrlFilePhoto::CListCtrlFilePhoto() : CMediaListPage(CLIP_TYPE_PHOTO, kListId, 2) {}

bool CListCtrlFilePhoto::CreateList(const RECT& rect) {
  if (!list_.Create(rect, this, ListId())) return false;
  SetUpList(list_);
  return true;
}

void CListCtrlFilePhoto::DressList(const std::string& def_folder) {
  list_.m_itemWidth = kPictureWidth;
  list_.m_itemHeight = kPictureHeight;
  list_.SetGridLayout(4, 4);
  list_.m_emptyEnabled = list_.m_emptyCells.Load(def_folder + "def_list_photo_none.KUB");
  list_.m_overlayEnabled = list_.m_overlay.Load(def_folder + "def_list_photo_icon.KUB");
  list_.m_overlayOffset = kMarkerOffset;
  list_.DeleteAllItems();  // an empty scroll range
}

int CListCtrlFilePhoto::AddClip(CClipBase* clip) {
  // The window test covers a page whose grid was not created.
  if (!clip || !clip->GetThumbnail() || !list_.m_hWnd) return 0;
  return list_.AddItem(clip, clip->m_strName, BitmapOf(*clip->GetThumbnail()), TRUE) ? 1 : 0;
}

CClipBase* CListCtrlFilePhoto::ClipAt(int row, int entry) const {
  const CListItem* item = entry == 0 ? list_.GetItem(row) : nullptr;
  return item ? item->m_data : nullptr;
}

std::string CListCtrlFilePhoto::RowText(int row, int entry) const {
  const CListItem* item = entry == 0 ? list_.GetItem(row) : nullptr;
  return item ? item->m_text : std::string();
}

// Row -1 goes through with whatever entry, so Select(-1, -1) clears the selection, while Select(0,
// 1) is refused and leaves it alone.
bool CListCtrlFilePhoto::Select(int row, int entry) { return (entry == 0 || row == -1) && list_.SetSelection(row); }

bool CListCtrlFilePhoto::DeleteSelectedRow() {
  CListItem* item = list_.GetItem(list_.GetSelected());
  if (!item) return false;
  // Must come before the delete, as the message carries the clip's pointer.
  TellMain(WM_MEDIA_CLIP_DELETED, static_cast<WPARAM>(ClipType()), reinterpret_cast<LPARAM>(item->m_data));
  return list_.DeleteSelectedItem() == TRUE;
}

void CListCtrlFilePhoto::OnItemSelected() {
  if (CListItem* item = list_.GetItem(list_.GetSelected())) StampSelectedPhoto(item->m_data);
}

void CListCtrlFilePhoto::BeforeActivation(const ListItemNotify& record) { StampActivatedPhoto(record.item_data); }

/*
 * Backs the movie and music pages with a two-level list, where a group is a file and its entries
 * are the file itself followed by its cuts. Derived pages supply the pictures and the kind. Texts
 * are stored in the clip's second name and handed to the list from there.
 */
#include "ui/panels/lists/media_tree_page.h"

#include "ui/panels/lists/media_row_text.h"

bool CMediaTreePage::CreateList(const RECT& rect) {
  if (!list_.Create(rect, this, ListId())) return false;
  SetUpList(list_);
  return true;
}

void CMediaTreePage::DressList(const std::string& def_folder) {
  list_.m_itemWidth = kPictureWidth;
  list_.m_itemHeight = kPictureHeight;
  list_.SetGridLayout();
  // The kind picks the skin files, "movie" giving def_list_movie_none.KUB, so it must be set
  // before the page is created.
  const std::string kind = kind_;
  list_.m_cellPicturesEnabled = list_.m_cellPictures.Load(def_folder + "def_list_" + kind + "_none.KUB");
  list_.m_overlayEnabled = list_.m_overlay.Load(def_folder + "def_list_" + kind + "_icon.KUB");
  list_.m_overlayOffset = kMarkerOffset;
  list_.DeleteAllItems();  // empty scroll ranges
}

int CMediaTreePage::AddFileRow(CClipBase* clip) {
  if (!clip || !list_.m_hWnd) return 0;
  const vs::Bitmap picture = FilePicture(*clip);
  // Refused before the clip is changed, and the caller keeps it.
  if (picture.IsNull()) return 0;
  clip->m_strName2 = MediaRowText(*clip);
  return list_.AddGroup(clip, picture, clip->m_strName2) ? 1 : 0;
}

int CMediaTreePage::AddCutClip(CClipBase* cut, CClipBase* source) {
  if (!cut) return 0;
  if (!source || !list_.m_hWnd) {
    // Unlike a refused file clip, a cut belongs to the page from the call on, so the caller must
    // not use it after a 0.
    delete cut;
    return 0;
  }
  cut->m_strName2 = MediaRowText(*cut);
  // The list deletes a cut it cannot place (no row of the source, no picture).
  return list_.AddChild(cut, source, CutPicture(*cut), cut->m_strName2) ? 1 : 0;
}

int CMediaTreePage::CutCount(int row) const {
  const CListSubItem* group = list_.GetGroup(row);
  // The group counts its file row too: three entries mean two cuts.
  return group ? group->GetCount() - 1 : 0;
}

CClipBase* CMediaTreePage::ClipAt(int row, int entry) const {
  const CListSubItem* group = list_.GetGroup(row);
  const CListItem* item = group ? group->GetEntry(entry) : nullptr;
  return item ? item->m_data : nullptr;
}

std::string CMediaTreePage::RowText(int row, int entry) const {
  const CListSubItem* group = list_.GetGroup(row);
  const CListItem* item = group ? group->GetEntry(entry) : nullptr;
  return item ? item->m_text : std::string();
}

bool CMediaTreePage::Select(int row, int entry) { return list_.SetSelection(row, entry); }

bool CMediaTreePage::DeleteSelectedRow() {
  CListItem* item = list_.GetSelectedChildData();
  if (!item) return false;
  // Sent while the item still exists. For a file row this is the one notice, though its cuts go
  // with it.
  TellMain(WM_MEDIA_CLIP_DELETED, static_cast<WPARAM>(ClipType()), reinterpret_cast<LPARAM>(item->m_data));
  return list_.DeleteSelectedItem() == TRUE;
}

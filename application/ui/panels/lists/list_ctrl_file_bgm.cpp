/*
 * Sets up the music page as a media tree of kind "bgm" and takes its two row pictures from one
 * skin list when the page is dressed.
 */
#include "ui/panels/lists/list_ctrl_file_bgm.h"

#include "clips/clip_codes.h"
#include "ui/toolkit/skin_face.h"

CListCtrlFileBgm::CListCtrlFileBgm() : CMediaTreePage(CLIP_TYPE_BGM, kListId, 3) { kind_ = "bgm"; }

void CListCtrlFileBgm::DressList(const std::string& def_folder) {
  CMediaTreePage::DressList(def_folder);
  list_.m_ownsPictures = FALSE;
  SkinFace rows;
  if (!rows.Load(def_folder + "def_list_bgm_load.KUB") || rows.ImageCount() < 2) return;
  for (int i = 0; i < 2; ++i) pictures_[i] = rows.Image(i);
  // Both or neither: one null picture clears the pair.
  if (pictures_[0].IsNull() || pictures_[1].IsNull()) pictures_[0] = pictures_[1] = vs::Bitmap();
}

void CListCtrlFileBgm::OnProperty() {
  if (CListItem* item = list_.GetSelectedChildData(); item && item->m_data) item->m_data->ShowProperty(0);
}

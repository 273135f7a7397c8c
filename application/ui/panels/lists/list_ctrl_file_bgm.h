// The music files page: file rows and cut segments show the page's two
// pictures from the skin (the list does not own them); without those
// pictures the page lists nothing.
#pragma once
#include "ui/panels/lists/media_tree_page.h"

class CListCtrlFileBgm : public CMediaTreePage {
 public:
  static constexpr UINT kListId = 508;
  CListCtrlFileBgm();
  int AddClip(CClipBase* clip) override { return AddFileRow(clip); }
  // The property dialog of the selected row (its result is not used).
  void OnProperty() override;

 protected:
  void DressList(const std::string& def_folder) override;
  vs::Bitmap FilePicture(const CClipBase&) const override { return pictures_[0]; }
  vs::Bitmap CutPicture(const CClipBase&) const override { return pictures_[1]; }

 private:
  vs::Bitmap pictures_[2];
};

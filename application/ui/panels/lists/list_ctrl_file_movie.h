// The movie files page: each file row shows the movie's thumbnail, each cut
// segment the cut's own. The property command runs a cut's property dialog
// and then shows the frame at its (possibly new) in-point.
#pragma once
#include "ui/panels/lists/media_tree_page.h"

class CListCtrlFileMovie : public CMediaTreePage {
 public:
  static constexpr UINT kListId = 506;
  CListCtrlFileMovie();
  // A movie without a thumbnail is refused.
  int AddClip(CClipBase* clip) override { return AddFileRow(clip); }
  void OnProperty() override;

 protected:
  vs::Bitmap FilePicture(const CClipBase& clip) const override;
  vs::Bitmap CutPicture(const CClipBase& cut) const override { return FilePicture(cut); }
  bool FocusWhenShown() const override { return true; }
};

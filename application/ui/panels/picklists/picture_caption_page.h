// A caption page whose caption sits in a picture (speech balloons, action
// captions): a picture preview at (281, 99)-(481, 249) where the user places
// and sizes the text rectangle, following the list's selection. A pick
// stamps, besides the shared caption fields, the text rectangle in 1/10000
// of the preview and the slider's value (the picture's transparency in
// percent) into the low half of the opacity word, high half kept. A page
// without its preview keeps the template's rectangle. A missing or
// unreadable picture leaves the preview without one; picks work the same.
#pragma once
#include <string>

#include "ui/controls/zr_text_img_posi_ctrl.h"
#include "ui/panels/picklists/caption_pick_page.h"

class CPictureCaptionPage : public CCaptionPickPage {
 public:
  static constexpr RECT kPreviewRect{281, 99, 481, 249};

  CPictureCaptionPage(const PickPageInfo& info, const CaptionPanelLayout& layout) : CCaptionPickPage(info, layout) {}
  CZRTextImgPosiCtrl m_preview;
  bool HasPreview() const { return m_preview.m_hWnd != nullptr; }
  void CaptureBackground() override;
  // The entry whose picture the preview shows (0 until the list reports a
  // selection).
  int ShownEntry() const { return shown_entry_; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPictureCaptionPage>& Map();

 protected:
  void CreatePreview() override;
  void ShowStyle(const CaptionStyle& style) override;
  void StampCaption(CClipText& clip, const CaptionStyle& style) override;

  // The preview's data folder, relative to the program folder.
  virtual std::string DataFolder() const = 0;
  // The picture file of an entry, relative to the data folder.
  virtual std::string PictureOf(int entry) const = 0;
  // The preview's type code and offsets for an entry.
  virtual void SetUpPreviewFor(int entry) = 0;
  // Loads the entry's picture; false (and no picture) when it is missing.
  bool ShowEntry(int entry);

 private:
  LRESULT OnSelChange(WPARAM index, LPARAM);
  // Over the whole project's frame the preview captures it first.
  LRESULT OnShowWindow(WPARAM show, LPARAM status);
  int shown_entry_ = 0;
};

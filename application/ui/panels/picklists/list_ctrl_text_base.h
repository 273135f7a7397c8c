// The basic caption page of the caption group: the style panel with a
// position preview where the user drags the caption's centre over a copy of
// the preview's frame. A pick stamps, besides the shared caption fields,
// the box colour, the box transparency (the slider, 0 to 255) into the low
// half of the opacity word and the centre in 1/10000 of the preview into
// the rectangle's left and top. Without its preview the template keeps its
// rectangle.
#pragma once
#include "ui/controls/zr_text_posi_ctrl.h"
#include "ui/panels/picklists/caption_pick_page.h"

class CListCtrlTextBase : public CCaptionPickPage {
 public:
  static constexpr PickPageInfo kInfo{132, 0, 0, 509, "//IDD_MAIN_LIST_TEXT_BASE"};
  static const CaptionPanelLayout kLayout;
  static constexpr RECT kPreviewRect{281, 99, 481, 249};

  CListCtrlTextBase() : CCaptionPickPage(kInfo, kLayout) {}
  CZRTextPosiCtrl m_preview;
  bool HasPreview() const { return m_preview.m_hWnd != nullptr; }
  void CaptureBackground() override;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CListCtrlTextBase>& Map();

 protected:
  void CreatePreview() override;
  void ShowStyle(const CaptionStyle& style) override;
  void StampCaption(CClipText& clip, const CaptionStyle& style) override;

 private:
  LRESULT OnShowWindow(WPARAM show, LPARAM status);
};

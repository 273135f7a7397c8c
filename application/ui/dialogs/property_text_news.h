// CPropertyTextNews: the two-line news caption's dialog. Line 1 has the
// caption's own style and font colour; line 2's bold / italic / underline
// are kept as a style word in the shadow colour and its colour in the fill
// colour. The slider is the effect's transparency in percent. No size,
// place or preview.
#pragma once
#include "ui/dialogs/caption_property_dialog.h"

class CPropertyTextNews : public CCaptionPropertyDialog {
 public:
  static const CaptionDialogIds kIds;
  enum : UINT { kLine2Text = 1078, kLine2Bold = 1076, kLine2Italic = 1081, kLine2Underline = 1082 };
  // Line 2's style bits in the shadow colour.
  static constexpr ClipColor kLine2BoldBit = 0x1, kLine2ItalicBit = 0x10, kLine2UnderlineBit = 0x100;

  CPropertyTextNews(CClipBase* clip, int fromTimeline, AppContext* context = nullptr)
      : CCaptionPropertyDialog(kIds, clip, fromTimeline, context) {}

  CZRColorEdit m_line2;
  CZRCheckButton m_line2Bold, m_line2Italic, m_line2Underline;

 protected:
  void CreateControls() override;
  void FillLists() override;
  void ReadMore() override;
  bool MoreUnchanged() const override;
};

// The news caption page of the caption group: two lines of text, each with
// its own bold / italic / underline toggles and colour, one face, no size
// list and no shadow or box colour. A pick stamps line 1 as the caption's
// own text, style and colour ("Varnoth" when empty), line 2 as the second
// text ("Vistrel" when empty) with its style word in the shadow field and
// its colour in the fill field, and the slider (0 to 100 percent) into the
// low half of the opacity word. The clip keeps its size index.
#pragma once
#include <array>

#include "ui/panels/picklists/caption_pick_page.h"

class CListCtrlTextNews : public CCaptionPickPage {
 public:
  static constexpr PickPageInfo kInfo{134, 200, 2, 511, "//IDD_MAIN_LIST_TEXT_NEWS"};
  static const CaptionPanelLayout kLayout;
  static constexpr UINT kLine2Text = 1123, kLine2Bold = 1121, kLine2Italic = 1120, kLine2Underline = 1124,
                        kLine2Colour = 1122;
  static constexpr int kLine2ToggleX = 251, kLine2ColourX = 317;
  static constexpr const char* kDefaultFirstLine = "Varnoth";

  CListCtrlTextNews() : CCaptionPickPage(kInfo, kLayout) {}
  // The second line's toggles packed as the clip's style word (0x1 bold,
  // 0x10 italic, 0x100 underline; a toggle counts when its state is 1).
  int Line2StyleWord() const;

  CZRColorEdit m_text2;
  std::array<CZRCheckButton, 3> m_line2Toggles;  // bold, italic, underline
  CColorBtn m_line2Colour;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CListCtrlTextNews>& Map();

 protected:
  void SetupControls() override;
  void StampCaption(CClipText& clip, const CaptionStyle& style) override;
  bool ActivationStampsDuration() const override { return true; }

 private:
  void OnLine2Colour() { ChooseColour(m_line2Colour); }
};

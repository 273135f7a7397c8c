// The speech balloon page of the caption group. Every balloon effect has a
// picture per tail (0 left, 1 centre, 2 right): <data>/<data>_<tail>.epn in
// the balloon data folder. The page chooses the tail (the tail chooser
// under the tail button) and the balloon colour; a pick stamps both.
#pragma once
#include "ui/controls/kub_skin_btn.h"
#include "ui/panels/picklists/picture_caption_page.h"

class CListCtrlTextBalloon : public CPictureCaptionPage {
 public:
  static constexpr PickPageInfo kInfo{543, 300, 3, 555, "//IDD_MAIN_LIST_TEXT_BALLOON"};
  static const CaptionPanelLayout kLayout;
  static constexpr UINT kTailButton = 1165, kBalloonColourButton = 1166;
  static constexpr const char* kDataFolder = "effect_data/text_data/text_balloon_data/";

  CListCtrlTextBalloon();
  int Tail() const { return tail_; }
  // The chooser's answer (0, 1 or 2): the tail, and the shown entry's
  // picture for it. Other values change nothing.
  void ChooseTail(int tail);
  // The balloon colour (a colour, 0x00BBGGRR) and the preview's tint.
  void ChooseBalloonColour(COLORREF colour);
  COLORREF BalloonColour() const { return m_thirdColor.m_color; }
  CKubSkinBtn m_tailButton;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CListCtrlTextBalloon>& Map();

 protected:
  void BeforeList() override;
  void StampCaption(CClipText& clip, const CaptionStyle& style) override;
  bool ActivationStampsDuration() const override { return true; }
  std::string DataFolder() const override { return kDataFolder; }
  std::string PictureOf(int entry) const override;
  void SetUpPreviewFor(int entry) override;

 private:
  void OnTailButton();
  void OnBalloonColourButton();
  int tail_ = 0;
};

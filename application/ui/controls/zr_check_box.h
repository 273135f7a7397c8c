// The check box: a glyph from a strip of six cells (off, off pressed, on,
// on pressed, off disabled, on disabled) and a caption beside it, sized to
// them by MoveTo. A click flips `Checked`; checking it applies its links to
// other boxes (0 uncheck, 2 check, 4 uncheck and disable, 5 check and
// disable; 1 and 3 nothing), which is how a group of boxes keeps at most one
// checked. Without a strip only the caption shows.
#pragma once
#include <string>
#include <vector>

#include "ui/toolkit/skin_button.h"

class CZRCheckBox : public CSkinButton {
 public:
  CZRCheckBox();
  // The strip becomes the box's; false (and no change) for an empty one.
  BOOL SetImage(vs::Bitmap strip);
  using CSkinButton::SetImage;
  BOOL SetTextFont(int size, BOOL bold);
  // Lays out glyph and caption, sizes the box to them and moves it.
  void MoveTo(int x, int y);
  void AddLink(CZRCheckBox* box, int action);
  int CurrentLook(UINT item_state) const override;
  void DrawItem(DRAWITEMSTRUCT* item) override;
  // ZRCHECK_BOX: strip, Text, TextClr, ToolTip, Check, Disable, font, place.
  bool AcceptsSkinType(std::string_view type) const override { return type == "ZRCHECK_BOX"; }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  int& Checked;
  std::string m_caption;
  COLORREF m_captionColor = 0;
  COLORREF m_disabledColor = 0x808080;
  int m_textGap = 0;
  int m_trailing = 0;
  RECT GlyphRect() const { return glyph_; }
  RECT CaptionRect() const { return caption_; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRCheckBox>& Map();

 private:
  void OnClicked();
  void OnDestroy();
  vs::LogFont Font() const;
  struct Link {
    CZRCheckBox* box;
    int action;
  };
  std::vector<Link> links_;
  RECT glyph_{}, caption_{};
  bool own_font_ = false;
  vs::LogFont previous_font_;
};

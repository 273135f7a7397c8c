// Group frames: a two-tone frame (grey with a white line one pixel below and
// right of it, or one line) broken by a caption; the Ex kind has an icon
// beside the caption and can align the two left, centred or right.
#pragma once
#include <string>

#include "ctl/button.h"
#include "ui/toolkit/skin_face.h"
#include "ui/toolkit/skin_layout.h"

class CZRGroupBox : public CButton, public SkinLayoutTarget {
 public:
  static constexpr COLORREF kKeep = 0xFFFFFFFF;
  CZRGroupBox();
  void SetText(const std::string& text, int x, int y, int w, int h);
  void SetTextFont(const std::string& text, int x, int y, int w, int h, int size, BOOL bold);
  void SetBorderColors(COLORREF first, COLORREF second);
  void SetTextAlign(int align);
  void RedrawFrame();
  // ZRGROUP_BOX: text and place (with font), BdrClrs, TextMarg, TextClr, TextAlign.
  bool AcceptsSkinType(std::string_view type) const override { return type == "ZRGROUP_BOX"; }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  std::string m_caption = "Zentaril";
  COLORREF m_captionColor = 0;
  int m_margin = 10;
  RECT m_captionRect{}, m_frameRect{};
  COLORREF m_first = 0x808080, m_second = 0xFFFFFF;
  bool m_single = false;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRGroupBox>& Map();

 protected:
  void PaintButton(CDC& dc) override;
  // The band the frame line leaves out for the caption (and icon).
  virtual RECT CaptionBand() const { return m_captionRect; }
  virtual void DrawCaption(CDC& dc);
  SIZE MeasureCaption() const;
  void ApplyFont(int size, BOOL bold);
  // BdrClrs, TextMarg and TextClr, as both kinds of frame apply them.
  void ApplyFrameSteps(const SkinAttrs& attrs);
  // A new caption margin: the caption moves with it (the Ex kind lays out again).
  virtual void ApplyMargin(int margin);

 private:
  BOOL OnErase(CDC*) { return TRUE; }
  void OnDestroy();
  bool own_font_ = false;
  vs::LogFont previous_font_;
};

class CZRGroupBoxEx : public CZRGroupBox {
 public:
  void SetTextIcon(const std::string& text, vs::Bitmap icon, int x, int y, int w, int h);
  void SetTextIconFont(const std::string& text, vs::Bitmap icon, int x, int y, int w, int h, int size, BOOL bold);
  void UpdateLayout();
  // ZRGROUP_BOXEX: icon, text and place, BdrClrs, TextMarg, TextClr,
  // TextAlign, IconRight (and then IconMarg).
  bool AcceptsSkinType(std::string_view type) const override { return type == "ZRGROUP_BOXEX"; }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  int m_align = 0;
  int m_iconFirst = 1;
  int m_iconMargin = 5;
  RECT m_iconRect{}, m_bandRect{};

 protected:
  RECT CaptionBand() const override { return m_bandRect; }
  void DrawCaption(CDC& dc) override;
  void ApplyMargin(int margin) override;

 private:
  SkinFace icon_{{0}};
};

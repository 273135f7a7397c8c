// The self-sizing label: its text ("@@@" makes a line break) sized to the
// widest line and the lines' height, in its own colour and optionally its
// own font, over the parent's face.
#pragma once
#include <string>

#include "ctl/static_text.h"
#include "ui/toolkit/skin_layout.h"

class CZRStatic : public CStatic, public SkinLayoutTarget {
 public:
  static constexpr COLORREF kKeepColour = 0xFFFFFFFF;
  CZRStatic();
  void SetText(const std::string& text, COLORREF colour = kKeepColour);
  void SetTextFont(const std::string& text, int size, COLORREF colour, BOOL bold);
  // 0 left, 1 centre, 2 right, added to the style; others are ignored.
  void SetTextAlign(int align);
  void MoveTo(int x, int y);
  // ZRSTATIC: Text (needed), font, place, TextAlign.
  bool AcceptsSkinType(std::string_view type) const override { return type == "ZRSTATIC"; }
  bool ApplySkin(std::string_view type, const SkinAttrs& attrs) override;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CZRStatic>& Map();

 protected:
  // The own font (point size > 0, else the current height), remembering the
  // window's font to give it back when the label goes.
  void UseOwnFont(int size, BOOL bold, bool underline);
  // Size of a text with "@@@" line breaks in the window's font.
  SIZE Measure(const std::string& text) const;

 private:
  void OnDestroy();
  bool own_font_ = false;
  vs::LogFont previous_font_;
};

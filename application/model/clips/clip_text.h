// A caption on the overlay track: two lines of text with font, colours,
// position and alignment. The title clip builds on it.
#pragma once
#include "clips/clip_kind.h"

class CClipText : public CClipKind<CClipText> {
 public:
  CClipText();
  // The dialog of the caption's sub-kind (0 to 4), none for others.
  const char* PropertyDialog() const;
  void CopyOwnFieldsTo(CClipBase* target, bool copyBitmap, bool copyLink) const;

  // A caption has exactly lines 0 and 1; other indexes are ignored on writes
  // and read as an empty text.
  void SetText(int line, const std::string& value) override;
  const std::string& GetText(int line) const override;
  void SetFontName(const std::string& value) override { m_strFontName = value; }
  const std::string& GetFontName() const override { return m_strFontName; }
  void SetFontSize(std::int32_t value) override { m_nFontSize = value; }
  std::int32_t GetFontSize() const override { return m_nFontSize; }
  void SetFontColor(ClipColor value) override { m_clrFont = value; }
  ClipColor GetFontColor() const override { return m_clrFont; }
  void SetShadowColor(ClipColor value) override { m_clrShadow = value; }
  ClipColor GetShadowColor() const override { return m_clrShadow; }
  void SetFillColor(ClipColor value) override { m_clrFill = value; }
  ClipColor GetFillColor() const override { return m_clrFill; }
  void SetPositionRect(const ClipRect& rect) override { m_rcPosition = rect; }
  ClipRect GetPositionRect() const override { return m_rcPosition; }
  void SetHorzAlign(std::int32_t value) override { m_nHorzAlign = value; }
  std::int32_t GetHorzAlign() const override { return m_nHorzAlign; }
  void SetVertAlign(std::int32_t value) override { m_nVertAlign = value; }
  std::int32_t GetVertAlign() const override { return m_nVertAlign; }
  void SetTextStyle(std::int32_t value) override { m_nTextStyle = value; }
  std::int32_t GetTextStyle() const override { return m_nTextStyle; }
  void SetBold(bool on) override;
  std::int32_t IsBold() const override { return m_nTextStyle & 0xF; }
  void SetItalic(bool on) override;
  std::int32_t IsItalic() const override { return m_nTextStyle & 0xF0; }
  void SetUnderline(bool on) override;
  std::int32_t IsUnderline() const override { return m_nTextStyle & 0xF00; }
  void SetBalloonTail(std::int32_t value) override { m_nBalloonTail = value; }
  std::int32_t GetBalloonTail() const override { return m_nBalloonTail; }

  std::string m_strText[2];
  std::string m_strFontName = "Arial";
  std::int32_t m_nFontSize = 20;
  std::int32_t m_nTextStyle = 0;
  ClipColor m_clrFont = 0xFF0000;
  ClipColor m_clrShadow = 0;
  ClipColor m_clrFill = 0xFFFFFF;
  ClipRect m_rcPosition;
  std::int32_t m_nHorzAlign = 1;
  std::int32_t m_nVertAlign = 1;
  std::int32_t m_nBalloonTail = 0;
};

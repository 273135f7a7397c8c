/*
 * Implements the caption: its codes, the dialog for its sub-kind, its two lines and its style
 * flags. Copying goes through the target's virtual setters, which lets the title clip reuse it for
 * its own caption fields.
 */
#include "clips/clip_text.h"

namespace {
// GetText returns a reference, so the empty text for a bad index must outlive the call.
const std::string kNoLine;
}  // namespace

CClipText::CClipText() { InitCodes("Zentaril TextClip", CLIP_TYPE_TEXT, CLIP_TRACK_OVERLAY, CLIP_LIST_TEXT); }

const char* CClipText::PropertyDialog() const {
  static const char* const kDialogs[] = {"CPropertyTextBase", "CPropertyTextTitle", "CPropertyTextNews",
                                         "CPropertyTextBalloon", "CPropertyTextAction"};
  // The bounds match the five table entries; sub-kind 3 gives the balloon dialog, while -1 gives
  // none.
  return m_nSubKind >= 0 && m_nSubKind <= 4 ? kDialogs[m_nSubKind] : nullptr;
}

void CClipText::CopyOwnFieldsTo(CClipBase* target, bool, bool) const {
  target->SetText(0, m_strText[0]);
  target->SetText(1, m_strText[1]);
  target->SetFontName(m_strFontName);
  target->SetFontSize(m_nFontSize);
  target->SetTextStyle(m_nTextStyle);
  target->SetFontColor(m_clrFont);
  target->SetShadowColor(m_clrShadow);
  target->SetFillColor(m_clrFill);
  target->SetPositionRect(m_rcPosition);
  target->SetHorzAlign(m_nHorzAlign);
  target->SetVertAlign(m_nVertAlign);
  target->SetBalloonTail(m_nBalloonTail);
}

void CClipText::SetText(int line, const std::string& value) {
  if (line == 0 || line == 1) m_strText[line] = value;
}

const std::string& CClipText::GetText(int line) const { return (line == 0 || line == 1) ? m_strText[line] : kNoLine; }

// Clearing a flag keeps only the lowest bit of the other nibbles.
void CClipText::SetBold(bool on) { m_nTextStyle = on ? (m_nTextStyle | 0x1) : (m_nTextStyle & 0x11111110); }
// For example, clearing italic in 0x111 leaves 0x101, so bold and underline stay set.
void CClipText::SetItalic(bool on) { m_nTextStyle = on ? (m_nTextStyle | 0x10) : (m_nTextStyle & 0x11111101); }
void CClipText::SetUnderline(bool on) { m_nTextStyle = on ? (m_nTextStyle | 0x100) : (m_nTextStyle & 0x11111011); }

/*
 * Cleans typed caption text by a round trip through UTF-16 and ties both the edit limit and its
 * message to one constant.
 */
#include "ui/panels/picklists/caption_text.h"

#include "base/utf.h"
#include "ui/toolkit/app_context.h"

std::string ValidCaptionText(const std::string& typed) { return vs::Utf16ToUtf8(vs::Utf8ToUtf16(typed)); }

std::string StampedCaptionText(const std::string& typed, const char* fallback) {
  return typed.empty() ? fallback : ValidCaptionText(typed);
}

void LimitCaptionLine(CEdit& edit) {
  if (edit.m_hWnd) edit.SetLimitText(kCaptionLineLimit);
}

std::string CaptionLineLimitText(const AppContext& context) {
  std::string text = context.LangText("caption_panel", "too_long");
  const std::size_t mark = text.find("%d");
  // Only the first %d is replaced; a text without the mark is returned unchanged.
  if (mark != std::string::npos) text.replace(mark, 2, std::to_string(kCaptionLineLimit));
  return text;
}

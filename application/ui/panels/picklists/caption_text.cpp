#include "ui/panels/picklists/caption_text.h"

#include "base/utf.h"

std::string ValidCaptionText(const std::string& typed) { return vs::Utf16ToUtf8(vs::Utf8ToUtf16(typed)); }

std::string StampedCaptionText(const std::string& typed, const char* fallback) {
  return typed.empty() ? fallback : ValidCaptionText(typed);
}

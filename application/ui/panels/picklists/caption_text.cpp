#include "ui/panels/picklists/caption_text.h"

#include "base/utf.h"

std::string StampedCaptionText(const std::string& typed, const char* fallback) {
  if (typed.empty()) return fallback;
  return vs::Utf16ToUtf8(vs::Utf8ToUtf16(typed));
}

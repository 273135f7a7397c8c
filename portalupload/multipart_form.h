// The multipart form of an upload: its items, the texts of their parts and
// the closing delimiter. The declared Content-Length is computed from the very
// texts that are sent, so the two always agree.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sendquay {

inline constexpr std::u16string_view kBoundary = u"--MULTI-PARTS-FORM-DATA-BOUNDARY";
inline constexpr std::size_t kFormTextUnits = 1024;  // name and value, terminator included

struct HttpFormItem {
  enum Kind : std::int32_t { kText = 1, kFile = 2 };
  std::u16string name;   // at most 1023 units
  std::u16string value;  // at most 1023 units
  Kind kind = kText;
};

// The text after the last '/' or '\' of a path (the whole path without one),
// so that no folder of the user's disk is sent.
std::u16string FileBaseName(std::u16string_view path);

// A file name made safe for the quoted filename parameter: '"', '%', CR, LF
// and other control characters are percent-escaped.
std::string EscapeHeaderFileName(std::string_view utf8_name);

// Part texts in UTF-8: a text item's whole part, a file item's part header.
std::string PartText(const HttpFormItem& item, const std::string& content_type);
std::string ClosingDelimiter();
std::string ContentTypeHeader();

}  // namespace sendquay

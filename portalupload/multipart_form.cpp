/*
 * Builds the text around an upload's form values and file bytes. A text item's part is complete in
 * itself, while a file item's part stops after its blank line, where the file's bytes follow.
 */
#include "multipart_form.h"

#include "base/utf.h"

namespace sendquay {

std::u16string FileBaseName(std::u16string_view path) {
  auto slash = path.find_last_of(u"/\\");
  return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::string EscapeHeaderFileName(std::string_view utf8_name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : utf8_name) {
    auto byte = static_cast<unsigned char>(c);
    // A raw quote or line break would end the parameter or the header line early; a"b becomes
    // a%22b. UTF-8 bytes from 0x80 up pass unchanged.
    if (byte < 0x20 || byte == 0x7F || c == '"' || c == '%') {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string PartText(const HttpFormItem& item, const std::string& content_type) {
  std::string boundary = vs::Utf16ToUtf8(kBoundary);
  std::string name = vs::Utf16ToUtf8(item.name);
  std::string value = vs::Utf16ToUtf8(item.value);
  if (item.kind == HttpFormItem::kText)
    return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  return "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"; filename=\"" +
         EscapeHeaderFileName(value) + "\"\r\nContent-Type: " + content_type + "\r\n\r\n";
}

// Opens with the CRLF that ends the file's bytes, since a file's part text supplies none after
// them.
std::string ClosingDelimiter() { return "\r\n--" + vs::Utf16ToUtf8(kBoundary) + "--\r\n"; }

std::string ContentTypeHeader() {
  return "Content-Type: multipart/form-data; boundary=" + vs::Utf16ToUtf8(kBoundary) + "\r\n";
}

}  // namespace sendquay

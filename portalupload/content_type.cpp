/*
 * Finds the media type for a file name's extension in a text table that is read afresh on each
 * call; the first line listing the extension wins.
 */
#include "content_type.h"

#include <fstream>
#include <sstream>

#include "base/utf.h"

namespace sendquay {

std::string GetContentTypeForFile(std::string_view file_name, const std::string& types_file) {
  auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return std::string(kDefaultContentType);
  std::string extension = vs::AsciiLower(file_name.substr(dot + 1));
  if (extension.empty()) return std::string(kDefaultContentType);
  // If the table cannot be opened, the first getline fails and the default type is returned.
  std::ifstream table(types_file);
  std::string line;
  while (std::getline(table, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string type, candidate;
    if (!(fields >> type)) continue;
    while (fields >> candidate) {
      if (vs::AsciiLower(candidate) == extension) return type;
    }
  }
  return std::string(kDefaultContentType);
}

}  // namespace sendquay

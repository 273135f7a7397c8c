// Splits a full file path into extension, file title and file name. Both the
// backslash of stored Windows-style paths and the slash of native paths count
// as folder separators.
#pragma once
#include <string>

class CStringParsing {
 public:
  explicit CStringParsing(std::string path) : m_strPath(std::move(path)) {}
  virtual ~CStringParsing() = default;

  // Extension in lower case without the dot; empty when the last dot is not in
  // the file name or there is no folder separator at all.
  std::string GetExtension();
  // The file name up to its first dot (empty without a dot or separator).
  std::string GetFileTitle();
  // The file name with its extension (empty without a separator).
  std::string GetFileName();

  std::string m_strPath;
  std::string m_strExt;
  std::string m_strName;
};

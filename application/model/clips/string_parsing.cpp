/*
 * Cuts name, title and lower-case extension out of the stored path, keeping each result in a
 * member; without a separator all three are empty.
 */
#include "clips/string_parsing.h"

#include "base/utf.h"

namespace {
std::string::size_type LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }
}  // namespace

std::string CStringParsing::GetFileName() {
  auto sep = LastSeparator(m_strPath);
  m_strName = sep == std::string::npos ? std::string() : m_strPath.substr(sep + 1);
  return m_strName;
}

std::string CStringParsing::GetFileTitle() {
  std::string name = GetFileName();
  // The title stops at the first dot, the extension starts after the last: "/a.b.TXT" gives "a"
  // and "txt".
  auto dot = name.find('.');
  m_strName = dot == std::string::npos ? std::string() : name.substr(0, dot);
  return m_strName;
}

std::string CStringParsing::GetExtension() {
  auto sep = LastSeparator(m_strPath);
  auto dot = m_strPath.rfind('.');
  if (sep == std::string::npos || dot == std::string::npos || dot < sep)
    m_strExt.clear();
  else
    m_strExt = vs::AsciiLower(m_strPath.substr(dot + 1));
  return m_strExt;
}

#include "ui/toolkit/lang_text.h"

#include <cstdio>
#include <optional>
#include <mutex>
#include <set>

#include "base/atomic_file.h"
#include "base/log.h"
#include "base/profile.h"
#include "base/utf.h"

namespace {
constexpr std::size_t kMaxUnits = 259;

std::string CutToBuffer(const std::string& value) {
  std::u16string units = vs::Utf8ToUtf16(value);
  if (units.size() <= kMaxUnits) return value;
  units.resize(kMaxUnits);
  // Never keep half of a surrogate pair.
  if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
  return vs::Utf16ToUtf8(units);
}

// The file as UTF-8 text, whichever of the accepted encodings it uses.
std::optional<std::string> ReadFileText(const std::string& path) {
  std::string bytes;
  if (!vs::ReadWholeFile(path, bytes, vs::kMaxProfileBytes)) return std::nullopt;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) {
    std::u16string units;
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
      units.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return vs::Utf16ToUtf8(units);
  }
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
  return bytes;
}

void LogMissing(const std::string& path, std::string_view section, std::string_view key, bool file_missing) {
  static std::mutex mutex;
  static std::set<std::string> logged;
  std::string id = path + "|" + std::string(section) + "|" + std::string(key);
  std::lock_guard lock(mutex);
  if (!logged.insert(id).second) return;
  if (file_missing)
    vs::LogWarning("skin", "language file %s cannot be read: [%.*s] %.*s shows an empty text", path.c_str(),
                   static_cast<int>(section.size()), section.data(), static_cast<int>(key.size()), key.data());
  else
    vs::LogWarning("skin", "language file %s has no [%.*s] %.*s: shown as an empty text", path.c_str(),
                   static_cast<int>(section.size()), section.data(), static_cast<int>(key.size()), key.data());
}
}  // namespace

std::string ReadLangTextFrom(const std::string& path, std::string_view section, std::string_view key) {
  auto text = ReadFileText(path);
  if (!text) {
    LogMissing(path, section, key, true);
    return {};
  }
  auto value = vs::ProfileFile::Parse(*text).Get(section, key);
  if (!value) {
    LogMissing(path, section, key, false);
    return {};
  }
  return CutToBuffer(*value);
}

std::string ReplaceLineMarks(std::string text, std::string_view line_break) {
  std::size_t at = 0;
  while ((at = text.find("@@@", at)) != std::string::npos) {
    text.replace(at, 3, line_break);
    at += line_break.size();
  }
  return text;
}

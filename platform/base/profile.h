// INI profile files ("[section]" and "key=value" lines), read and written the
// way the program's option.ini and lang.xml expect: section and key names match
// without regard to case, lines that are neither are kept but ignored, values
// are trimmed of surrounding blanks. Writes rewrite the whole file atomically.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vs {

// The program's profile files are a few hundred kilobytes at most; larger
// ones are not read.
inline constexpr std::size_t kMaxProfileBytes = std::size_t{16} << 20;

class ProfileFile {
 public:
  // Parses text; never fails (unknown lines are kept verbatim).
  static ProfileFile Parse(std::string_view text);
  // Loads a file; nullopt when it cannot be read (also a folder, a device or
  // a pipe, or a file larger than kMaxProfileBytes).
  static std::optional<ProfileFile> Load(const std::string& path);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  std::string GetString(std::string_view section, std::string_view key, std::string_view fallback) const;
  // Leading integer of the value (as the platform reads it), fallback when absent.
  long GetInt(std::string_view section, std::string_view key, long fallback) const;
  std::vector<std::string> Sections() const;
  std::vector<std::string> Keys(std::string_view section) const;

  void Set(std::string_view section, std::string_view key, std::string_view value);
  void RemoveKey(std::string_view section, std::string_view key);

  std::string Serialize() const;
  bool Save(const std::string& path) const;

 private:
  struct Line {
    std::string text;     // verbatim text for lines kept as they are
    std::string key;      // non-empty for key=value lines
    std::string value;
  };
  struct Section {
    std::string name;  // empty for lines before the first section
    std::vector<Line> lines;
  };
  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;
  std::vector<Section> sections_;
};

// Win32-style conveniences over a file path. Reading a missing file gives the
// fallback; writing creates the file.
std::string GetProfileString(const std::string& path, std::string_view section, std::string_view key,
                             std::string_view fallback);
long GetProfileInt(const std::string& path, std::string_view section, std::string_view key, long fallback);
bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace vs

/*
 * Parses INI text into sections of lines, where each line keeps its original text beside any key
 * and value found in it. Lookups use the key and value, while Serialize writes the text, so lines
 * that were not changed come back as they were read, apart from line ends. The free functions at
 * the end load the file anew at each call, and writing loads, changes and saves it.
 */
#include "base/profile.h"

#include <cstdlib>

#include "base/atomic_file.h"
#include "base/utf.h"

namespace vs {

namespace {
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}
}  // namespace

ProfileFile ProfileFile::Parse(std::string_view text) {
  ProfileFile file;
  // The unnamed section takes the lines before the first header, so back() below has a section to
  // add to.
  file.sections_.push_back(Section{});
  // A UTF-8 byte order mark would otherwise become part of the first line and hide a header there.
  // Serialize does not write it back.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Serialize ends lines with "\r\n"; a '\r' left in the text would be doubled at each save.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    std::string_view line = Trim(raw);
    // A header without ']' falls through and is kept as an ordinary line. Text after the ']' is
    // dropped.
    if (line.size() >= 2 && line.front() == '[') {
      std::size_t close = line.find(']');
      if (close != std::string_view::npos) {
        file.sections_.push_back(Section{std::string(Trim(line.substr(1, close - 1))), {}});
        continue;
      }
    }
    Line entry{std::string(raw), {}, {}};
    std::size_t eq = line.find('=');
    // The line is trimmed, so an '=' past its first character means the key is not empty. Lines
    // starting with ';' keep no key and are passed over by lookups.
    if (eq != std::string_view::npos && eq > 0 && line.front() != ';') {
      entry.key = std::string(Trim(line.substr(0, eq)));
      std::string_view value = Trim(line.substr(eq + 1));
      // Quotes come off after trimming, so blanks inside them survive: key=" a " gives " a ".
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      entry.value = std::string(value);
    }
    file.sections_.back().lines.push_back(std::move(entry));
  }
  return file;
}

std::optional<ProfileFile> ProfileFile::Load(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes, kMaxProfileBytes)) return std::nullopt;
  return Parse(bytes);
}

ProfileFile::Section* ProfileFile::FindSection(std::string_view name) {
  // The unnamed section is skipped, so its keys cannot be reached by name. Of two sections with
  // the same name, the first is used.
  for (auto& s : sections_)
    if (!s.name.empty() && EqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

const ProfileFile::Section* ProfileFile::FindSection(std::string_view name) const {
  return const_cast<ProfileFile*>(this)->FindSection(name);
}

std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key) const {
  const Section* s = FindSection(section);
  if (!s) return std::nullopt;
  // The first of several equal keys wins; Set changes that same one, whereas RemoveKey removes
  // them all.
  for (const auto& line : s->lines)
    if (!line.key.empty() && EqualsIgnoreCase(line.key, key)) return line.value;
  return std::nullopt;
}

std::string ProfileFile::GetString(std::string_view section, std::string_view key, std::string_view fallback) const {
  auto v = Get(section, key);
  return v ? *v : std::string(fallback);
}

long ProfileFile::GetInt(std::string_view section, std::string_view key, long fallback) const {
  auto v = Get(section, key);
  if (!v) return fallback;
  // The fallback is for an absent key only: "12px" gives 12, and a value without a leading number
  // gives 0.
  return std::strtol(v->c_str(), nullptr, 10);
}

std::vector<std::string> ProfileFile::Sections() const {
  std::vector<std::string> names;
  for (const auto& s : sections_)
    if (!s.name.empty()) names.push_back(s.name);
  return names;
}

std::vector<std::string> ProfileFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const auto& line : s->lines)
      if (!line.key.empty()) keys.push_back(line.key);
  return keys;
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = FindSection(section);
  if (!s) {
    sections_.push_back(Section{std::string(section), {}});
    s = &sections_.back();
  }
  for (auto& line : s->lines) {
    if (!line.key.empty() && EqualsIgnoreCase(line.key, key)) {
      line.value = std::string(value);
      // The text must follow the value, since it is what Serialize writes. The key keeps its
      // spelling from the file, but blanks around '=' and quotes go: 'Size = "3"' set to 4 becomes
      // "Size=4".
      line.text = line.key + "=" + line.value;
      return;
    }
  }
  // Insert after the last key line so trailing blank lines stay at the end.
  auto pos = s->lines.end();
  while (pos != s->lines.begin() && Trim(std::prev(pos)->text).empty()) --pos;
  s->lines.insert(pos, Line{std::string(key) + "=" + std::string(value), std::string(key), std::string(value)});
}

void ProfileFile::RemoveKey(std::string_view section, std::string_view key) {
  if (Section* s = FindSection(section))
    std::erase_if(s->lines, [&](const Line& l) { return !l.key.empty() && EqualsIgnoreCase(l.key, key); });
}

std::string ProfileFile::Serialize() const {
  std::string out;
  for (const auto& s : sections_) {
    if (!s.name.empty()) out += "[" + s.name + "]\r\n";
    for (const auto& line : s.lines) out += line.text + "\r\n";
  }
  return out;
}

bool ProfileFile::Save(const std::string& path) const { return WriteFileAtomically(path, Serialize()); }

std::string GetProfileString(const std::string& path, std::string_view section, std::string_view key,
                             std::string_view fallback) {
  auto file = ProfileFile::Load(path);
  return file ? file->GetString(section, key, fallback) : std::string(fallback);
}

long GetProfileInt(const std::string& path, std::string_view section, std::string_view key, long fallback) {
  auto file = ProfileFile::Load(path);
  return file ? file->GetInt(section, key, fallback) : fallback;
}

bool WriteProfileString(const std::string& path, std::string_view section, std::string_view key,
                        std::string_view value) {
  // Parse("") rather than a default object, so that a new file also starts with its unnamed
  // section.
  ProfileFile file = ProfileFile::Load(path).value_or(ProfileFile::Parse(""));
  file.Set(section, key, value);
  return file.Save(path);
}

}  // namespace vs

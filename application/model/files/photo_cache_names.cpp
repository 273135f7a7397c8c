/*
 * Builds cache names from a photo's path and status, and reads such names back to tell the cache's
 * files from others. Writing and parsing mirror each other: a changed format string needs the same
 * change in ParseName, or newly written files are no longer recognised. NameReader only moves
 * forward, and a parse succeeds only when the whole stem is used up.
 */
#include "files/photo_cache_names.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "base/atomic_file.h"

std::string PhotoPathKey(const std::string& path) {
  // 64-bit FNV-1a: each byte goes in before the multiplication, which wraps modulo 2^64. Copies on
  // disk are found by this value, so another hash would leave them unfound.
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (unsigned char c : path) hash = (hash ^ c) * 0x100000001b3u;
  // Sixteen digits and the terminator; the zero padding gives the fixed length ParseName asks for.
  char key[17];
  std::snprintf(key, sizeof key, "%016" PRIx64, hash);
  return key;
}

std::string PhotoVersionKey(const std::string& path, const struct stat& st) {
  char version[64];
  // The nanoseconds are padded to nine digits: 5 ns past second 1700000000 is written
  // 1700000000.000000005.
  std::snprintf(version, sizeof version, "-%jd-%jd.%09ld", static_cast<intmax_t>(st.st_size),
                static_cast<intmax_t>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
  return PhotoPathKey(path) + version;
}

std::string PhotoCopyStem(const std::string& path, int width, int height) {
  struct stat st {};
  // stat follows links, so a link is keyed by its own path but by its target's size and time.
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return PhotoVersionKey(path, st) + "-" + std::to_string(width) + "x" + std::to_string(height);
}

namespace {

// Reads what a name holds from its front, one part at a time.
class NameReader {
 public:
  explicit NameReader(std::string_view text) : text_(text) {}
  bool Char(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  // count digits exactly when count > 0, else one or more.
  bool Digits(std::size_t count = 0, bool hex = false) {
    // A failed read does not step back over the digits it took, so a parse must end at its first
    // failure.
    const std::size_t from = at_;
    while (at_ < text_.size() && (count == 0 || at_ - from < count) && IsDigit(text_[at_], hex)) ++at_;
    return at_ > from && (count == 0 || at_ - from == count);
  }
  std::size_t At() const { return at_; }
  bool AtEnd() const { return at_ == text_.size(); }

 private:
  static bool IsDigit(char c, bool hex) { return (c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f'); }
  std::string_view text_;
  std::size_t at_ = 0;
};

bool EndsWith(std::string_view text, std::string_view end) {
  // The text must be longer than the ending: a bare ".bmp" has no stem and does not match.
  return text.size() > end.size() && text.substr(text.size() - end.size()) == end;
}

// The stem and the extension's kind of a name of either naming: the
// version, then, with withSize, the copy's size. False for any other name.
bool ParseName(std::string_view name, bool withSize, PhotoCacheName& parsed) {
  std::string_view stem = name;
  // Set even when the parse fails further on; stem and version are written only on success.
  parsed.record = EndsWith(stem, kPhotoRecordExtension);
  const std::string_view extension = parsed.record ? kPhotoRecordExtension : kPhotoCopyExtension;
  if (!EndsWith(stem, extension)) return false;
  stem.remove_suffix(extension.size());
  NameReader read(stem);
  if (!(read.Digits(16, true) && read.Char('-') && read.Digits() && read.Char('-'))) return false;
  read.Char('-');  // a modification time before 1970 is written with its sign
  if (!(read.Digits() && read.Char('.') && read.Digits(9))) return false;
  const std::size_t versionEnd = read.At();
  if (withSize && !(read.Char('-') && read.Digits() && read.Char('x') && read.Digits())) return false;
  if (!read.AtEnd()) return false;
  parsed.stem = stem;
  parsed.version = stem.substr(0, versionEnd);
  return true;
}

}  // namespace

bool ParsePhotoCacheName(const std::string& name, PhotoCacheName& parsed) { return ParseName(name, true, parsed); }

PhotoCacheNameForm FormOfPhotoCacheName(const std::string& name) {
  PhotoCacheName parsed;
  // No name fits both forms: without its size it fails the first parse, and with it the second
  // stops short of the end.
  if (ParseName(name, true, parsed)) return PhotoCacheNameForm::Entry;
  if (ParseName(name, false, parsed)) return PhotoCacheNameForm::Earlier;
  const std::string target = vs::TemporaryFileTarget(name);
  if (!target.empty() && (ParseName(target, true, parsed) || ParseName(target, false, parsed)))
    return PhotoCacheNameForm::Temporary;
  return PhotoCacheNameForm::Other;
}

/*
 * Maps a POSIX locale name to an LCID by prefix, taking the name from the first locale variable
 * that is set and not empty.
 */
#include "base/locale.h"

#include <cstdlib>

#include "base/utf.h"

namespace vs {

LCID LcidFromLocaleName(std::string_view name) {
  // Language and, where the platform distinguishes them, territory.
  struct Entry {
    std::string_view prefix;
    LCID lcid;
  } static constexpr kTable[] = {
      {"en_gb", 0x809}, {"en", 0x409},    {"ko", 0x412},    {"ja", 0x411},    {"zh_tw", 0x404}, {"zh_hk", 0xC04},
      {"zh", 0x804},    {"de", 0x407},    {"fr_ca", 0xC0C}, {"fr", 0x40C},    {"es", 0xC0A},    {"it", 0x410},
      {"pt_br", 0x416}, {"pt", 0x816},    {"ru", 0x419},    {"nl", 0x413},    {"sv", 0x41D},    {"pl", 0x415},
      {"tr", 0x41F},    {"th", 0x41E},    {"vi", 0x42A},    {"id", 0x421},    {"ar", 0x401},    {"he", 0x40D},
  };
  // Drops the encoding and modifier: "ko_KR.UTF-8" becomes "ko_kr", which matches "ko" because an
  // underscore follows.
  std::string lower = AsciiLower(name.substr(0, name.find_first_of(".@")));
  for (const auto& e : kTable) {
    if (lower.size() < e.prefix.size() || lower.compare(0, e.prefix.size(), e.prefix) != 0) continue;
    // A bare language must not match a longer one ("e" never, "en" not "eo").
    if (lower.size() > e.prefix.size() && lower[e.prefix.size()] != '_') continue;
    return e.lcid;
  }
  return kLcidEnglishUs;
}

LCID SystemDefaultLcid() {
  // The first variable with a value decides, even when its name is unknown and gives English.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LcidFromLocaleName(value);
  }
  return kLcidEnglishUs;
}

}  // namespace vs

// The system's default locale as a platform locale identifier (LCID), taken
// from the POSIX locale environment (LC_ALL, LC_MESSAGES, LANG).
#pragma once
#include <string_view>

#include "base/types.h"

namespace vs {

constexpr LCID kLcidEnglishUs = 0x409;

// The LCID of a POSIX locale name such as "ko_KR.UTF-8"; English (US) for
// names it does not know, "C" and "POSIX".
LCID LcidFromLocaleName(std::string_view name);
LCID SystemDefaultLcid();

}  // namespace vs

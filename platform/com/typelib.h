// Type-library registration. The type information itself is compiled into
// each server (see com/typeinfo.h); what the registry records is the same as
// the platform's: the library under HKCR\TypeLib\{LIBID}\<major.minor> with
// its help string, module, flags and help folder, and each dual interface
// under HKCR\Interface\{IID} naming its library.
#pragma once
#include <span>
#include <string_view>

#include "com/guid.h"
#include "com/hresult.h"

namespace vs {

struct TypeLibInterface {
  IID iid;
  const char* name;  // "ITimelineEditor"
};

struct TypeLibInfo {
  GUID libid;
  WORD major_version;
  WORD minor_version;
  LCID lcid;
  const char* help_string;  // "Vidrune 1.0 Type Library"
  std::span<const TypeLibInterface> interfaces;
};

HRESULT RegisterTypeLibrary(const TypeLibInfo& library, std::string_view module_path);
// Removes what RegisterTypeLibrary wrote; other versions of the library stay.
HRESULT UnregisterTypeLibrary(const TypeLibInfo& library);
// S_OK when the version is registered, else TYPE_E_LIBNOTREGISTERED.
HRESULT CheckTypeLibraryRegistered(const GUID& libid, WORD major_version, WORD minor_version);

}  // namespace vs

// Registration scripts of in-process servers: a small text language that
// describes the keys and values a class writes into the registry, run
// forwards to register and in reverse to unregister.
//
//   HKCR
//   {
//     Vidrune.TimelineEditor = s 'TimelineEditor Class'
//     {
//       CLSID = s '{0F73B161-9CFD-45F2-8181-51B0919E68CE}'
//     }
//     NoRemove CLSID
//     {
//       ForceRemove {0F73B161-9CFD-45F2-8181-51B0919E68CE} = s 'TimelineEditor Class'
//       {
//         InprocServer32 = s '%MODULE%'
//         {
//           val ThreadingModel = s 'Apartment'
//         }
//       }
//     }
//   }
//
// Roots: HKCR, HKCU, HKLM (or their full names). A key line is an optional
// flag, a name (bare or in single quotes), an optional default value and an
// optional block of subkeys and "val name = value" lines. Values: s 'text'
// (REG_SZ) and d 'number' or d number (REG_DWORD). Inside quotes '' is one
// quote. %NAME% is replaced from the replacement list (%% is one percent).
//
// Flags: ForceRemove - the key is deleted whole before it is written, and
// deleted whole when unregistering; NoRemove - the key is never deleted (its
// subkeys are still unregistered); Delete - the key is deleted whole when
// registering and ignored when unregistering. A key without flag is deleted
// when unregistering unless other subkeys remain below it; the named values
// the script wrote are removed in any case.
#pragma once
#include <span>
#include <string_view>

#include "com/hresult.h"

namespace vs {

struct ScriptReplacement {
  std::string_view name;  // without the percent signs
  std::string_view value;
};

// Registers (forwards) or unregisters (reverse). Registering stops at the
// first failure and returns it; unregistering carries on past failures and
// returns the first one. A syntax error gives E_UNEXPECTED before anything is
// written. Missing keys are no failure when unregistering.
HRESULT RunRegistryScript(std::string_view script, bool register_server,
                          std::span<const ScriptReplacement> replacements = {});

}  // namespace vs

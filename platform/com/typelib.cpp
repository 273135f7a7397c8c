/*
 * Writes and removes the registry entries of a type library by generating a registry script from
 * its TypeLibInfo. Registering and unregistering run the same generated script with a different
 * direction flag, so both name the same keys. The check builds the library's version key by
 * itself, and its spelling must stay in step with the script's.
 */
#include "com/typelib.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "com/registry_script.h"
#include "registry/registry.h"

namespace vs {

namespace {
// The automation marshaller, which the platform names for dual interfaces.
constexpr const char* kAutomationProxy = "{00020424-0000-0000-C000-000000000046}";

// Makes a script string literal. Quotes and percent signs are doubled because they delimit strings
// and placeholders: Bob's 50% becomes 'Bob''s 50%%'.
std::string Quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    if (c == '%') out += '%';
    out += c;
  }
  return out + "'";
}

std::string Version(const TypeLibInfo& library) {
  return std::to_string(library.major_version) + "." + std::to_string(library.minor_version);
}

std::string Script(const TypeLibInfo& library) {
  char lcid[16];
  // The locale subkey is named in hex without a prefix: 1033 gives "409".
  std::snprintf(lcid, sizeof lcid, "%x", library.lcid);
  const std::string libid = GuidToString(library.libid);
  // %MODULE% and %HELPDIR% bypass Quoted, which would double their percent signs and stop them
  // from being replaced.
  std::string s = "HKCR {\n NoRemove TypeLib {\n  " + Quoted(libid) + " {\n   ForceRemove " +
                  Quoted(Version(library)) + " = s " + Quoted(library.help_string) + " {\n    " + Quoted(lcid) +
                  " { linux64 = s '%MODULE%' }\n    FLAGS = s '0'\n    HELPDIR = s '%HELPDIR%'\n   }\n  }\n }\n";
  s += " NoRemove Interface {\n";
  for (const auto& i : library.interfaces) {
    s += "  ForceRemove " + Quoted(GuidToString(i.iid)) + " = s " + Quoted(i.name) + " {\n   ProxyStubClsid32 = s " +
         Quoted(kAutomationProxy) + "\n   TypeLib = s " + Quoted(libid) + " { val Version = s " +
         Quoted(Version(library)) + " }\n  }\n";
  }
  return s + " }\n}\n";
}
}  // namespace

HRESULT RegisterTypeLibrary(const TypeLibInfo& library, std::string_view module_path) {
  std::string folder = std::filesystem::path(module_path).parent_path().string();
  const ScriptReplacement replacements[] = {{"MODULE", module_path}, {"HELPDIR", folder}};
  return RunRegistryScript(Script(library), true, replacements);
}

HRESULT UnregisterTypeLibrary(const TypeLibInfo& library) {
  // The module path appears just in values, not in key names, so empty replacements still address
  // the right keys.
  const ScriptReplacement replacements[] = {{"MODULE", ""}, {"HELPDIR", ""}};
  return RunRegistryScript(Script(library), false, replacements);
}

HRESULT CheckTypeLibraryRegistered(const GUID& libid, WORD major_version, WORD minor_version) {
  std::string key = "TypeLib\\" + GuidToString(libid) + "\\" + std::to_string(major_version) + "." +
                    std::to_string(minor_version);
  // Tests the version key alone; the module it names may be gone.
  return RegKeyExists(HKEY_CLASSES_ROOT, key) ? S_OK : TYPE_E_LIBNOTREGISTERED;
}

}  // namespace vs

// vsregister [-u] module.so...
//
// Registers in-process servers (or unregisters them with -u) by calling their
// DllRegisterServer / DllUnregisterServer entry points. The registry is the
// one named by VISTREL_REGISTRY (see registry/registry.h). Exits 0 when every
// module succeeded, 1 when any failed, 2 on a usage error.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "base/dynlib.h"
#include "com/classfactory.h"
#include "registry/registry.h"

namespace {

const char* Meaning(HRESULT hr) {
  struct Entry {
    HRESULT hr;
    const char* text;
  } static const kTable[] = {
      {HResultFromWin32(ERROR_BADDB), "the registry file is damaged"},
      {HResultFromWin32(ERROR_CANTWRITE), "the registry file cannot be written"},
      {HResultFromWin32(ERROR_CANTREAD), "the registry file cannot be read"},
      {HResultFromWin32(ERROR_ACCESS_DENIED), "access denied"},
      {E_UNEXPECTED, "the module's registration script is malformed"},
      {E_OUTOFMEMORY, "out of memory"},
      {SELFREG_E_CLASS, "a class could not be registered"},
      {TYPE_E_LIBNOTREGISTERED, "the type library could not be registered"},
      {E_FAIL, "unspecified failure"},
  };
  for (const auto& e : kTable)
    if (e.hr == hr) return e.text;
  return "failure";
}

int Usage(FILE* out) {
  std::fprintf(out,
               "usage: vsregister [-u] module.so...\n"
               "  registers the component servers in the given modules (-u: unregisters them)\n"
               "  registry file: %s (set VISTREL_REGISTRY to use another)\n",
               vs::RegistryFilePath().c_str());
  return 2;
}

// Registers or unregisters one module; prints what went wrong.
bool Run(const std::string& given, bool unregister) {
  std::error_code ec;
  std::filesystem::path path = std::filesystem::absolute(given, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) {
    std::fprintf(stderr, "vsregister: %s: no such module\n", given.c_str());
    return false;
  }
  vs::DynamicLibrary module;
  if (!module.Open(path.string())) {
    std::fprintf(stderr, "vsregister: %s: cannot load the module: %s\n", given.c_str(), module.Error().c_str());
    return false;
  }
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto call = module.Function<DllRegisterServerFn>(entry);
  if (!call) {
    std::fprintf(stderr, "vsregister: %s: not a self-registering module (no %s)\n", given.c_str(), entry);
    return false;
  }
  HRESULT hr = call();
  if (FAILED(hr)) {
    std::fprintf(stderr, "vsregister: %s: %s failed with 0x%08X (%s)\n", given.c_str(), entry,
                 static_cast<unsigned>(hr), Meaning(hr));
    // The module keeps its own account of a registry failure; read the file
    // here to say what is wrong with it.
    vs::RegKeyExists(HKEY_CLASSES_ROOT, "");
    if (std::string why = vs::RegistryLastError(); !why.empty()) std::fprintf(stderr, "vsregister: %s\n", why.c_str());
    return false;
  }
  std::printf("vsregister: %s %s\n", unregister ? "unregistered" : "registered", path.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  std::vector<std::string> modules;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-u" || arg == "--unregister") {
      unregister = true;
    } else if (arg == "-h" || arg == "--help") {
      Usage(stdout);
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "vsregister: unknown option %s\n", arg.c_str());
      return Usage(stderr);
    } else {
      modules.push_back(arg);
    }
  }
  if (modules.empty()) return Usage(stderr);
  bool ok = true;
  for (const auto& m : modules) ok = Run(m, unregister) && ok;
  return ok ? 0 : 1;
}

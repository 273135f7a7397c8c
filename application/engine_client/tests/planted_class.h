// A class of the registry pointed, while the object lives, at a planted
// module that cannot be loaded (a file that holds no module), as a broken
// install would leave it. The class is found by its registered name.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "registry/registry.h"

namespace client_test {

class PlantedClass {
 public:
  PlantedClass(const std::string& name, const std::filesystem::path& module) : module_(module) {
    for (const std::string& clsid : vs::RegSubkeyNames(HKEY_CLASSES_ROOT, "CLSID")) {
      std::string registered;
      if (vs::RegGetString(HKEY_CLASSES_ROOT, "CLSID\\" + clsid, "", &registered) == ERROR_SUCCESS &&
          registered == name)
        key_ = "CLSID\\" + clsid + "\\InprocServer32";
    }
    if (key_.empty() || vs::RegGetString(HKEY_CLASSES_ROOT, key_, "", &real_) != ERROR_SUCCESS) return;
    std::filesystem::create_directories(module.parent_path());
    std::ofstream(module) << "not a module";
    planted_ = vs::RegSetString(HKEY_CLASSES_ROOT, key_, "", module.string()) == ERROR_SUCCESS;
  }
  ~PlantedClass() {
    if (planted_) vs::RegSetString(HKEY_CLASSES_ROOT, key_, "", real_);
  }
  PlantedClass(const PlantedClass&) = delete;
  PlantedClass& operator=(const PlantedClass&) = delete;

  bool Planted() const { return planted_; }
  const std::filesystem::path& Module() const { return module_; }

 private:
  std::filesystem::path module_;
  std::string key_, real_;
  bool planted_ = false;
};

}  // namespace client_test

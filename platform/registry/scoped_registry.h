// Points the registry at a fresh file in a private temporary folder for the
// life of the object (tests, and tools that must not touch the user's file).
#pragma once
#include <cstdlib>
#include <optional>
#include <string>

#include "base/temp_folder.h"

namespace vs {

class ScopedRegistry {
 public:
  ScopedRegistry() : folder_("vistrel-registry") {
    if (const char* old = std::getenv("VISTREL_REGISTRY")) previous_ = old;
    ::setenv("VISTREL_REGISTRY", File().c_str(), 1);
  }
  ~ScopedRegistry() {
    if (previous_)
      ::setenv("VISTREL_REGISTRY", previous_->c_str(), 1);
    else
      ::unsetenv("VISTREL_REGISTRY");
  }
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;

  std::string File() const { return folder_.File("registry"); }
  const TempFolder& Folder() const { return folder_; }

 private:
  TempFolder folder_;
  std::optional<std::string> previous_;
};

}  // namespace vs

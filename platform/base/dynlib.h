// A shared library opened by absolute path with RTLD_NOW | RTLD_LOCAL, so that
// several libraries exporting the same names can be loaded side by side.
#pragma once
#include <string>

namespace vs {

class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  ~DynamicLibrary();
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;

  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return handle_ != nullptr; }
  void* Symbol(const char* name) const;
  template <class Fn>
  Fn Function(const char* name) const { return reinterpret_cast<Fn>(Symbol(name)); }
  // The loader's message for the last failed Open.
  const std::string& Error() const { return error_; }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace vs

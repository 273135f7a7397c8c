#include "ui/dialogs/package_reading.h"

#include <new>
#include <system_error>
#include <utility>

PackageReading::PackageReading(Read read) : read_(std::move(read)) {}

bool PackageReading::Start(const std::string& path, HWND window, UINT message) {
  if (Running()) return false;
  stop_ = false;
  done_ = false;
  result_ = Result{std::make_unique<CEffectPackageReader>(), EFFECT_FILE_OPEN_FAILED, path};
  try {
    thread_ = std::thread([this, window, message] {
      try {
        result_.code = read_(*result_.package, result_.path, stop_);
      } catch (const std::bad_alloc&) {
        // A package whose parts claim more memory than there is.
        result_.code = PACKAGE_NO_MEMORY;
      }
      done_ = true;
      ::PostMessage(window, message, 0, 0);
    });
  } catch (const std::system_error&) {
    result_ = Result{};
    return false;
  }
  return true;
}

PackageReading::Result PackageReading::Take() {
  if (thread_.joinable()) thread_.join();
  return std::exchange(result_, Result{});
}

void PackageReading::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  result_ = Result{};
}

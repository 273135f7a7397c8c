// An effect package read off the window's thread, so that no package, how
// large or hostile it may be, leaves the window unanswering while its data
// pictures are checked. The read posts a message to the window when it is
// done (windows are touched on their own thread only); the window then
// takes the result. A read that is no longer wanted (the window goes) is
// asked to stop at its next piece and waited for, which the check's bounds
// keep short.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "files/effect_package.h"
#include "win/wnd.h"

class PackageReading {
 public:
  // Reads the package at path into reader and answers OpenEffectPackage's
  // result; it may end early once stop is set.
  using Read = std::function<int(CEffectPackageReader& reader, const std::string& path, const std::atomic<bool>& stop)>;
  struct Result {
    std::unique_ptr<CEffectPackageReader> package;
    int code = EFFECT_FILE_OPEN_FAILED;
    std::string path;
  };

  explicit PackageReading(Read read);
  ~PackageReading() { Stop(); }
  PackageReading(const PackageReading&) = delete;
  PackageReading& operator=(const PackageReading&) = delete;

  // Starts reading path; window receives message once the result can be
  // taken. False while a read is held, or when no thread can be had.
  bool Start(const std::string& path, HWND window, UINT message);
  // A read is held from Start until Take or Stop.
  bool Running() const { return thread_.joinable(); }
  // The read held has ended (a message posted by a read stopped before is
  // none of its).
  bool Finished() const { return Running() && done_; }
  // The read's result, waited for.
  Result Take();
  // Asks the read to stop at its next piece, and returns.
  void AskToStop() { stop_ = true; }
  // Asks the read to stop, waits for it and drops its result.
  void Stop();

 private:
  Read read_;
  std::thread thread_;
  std::atomic<bool> stop_{false}, done_{false};
  // Written by the read before it posts; read after it is joined.
  Result result_;
};

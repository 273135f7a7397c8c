// An effect package read off the window's thread, so that no package, how
// large or hostile it may be, leaves the window unanswering while its data
// pictures are checked. The read posts messages to the window (windows are
// touched on their own thread only): its progress, picture k of n, and its
// end, after which the window takes the result. Each message carries the
// read's serial number, so that one of a read dropped since is told apart.
//
// A read that is no longer wanted (the window goes) is asked to stop and
// dropped at once, never waited for: a reader may take long to look at its
// stop, or never look. The read's state, its reader object and the function
// it runs are shared with the read's thread, which frees them when it ends;
// once dropped, the read touches no window and its result goes unseen.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "files/effect_package.h"
#include "win/wnd.h"

// What a read shares with its thread.
struct PackageReadState;

class PackageReading {
 public:
  // Reads the package at path into reader, telling progress of each data
  // picture, and answers OpenEffectPackage's result; it may end early once
  // stop is set. It runs on the read's thread, and may run on after its
  // read was dropped: it must hold nothing its caller may take away.
  using Read = std::function<int(CEffectPackageReader& reader, const std::string& path, const std::atomic<bool>& stop,
                                 const PackageReadProgress& progress)>;
  struct Result {
    std::unique_ptr<CEffectPackageReader> package;
    int code = EFFECT_FILE_OPEN_FAILED;
    std::string path;
  };
  struct Progress {
    std::uint32_t picture = 0, pictures = 0;  // 0 of 0: no data picture reached yet
  };
  // The messages posted to the window; wParam: the read's serial number.
  struct Messages {
    UINT progress;  // a newer progress can be had (one posted at a time)
    UINT done;      // the result can be taken
  };

  PackageReading() = default;
  ~PackageReading() { Drop(); }
  PackageReading(const PackageReading&) = delete;
  PackageReading& operator=(const PackageReading&) = delete;

  // Starts reading path with read; window receives the messages. False
  // while a read is held, or when no thread can be had.
  bool Start(Read read, const std::string& path, HWND window, Messages messages);
  // A read is held from Start until Take or Drop.
  bool Running() const { return state_ != nullptr; }
  // The message's serial number is the held read's.
  bool Current(WPARAM serial) const { return Running() && serial == serial_; }
  // The held read has ended: its result can be taken.
  bool Finished() const;
  // The held read's latest progress; a later one will be posted again.
  Progress LatestProgress() const;
  // The held read's result, once Finished (else an empty one).
  Result Take();
  // Asks the held read to stop and lets it go: nothing waits for it and
  // no message of it follows.
  void Drop();

  // Waits up to bound for every read's thread, dropped or not, to end.
  // False when one still runs.
  static bool AllEndedWithin(std::chrono::milliseconds bound);
  // For the program's end: the same wait; when a read still runs after it,
  // the process ends at once with status, its statics not destroyed (the
  // read may be using them). Returns when none runs.
  static void ExitUnlessAllEndedWithin(std::chrono::milliseconds bound, int status);

 private:
  std::shared_ptr<PackageReadState> state_;
  WPARAM serial_ = 0;
};

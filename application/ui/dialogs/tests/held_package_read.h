// Package reads for the tests of reads that outlive their holder: the real
// reader, held at a data picture's check once its progress is told, until
// the test lets it go whatever its stop says (as a reader that never looks
// at its stop), or ten seconds pass, so that a read something waits for
// fails the test instead of hanging it. The state is shared with the read's
// thread, which may outlive the dialog or holder that started it.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "files/effect_package.h"
#include "ui/dialogs/package_reading.h"

class HeldPackageRead {
 public:
  // Held at data picture `at` (from 1).
  static std::shared_ptr<HeldPackageRead> At(std::uint32_t at) {
    auto held = std::make_shared<HeldPackageRead>();
    held->at_ = at;
    return held;
  }
  static PackageReading::Read Read(std::shared_ptr<HeldPackageRead> self) {
    return [self](CEffectPackageReader& reader, const std::string& path, const std::atomic<bool>& stop,
                  const PackageReadProgress& progress) {
      const int code = OpenEffectPackage(reader, path, &stop, [&](std::uint32_t picture, std::uint32_t pictures) {
        self->last_picture = picture;
        progress(picture, pictures);
        if (picture != self->at_) return;
        self->held = true;
        Wait([&] { return self->go.load(); });
      });
      self->refusal = PackageRefusal(reader);
      self->result = code;
      self->returned = true;
      return code;
    };
  }
  // Waits (ten seconds at most) until the read is held; false when it is
  // not.
  bool WaitHeld() const {
    return Wait([this] { return held.load(); });
  }

  std::atomic<bool> go{false}, held{false}, returned{false};
  std::atomic<int> result{-1};
  std::atomic<std::uint32_t> last_picture{0};
  // What the reader said it refused, once returned is set.
  std::string refusal;

 private:
  template <class Until>
  static bool Wait(Until until) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!until() && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return until();
  }

  std::uint32_t at_ = 1;
};

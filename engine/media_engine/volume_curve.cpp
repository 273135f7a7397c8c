#include "media_engine/volume_curve.h"

#include <algorithm>
#include <cmath>

namespace vidrune {

namespace {
// The floor that keeps log10 finite at volume 0.
constexpr double kFloor = 1e-10;
}  // namespace

int32_t VolumeToRaw(int32_t volume) {
  const double x = std::clamp(volume, 0, 100) * 0.01;
  const double y = kFloor + (1.0 - kFloor) * x;
  const double decibels = 1000.0 * std::log10(y);  // hundredths of a decibel
  const double raw = std::clamp(-decibels * decibels / 300.0, double(kSilentVolume), 0.0);
  return static_cast<int32_t>(raw);
}

int32_t RawToVolume(int32_t raw) {
  if (raw <= kSilentVolume) return 0;
  if (raw >= 0) return 100;
  // The forward step truncated toward zero: take the middle of the interval
  // the stored value stands for.
  const double decibels = -std::sqrt((0.5 - double(raw)) * 300.0);
  const double y = std::pow(10.0, decibels / 1000.0);
  const double x = (y - kFloor) / (1.0 - kFloor);
  return std::clamp(static_cast<int32_t>(std::lround(x * 100.0)), 0, 100);
}

}  // namespace vidrune

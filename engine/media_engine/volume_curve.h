// The volume scale of the engine's clients (0 silent .. 100 full) and the
// audio renderer's attenuation in hundredths of a decibel (-10000 .. 0).
// The curve falls slowly near full volume and steeply towards silence, so the
// lower half of a volume slider stays audible.
#pragma once
#include <cstdint>

namespace vidrune {

constexpr int32_t kSilentVolume = -10000;

// 0..100 (clamped) to the raw attenuation: 50 gives -302, 10 gives -3333,
// 1 and below give -10000.
int32_t VolumeToRaw(int32_t volume);
// The inverse on the same scale: -10000 (or less) gives 0, 0 gives 100;
// exact up to 95, where the attenuation is still more than a hundredth of a
// decibel per step.
int32_t RawToVolume(int32_t raw);

}  // namespace vidrune

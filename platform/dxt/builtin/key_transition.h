// Keying: input B is laid over input A with its keyed pixels left out, so A
// shows through them. "KeyType" chooses which pixels of B are keyed:
//   0 colour: every channel within "Similarity" percent of "RGB" (0x00RRGGBB);
//   1 non-red: red is not the strongest channel (blue and green screens);
//   2 luminance: luma at or below "Threshold" percent;
//   3 alpha: no key; B is laid over A by its own alpha;
//   4 hue: hue within "Similarity" percent of half a turn of "Hue" (degrees).
// "Invert" non-zero swaps keyed and kept pixels. Progress does not change
// the picture.
#pragma once
#include "dxt/base/effect_base.h"
#include "dxt/builtin/property_macros.h"

namespace vs::dxt {

class CKeyTransition : public DXBaseNTo1<IDXEffect> {
 public:
  CKeyTransition();

  VS_DXT_LONG_PROPERTY(KeyType, key_type_)
  VS_DXT_LONG_PROPERTY(RGB, rgb_)
  VS_DXT_LONG_PROPERTY(Invert, invert_)
  VS_DXT_LONG_PROPERTY(Similarity, similarity_)
  VS_DXT_LONG_PROPERTY(Threshold, threshold_)
  VS_DXT_LONG_PROPERTY(Hue, hue_)

  // True when pixel b of input B is keyed out (before "Invert").
  bool IsKeyed(std::uint32_t b) const;

 protected:
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;

 private:
  LONG key_type_ = 0, rgb_ = 0, invert_ = 0, similarity_ = 0, threshold_ = 0, hue_ = 0;
};

}  // namespace vs::dxt

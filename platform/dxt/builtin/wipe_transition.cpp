/*
 * Replaces input A by input B along an edge that sweeps through a mask of per-pixel arrival
 * values. The property setters only store numbers; WorkProc builds the mask when it is first
 * needed and reuses it until the mask number or the set-up changes. Each pixel's distance behind
 * the edge then selects A, a blend, the border colour or B.
 */
#include "dxt/builtin/wipe_transition.h"

#include <algorithm>

#include "base/row_bands.h"
#include "dxt/builtin/pixel_ops.h"
#include "dxt/builtin/smpte_wipe_masks.h"

namespace vs::dxt {

CWipeTransition::CWipeTransition() {
  SetInputCounts(2, 2);
  SetCapabilities(DXTET_MORPH);
  SetMiscFlags(DXTMF_INPLACE_OPERATION);  // each pixel is read before it is written
  // The table is shared by all instances, so it holds only member pointers; the object itself is
  // passed alongside it.
  static const DispatchTable<CWipeTransition> table{{
      DispGet<&CWipeTransition::get_MaskNum>("MaskNum", 1),
      DispPut<&CWipeTransition::put_MaskNum>("MaskNum", 1),
      DispGet<&CWipeTransition::get_BorderSoftness>("BorderSoftness", 2),
      DispPut<&CWipeTransition::put_BorderSoftness>("BorderSoftness", 2),
      DispGet<&CWipeTransition::get_BorderWidth>("BorderWidth", 3),
      DispPut<&CWipeTransition::put_BorderWidth>("BorderWidth", 3),
      DispGet<&CWipeTransition::get_BorderColor>("BorderColor", 4),
      DispPut<&CWipeTransition::put_BorderColor>("BorderColor", 4),
  }};
  UseDispatchTable(table, this);
}

// Refusing negative numbers also keeps -1 free as the mark for "no mask built" in mask_for_.
HRESULT CWipeTransition::put_MaskNum(LONG v) {
  if (v < 0) return E_INVALIDARG;
  mask_num_ = v;
  return S_OK;
}

HRESULT CWipeTransition::put_BorderSoftness(LONG v) {
  if (v < 0) return E_INVALIDARG;
  softness_ = v;
  return S_OK;
}

HRESULT CWipeTransition::put_BorderWidth(LONG v) {
  if (v < 0) return E_INVALIDARG;
  border_width_ = v;
  return S_OK;
}

// WorkProc compares only the pixel count, so a change from 8 x 2 to 4 x 4 would keep a mask of the
// wrong shape without this reset.
HRESULT CWipeTransition::OnSetup() {
  mask_for_ = -1;
  return S_OK;
}

HRESULT CWipeTransition::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  const LONG w = out->width, h = out->height;
  if (mask_for_ != mask_num_ || mask_.size() != std::size_t(w) * h) {
    mask_ = MakeSmpteWipeMask(mask_num_, w, h);
    mask_for_ = mask_num_;
  }
  const double p = Progress();
  const double unit = 1.0 / std::max(w, h);  // one pixel in mask units
  const double soft = softness_ * unit, band = border_width_ * unit;
  // The edge runs from 0 to past 1 so that the band and the blend leave the frame.
  const double edge = p * (1.0 + band + soft);
  const std::uint32_t border = OpaqueFromRgb(std::uint32_t(border_color_));
  ForEachRowBand(h, std::size_t(w) * 24, [&](int first, int end) {
    for (LONG y = first; y < end; ++y) {
      const std::uint32_t* a = in[0].Row(y);
      const std::uint32_t* b = in[1].Row(y);
      std::uint32_t* o = out->Row(y);
      const float* m = &mask_[std::size_t(y) * w];
      for (LONG x = 0; x < w; ++x) {
        // At the end the distance is forced past every band. Without border or softness, a mask
        // value of exactly 1 would otherwise give a distance of 0 and leave A showing.
        const double behind = p >= 1.0 ? 2.0 + band + soft : edge - m[x];  // distance behind the edge
        // The solid band follows the blend, so A blends into the border colour and not into B. In
        // a frame 100 wide with softness 10 and border 5, distances up to 0.1 blend, those up to
        // 0.15 are solid border, and B follows.
        std::uint32_t inner = band > 0 && behind < soft + band ? border : b[x];
        // With softness 0 a distance above 0 never enters the blend branch, so the division by
        // soft cannot be by zero.
        if (behind <= 0)
          o[x] = a[x];
        else if (behind < soft)
          o[x] = Lerp256(a[x], inner, Weight256(behind / soft));
        else
          o[x] = inner;
      }
    }
  });
  return S_OK;
}

}  // namespace vs::dxt

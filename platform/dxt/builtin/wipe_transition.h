// SMPTE-mask wipe: input B replaces input A along the edge of a standard
// SMPTE wipe pattern (smpte_wipe_masks.h) as Progress runs 0..1.
// Properties: "MaskNum" the SMPTE code; "BorderSoftness" width in pixels of
// the soft blend at the edge; "BorderWidth" width in pixels of a solid band
// at the edge in "BorderColor" (0x00RRGGBB).
#pragma once
#include <vector>

#include "dxt/base/effect_base.h"

namespace vs::dxt {

class CWipeTransition : public DXBaseNTo1<IDXEffect> {
 public:
  CWipeTransition();

  HRESULT get_MaskNum(LONG* v) { return Get(mask_num_, v); }
  HRESULT put_MaskNum(LONG v);
  HRESULT get_BorderSoftness(LONG* v) { return Get(softness_, v); }
  HRESULT put_BorderSoftness(LONG v);
  HRESULT get_BorderWidth(LONG* v) { return Get(border_width_, v); }
  HRESULT put_BorderWidth(LONG v);
  HRESULT get_BorderColor(LONG* v) { return Get(border_color_, v); }
  HRESULT put_BorderColor(LONG v) { border_color_ = v; return S_OK; }

 protected:
  HRESULT OnSetup() override;
  HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;

 private:
  static HRESULT Get(LONG field, LONG* out) {
    if (!out) return E_POINTER;
    *out = field;
    return S_OK;
  }
  LONG mask_num_ = 1;
  LONG softness_ = 0;
  LONG border_width_ = 0;
  LONG border_color_ = 0;
  std::vector<float> mask_;  // for mask_num_ at the set-up size
  LONG mask_for_ = -1;
};

}  // namespace vs::dxt

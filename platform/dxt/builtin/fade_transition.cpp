/*
 * Cross-fades two inputs by one weight taken from Progress, which WorkProc applies to frames and
 * MixBytes to plain byte runs.
 */
#include "dxt/builtin/fade_transition.h"

#include "dxt/builtin/blend_rows.h"
#include "dxt/builtin/pixel_ops.h"

namespace vs::dxt {

CFadeTransition::CFadeTransition() {
  SetInputCounts(2, 2);
  SetCapabilities(DXTET_MORPH);
  SetMiscFlags(DXTMF_INPLACE_OPERATION);
}

HRESULT CFadeTransition::WorkProc(const DXFrame* in, ULONG, DXFrame* out) {
  LerpFrames(in[0], &in[1], 0, *out, Weight256(Progress()));
  return S_OK;
}

HRESULT CFadeTransition::MixBytes(const BYTE* a, const BYTE* b, BYTE* out, std::size_t count) {
  // Null pointers are accepted when count is 0.
  if (count && (!a || !b || !out)) return E_POINTER;
  LerpBytes(a, b, out, count, Weight256(Progress()));
  return S_OK;
}

}  // namespace vs::dxt

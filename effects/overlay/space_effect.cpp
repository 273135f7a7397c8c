#include "overlay/space_effect.h"

#include "com/dispatch_table.h"
#include "common/property_values.h"

namespace {

// Each property's members carry the name the engine sets it by (a mismatch
// does not compile).
#define STAMPORA_NAME_CHECK(Name, dispid, field, T) static_assert(SpaceEffectPropertyName(dispid) == #Name);
STAMPORA_PROPERTIES(STAMPORA_NAME_CHECK)
#undef STAMPORA_NAME_CHECK

// The properties by name, found before the IDXEffect members.
const vs::DispatchTable<ISpaceEffect>& Members() {
#define STAMPORA_DISPATCH_ENTRIES(Name, dispid, field, T)    \
  vs::DispGet<&ISpaceEffect::get_##Name>(#Name, dispid), \
      vs::DispPut<&ISpaceEffect::put_##Name>(#Name, dispid),
  static const vs::DispatchTable<ISpaceEffect> table{{STAMPORA_PROPERTIES(STAMPORA_DISPATCH_ENTRIES)}};
#undef STAMPORA_DISPATCH_ENTRIES
  return table;
}

HRESULT Answer(LONG field, LONG* out) {
  if (!out) return E_POINTER;
  *out = field;
  return S_OK;
}

HRESULT Store(LONG& field, LONG value) {
  field = value;
  return S_OK;
}

HRESULT Answer(const std::u16string& field, VARIANT* out) { return effect_values::TextToVariant(field, out); }

// The path is taken from the VARIANT whatever its type tag says (the
// property setter sends a BSTR under the tag 12), at most 259 units.
HRESULT Store(std::u16string& field, VARIANT value) {
  return effect_values::TextFromVariant(value, overlay::kMaxPathUnits, &field);
}

}  // namespace

CSpaceEffect::CSpaceEffect() { UseDispatchTable(Members(), static_cast<ISpaceEffect*>(this)); }

HRESULT CSpaceEffect::FinalConstruct() {
  props_ = overlay::OverlayProperties{};
  SetInputCounts(1, 1);
  SetCapabilities(DXTET_MORPH);
  SetMiscFlags(DXTMF_QUALITY_SUPPORTED | DXTMF_OPAQUE_RESULT);
  return S_OK;
}

#define STAMPORA_DEFINE_ACCESSORS(Name, dispid, field, T)                                   \
  HRESULT CSpaceEffect::get_##Name(T* value) { return Answer(props_.field, value); } \
  HRESULT CSpaceEffect::put_##Name(T value) { return Store(props_.field, value); }
STAMPORA_PROPERTIES(STAMPORA_DEFINE_ACCESSORS)
#undef STAMPORA_DEFINE_ACCESSORS

HRESULT CSpaceEffect::OnSetup() { return renderer_.Setup(props_); }

HRESULT CSpaceEffect::WorkProc(const DXFrame* inputs, ULONG, DXFrame* output) {
  return renderer_.Render(inputs[0], *output, props_);
}

HRESULT CSpaceEffect::GetDrawnArea(LONG* left, LONG* top, LONG* right, LONG* bottom) {
  if (!left || !top || !right || !bottom) return E_POINTER;
  if (!IsSetUp()) return S_FALSE;
  return renderer_.DrawnArea(Width(), Height(), props_, left, top, right, bottom);
}

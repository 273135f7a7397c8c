/*
 * Turns the values a property setter receives into 32-bit words and UTF-16 strings, and strings
 * back into VARIANTs. TextFromVariant reads through TextOfVariant and then cuts the result with
 * LimitText. Nothing is kept between calls.
 */
#include "common/property_values.h"

#include <cmath>
#include <cstdint>

#include "com/bstr.h"

namespace effect_values {

LONG TruncateToLong(DOUBLE value) {
  if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return 0;  // no meaningful low bits
  const auto whole = static_cast<std::int64_t>(std::trunc(value));
  // Passing through unsigned types keeps the low word: 4294967295.0 becomes 0xFFFFFFFF and so -1,
  // where a direct cast from double to LONG would be out of range.
  return static_cast<LONG>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole)));
}

std::u16string LimitText(const char16_t* text, std::size_t length, std::size_t max_units) {
  if (!text) return {};
  std::size_t n = 0;
  while (n < length && n < max_units && text[n] != 0) ++n;
  // With max_units 1 and the units D83D DE00, n drops from 1 to 0 rather than leave half a pair.
  if (n == max_units && n < length && text[n] != 0 && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF) --n;
  return std::u16string(text, n);
}

HRESULT TextOfVariant(const VARIANT& value, std::u16string* text) {
  const VARIANT* v = &value;
  // The depth limit ends a chain that refers to itself: nine references are followed, a tenth
  // gives empty text.
  for (int depth = 0; v->vt == (VT_BYREF | VT_VARIANT); ++depth) {
    if (!v->pvarVal || depth > 8) {
      text->clear();
      return S_OK;
    }
    v = v->pvarVal;
  }
  BSTR bstr = nullptr;
  switch (v->vt) {
    case VT_BSTR:
    case VT_VARIANT:  // a BSTR in the data slot under the wrong tag
      bstr = v->bstrVal;
      break;
    case VT_BYREF | VT_BSTR:
      bstr = v->pbstrVal ? *v->pbstrVal : nullptr;
      break;
    case VT_EMPTY:
    case VT_NULL:
      text->clear();
      return S_OK;
    default: {
      // Numbers by reference are refused here too.
      if ((v->vt & (VT_ARRAY | VT_BYREF)) || v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) return DISP_E_TYPEMISMATCH;
      VARIANT converted;
      VariantInit(&converted);
      HRESULT hr = VariantChangeType(&converted, v, 0, VT_BSTR);
      if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
      *text = LimitText(converted.bstrVal, SysStringLen(converted.bstrVal), SIZE_MAX);
      VariantClear(&converted);
      return S_OK;
    }
  }
  *text = LimitText(bstr, SysStringLen(bstr), SIZE_MAX);
  return S_OK;
}

HRESULT TextToVariant(const std::u16string& text, VARIANT* value) {
  if (!value) return E_POINTER;
  VariantInit(value);
  value->bstrVal = vs::AllocBstr(text);
  // The tag is still VT_EMPTY here, so a failed value can be cleared.
  if (!value->bstrVal) return E_OUTOFMEMORY;
  value->vt = VT_BSTR;
  return S_OK;
}

HRESULT TextFromVariant(const VARIANT& value, std::size_t max_units, std::u16string* text) {
  std::u16string whole;
  HRESULT hr = TextOfVariant(value, &whole);
  if (FAILED(hr)) return hr;
  *text = LimitText(whole.data(), whole.size(), max_units);
  return S_OK;
}

}  // namespace effect_values

/*
 * Creates, copies, clears and converts VARIANTs and the one-dimensional arrays they can hold. The
 * tag in vt decides which union member is live and whether the variant owns it, so VariantClear
 * and VariantCopy must agree on the owning tags. Conversion between different types goes through a
 * double: NumberOf reads the source, then the value is range-checked and stored, or written as
 * text by FormatNumber. Copy and conversion build their result aside and clear the destination
 * last, so a reported failure leaves it unchanged.
 */
#include "com/variant.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "com/dispatch.h"

SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lower_bound, ULONG count) {
  ULONG element = 0;
  switch (type) {
    case VT_UI1: element = 1; break;
    case VT_I4: element = 4; break;
    case VT_R8: element = 8; break;
    // Other element types are refused here, and null is also what a failed allocation returns, so
    // a caller can't tell the two apart.
    default: return nullptr;
  }
  auto* array = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (!array) return nullptr;
  array->cDims = 1;
  array->cbElements = element;
  array->rgsabound[0] = {count, lower_bound};
  // calloc(0) may return null, which would look like a failed allocation, so an empty vector still
  // gets one element of storage. Elements start as zero.
  array->pvData = std::calloc(count ? count : 1, element);
  if (!array->pvData) {
    std::free(array);
    return nullptr;
  }
  return array;
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
  if (!array) return S_OK;
  std::free(array->pvData);
  std::free(array);
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy) {
  if (!copy) return E_POINTER;
  *copy = nullptr;
  if (!source) return S_OK;
  auto* array = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (!array) return E_OUTOFMEMORY;
  *array = *source;
  // The bounds and element size come over from the source, but a lock held on the source doesn't
  // apply to the new array.
  array->cLocks = 0;
  std::size_t bytes = std::size_t(source->cbElements) * source->rgsabound[0].cElements;
  // Replaces the pointer to the source's data that the struct copy brought along; until then both
  // descriptors share one block.
  array->pvData = std::malloc(bytes ? bytes : 1);
  if (!array->pvData) {
    std::free(array);
    return E_OUTOFMEMORY;
  }
  if (bytes) std::memcpy(array->pvData, source->pvData, bytes);
  *copy = array;
  return S_OK;
}

void VariantInit(VARIANT* v) {
  if (!v) return;
  std::memset(v, 0, sizeof *v);
  v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
  if (!v) return E_INVALIDARG;
  // A by-reference variant points at storage owned by someone else, so nothing is freed or
  // released for it.
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      SafeArrayDestroy(v->parray);
    } else {
      switch (v->vt) {
        case VT_BSTR: SysFreeString(v->bstrVal); break;
        case VT_UNKNOWN: if (v->punkVal) v->punkVal->Release(); break;
        case VT_DISPATCH: if (v->pdispVal) v->pdispVal->Release(); break;
        default: break;
      }
    }
  }
  // Zeroing the tag and pointer makes a second clear harmless.
  VariantInit(v);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* source) {
  if (!dest || !source) return E_INVALIDARG;
  if (dest == source) return S_OK;
  // Starts as a shallow copy, which is already right for numbers and by-reference values. The
  // owning types below then get their own string, array or reference.
  VARIANT copy = *source;
  if (!(source->vt & VT_BYREF)) {
    if (source->vt & VT_ARRAY) {
      HRESULT hr = SafeArrayCopy(source->parray, &copy.parray);
      if (FAILED(hr)) return hr;
    } else if (source->vt == VT_BSTR && source->bstrVal) {
      copy.bstrVal = SysAllocStringLen(source->bstrVal, SysStringLen(source->bstrVal));
      if (!copy.bstrVal) return E_OUTOFMEMORY;
    } else if (source->vt == VT_UNKNOWN && source->punkVal) {
      source->punkVal->AddRef();
    } else if (source->vt == VT_DISPATCH && source->pdispVal) {
      source->pdispVal->AddRef();
    }
  }
  // Cleared after the copy holds its own resources: dest may keep the last reference to something
  // the source also uses.
  VariantClear(dest);
  *dest = copy;
  return S_OK;
}

namespace {
// Reads any numeric or boolean variant as a double (exact for 32-bit integers).
bool NumberOf(const VARIANT& v, double& out) {
  switch (v.vt) {
    case VT_EMPTY: out = 0; return true;
    case VT_I1: out = v.cVal; return true;
    case VT_UI1: out = v.bVal; return true;
    case VT_I2: out = v.iVal; return true;
    case VT_UI2: out = v.uiVal; return true;
    case VT_I4: case VT_INT: case VT_ERROR: out = v.lVal; return true;
    case VT_UI4: case VT_UINT: out = v.ulVal; return true;
    case VT_I8: out = static_cast<double>(v.llVal); return true;
    case VT_UI8: out = static_cast<double>(v.ullVal); return true;
    case VT_R4: out = v.fltVal; return true;
    case VT_R8: case VT_DATE: out = v.dblVal; return true;
    // True reads as -1, matching VARIANT_TRUE, so converting it to VT_I4 gives -1 and not 1.
    case VT_BOOL: out = v.boolVal ? -1 : 0; return true;
    case VT_BSTR: {
      std::string text = vs::BstrToUtf8(v.bstrVal);
      const char* begin = text.c_str();
      while (*begin == ' ') ++begin;
      // A blank or empty string is not a number, unlike VT_EMPTY, which reads as 0.
      if (!*begin) return false;
      char* end = nullptr;
      errno = 0;
      out = std::strtod(begin, &end);
      while (end && *end == ' ') ++end;
      // The whole text must be used up, apart from trailing spaces: "12 " passes, "12abc" doesn't.
      // Since strtod reports out-of-range input through errno, "1e999" fails here and ends as a
      // type mismatch, not an overflow.
      return errno == 0 && end && *end == '\0';
    }
    default: return false;
  }
}

std::string FormatNumber(const VARIANT& v) {
  char buffer[64];
  switch (v.vt) {
    // Seven digits suit a float's precision: 0.1f prints as 0.1, where %.15g would show
    // 0.100000001490116.
    case VT_R4: std::snprintf(buffer, sizeof buffer, "%.7g", v.fltVal); return buffer;
    case VT_R8: case VT_DATE: std::snprintf(buffer, sizeof buffer, "%.15g", v.dblVal); return buffer;
    case VT_BOOL: return v.boolVal ? "True" : "False";
    case VT_UI4: case VT_UINT: return std::to_string(v.ulVal);
    // 64-bit values are printed directly, as a trip through double would lose digits above 2^53.
    case VT_I8: return std::to_string(v.llVal);
    case VT_UI8: return std::to_string(v.ullVal);
    default: {
      double d = 0;
      NumberOf(v, d);
      return std::to_string(static_cast<long long>(d));
    }
  }
}

template <class T>
bool FitsInteger(double d) {
  return d >= static_cast<double>(std::numeric_limits<T>::min()) && d <= static_cast<double>(std::numeric_limits<T>::max());
}

// Integers round half to even, as automation conversions do.
double RoundForInteger(double d) { return std::nearbyint(d); }
}  // namespace

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT, VARTYPE type) {
  if (!dest || !source) return E_INVALIDARG;
  const VARIANT* from = source;
  // Follows one level of indirection; a by-reference variant of another kind is converted only if
  // its tag already equals the target type.
  if (from->vt == (VT_BYREF | VT_VARIANT)) {
    if (!from->pvarVal) return E_INVALIDARG;
    from = from->pvarVal;
  }
  VARIANT result;
  VariantInit(&result);
  if (from->vt == type) {
    HRESULT hr = VariantCopy(&result, from);
    if (FAILED(hr)) return hr;
  } else if (type == VT_BSTR) {
    if (from->vt == VT_NULL || from->vt == VT_UNKNOWN || from->vt == VT_DISPATCH || (from->vt & VT_ARRAY))
      return DISP_E_TYPEMISMATCH;
    double probe;
    if (!NumberOf(*from, probe)) return DISP_E_TYPEMISMATCH;
    result.vt = VT_BSTR;
    // VT_EMPTY becomes an empty string, though NumberOf reads it as 0.
    result.bstrVal = vs::AllocBstrUtf8(from->vt == VT_EMPTY ? std::string() : FormatNumber(*from));
  } else {
    double d = 0;
    if (!NumberOf(*from, d)) return DISP_E_TYPEMISMATCH;
    result.vt = type;
    // Rounding comes before the range check, so for VT_UI1 255.4 is stored as 255, while 255.5
    // rounds to 256 and overflows. NaN fails both comparisons in FitsInteger and is reported as
    // overflow too.
    double r = RoundForInteger(d);
    switch (type) {
      case VT_I1: if (!FitsInteger<signed char>(r)) return DISP_E_OVERFLOW; result.cVal = static_cast<signed char>(r); break;
      case VT_UI1: if (!FitsInteger<BYTE>(r)) return DISP_E_OVERFLOW; result.bVal = static_cast<BYTE>(r); break;
      case VT_I2: if (!FitsInteger<SHORT>(r)) return DISP_E_OVERFLOW; result.iVal = static_cast<SHORT>(r); break;
      case VT_UI2: if (!FitsInteger<USHORT>(r)) return DISP_E_OVERFLOW; result.uiVal = static_cast<USHORT>(r); break;
      case VT_I4: case VT_INT: if (!FitsInteger<LONG>(r)) return DISP_E_OVERFLOW; result.lVal = static_cast<LONG>(r); break;
      case VT_UI4: case VT_UINT: if (!FitsInteger<ULONG>(r)) return DISP_E_OVERFLOW; result.ulVal = static_cast<ULONG>(r); break;
      case VT_I8: if (!FitsInteger<LONGLONG>(r)) return DISP_E_OVERFLOW; result.llVal = static_cast<LONGLONG>(r); break;
      case VT_UI8: if (!FitsInteger<ULONGLONG>(r)) return DISP_E_OVERFLOW; result.ullVal = static_cast<ULONGLONG>(r); break;
      case VT_R4: result.fltVal = static_cast<FLOAT>(d); break;
      case VT_R8: result.dblVal = d; break;
      // Tests the unrounded value, so 0.4 is true although it would round to 0.
      case VT_BOOL: result.boolVal = d != 0 ? VARIANT_TRUE : VARIANT_FALSE; break;
      default: return DISP_E_TYPEMISMATCH;
    }
  }
  // Source may be dest or lie behind it, so it's released only once the result no longer depends
  // on it.
  VariantClear(dest);
  *dest = result;
  return S_OK;
}

namespace vs {
Variant Variant::I4(LONG value) { Variant v; v.vt = VT_I4; v.lVal = value; return v; }
Variant Variant::R4(FLOAT value) { Variant v; v.vt = VT_R4; v.fltVal = value; return v; }
Variant Variant::R8(DOUBLE value) { Variant v; v.vt = VT_R8; v.dblVal = value; return v; }
Variant Variant::Bool(bool value) { Variant v; v.vt = VT_BOOL; v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; return v; }
// The new variant owns the allocated string, and its destructor frees it.
Variant Variant::String(std::u16string_view value) { Variant v; v.vt = VT_BSTR; v.bstrVal = AllocBstr(value); return v; }
Variant Variant::Utf8(std::string_view value) { Variant v; v.vt = VT_BSTR; v.bstrVal = AllocBstrUtf8(value); return v; }
Variant Variant::Unknown(IUnknown* value) {
  Variant v;
  v.vt = VT_UNKNOWN;
  v.punkVal = value;
  // Balances the Release that the variant's destructor makes through VariantClear.
  if (value) value->AddRef();
  return v;
}
}  // namespace vs

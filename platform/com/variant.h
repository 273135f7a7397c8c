// VARIANT: the tagged value of automation calls and effect properties, with
// the platform's type-tag numbers.
#pragma once
#include "com/bstr.h"
#include "com/unknown.h"

using VARTYPE = std::uint16_t;
using VARIANT_BOOL = std::int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

enum : VARTYPE {
  VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_CY = 6, VT_DATE = 7,
  VT_BSTR = 8, VT_DISPATCH = 9, VT_ERROR = 10, VT_BOOL = 11, VT_VARIANT = 12, VT_UNKNOWN = 13,
  VT_DECIMAL = 14, VT_I1 = 16, VT_UI1 = 17, VT_UI2 = 18, VT_UI4 = 19, VT_I8 = 20, VT_UI8 = 21,
  VT_INT = 22, VT_UINT = 23, VT_VOID = 24, VT_HRESULT = 25, VT_PTR = 26,
  VT_ARRAY = 0x2000, VT_BYREF = 0x4000, VT_TYPEMASK = 0x0FFF,
};

struct IDispatch;

// One-dimensional arrays are all the system needs (byte blobs in VARIANTs).
struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};
struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};
SAFEARRAY* SafeArrayCreateVector(VARTYPE type, LONG lower_bound, ULONG count);  // VT_UI1, VT_I4, VT_R8 only
HRESULT SafeArrayDestroy(SAFEARRAY* array);
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    ULONGLONG ullVal;
    LONG lVal;
    ULONG ulVal;
    INT intVal;
    UINT uintVal;
    BYTE bVal;
    SHORT iVal;
    USHORT uiVal;
    signed char cVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    DOUBLE date;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    VARIANT* pvarVal;
    BSTR* pbstrVal;
    LONG* plVal;
    void* byref;
  };
};
using VARIANTARG = VARIANT;

void VariantInit(VARIANT* v);
// Frees what the variant owns (BSTR, interface reference, array) and empties it.
HRESULT VariantClear(VARIANT* v);
// Deep copy: BSTRs and arrays duplicated, interfaces AddRef'ed. dest is cleared first.
HRESULT VariantCopy(VARIANT* dest, const VARIANT* source);
// Converts source to type into dest (may be the same variant). Supports the
// numeric types, VT_BOOL, VT_BSTR (numbers written and parsed in the C locale)
// and VT_BYREF|VT_VARIANT indirection. DISP_E_TYPEMISMATCH when impossible,
// DISP_E_OVERFLOW when out of range.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* source, USHORT flags, VARTYPE type);

namespace vs {
// Owning wrapper: clears on destruction.
class Variant : public VARIANT {
 public:
  Variant() { VariantInit(this); }
  Variant(const Variant& o) : Variant() { VariantCopy(this, &o); }
  Variant& operator=(const Variant& o) {
    if (this != &o) VariantCopy(this, &o);
    return *this;
  }
  ~Variant() { VariantClear(this); }
  static Variant I4(LONG value);
  static Variant R4(FLOAT value);
  static Variant R8(DOUBLE value);
  static Variant Bool(bool value);
  static Variant String(std::u16string_view value);
  static Variant Utf8(std::string_view value);
  // Adds a reference to the interface.
  static Variant Unknown(IUnknown* value);
};
}  // namespace vs

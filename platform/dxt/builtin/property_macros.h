// Getter and setter pair of a whole-number effect property kept in a field.
#pragma once

#define VS_DXT_LONG_PROPERTY(Name, field) \
  HRESULT get_##Name(LONG* v) {           \
    if (!v) return E_POINTER;             \
    *v = field;                           \
    return S_OK;                          \
  }                                       \
  HRESULT put_##Name(LONG v) {            \
    field = v;                            \
    return S_OK;                          \
  }

// Table entries for such a pair.
#define VS_DXT_PROPERTY_ENTRIES(Class, Name, id) \
  vs::DispGet<&Class::get_##Name>(#Name, id), vs::DispPut<&Class::put_##Name>(#Name, id)

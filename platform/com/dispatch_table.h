// Table-driven IDispatch. An interface lists its members once:
//
//   static const vs::DispatchTable<ITimelineEditor> kTable{{
//       vs::DispMethod<&ITimelineEditor::Run>("Run", 4),
//       vs::DispGet<&ITimelineEditor::get_Duration>("Duration", 21),
//       vs::DispPut<&ITimelineEditor::put_Duration>("Duration", 21),
//   }};
//
// Names match without regard to case. Invoke converts each VARIANT argument to
// the C++ parameter type with VariantChangeType (arguments arrive in reverse
// order, as the platform passes them); a trailing pointer parameter is the
// [out, retval] value and is returned in the result VARIANT. Wrong argument
// counts give DISP_E_BADPARAMCOUNT, unconvertible ones DISP_E_TYPEMISMATCH
// with the failing position in arg_error, unknown names DISP_E_UNKNOWNNAME,
// unknown DISPIDs DISP_E_MEMBERNOTFOUND, named arguments other than the value
// of a property put DISP_E_NONAMEDARGS.
//
// A table may carry its interface's name (for the type information) and a
// base table, searched after its own entries: an effect lists its own
// properties and chains the effect base's table, so its own "Duration" wins.
//
//   static const vs::DispatchTable<ICaption> kCaption{"ICaption", {...}, kEffectBaseTable};
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "com/dispatch.h"

namespace vs {

// How a C++ parameter type travels in a VARIANT.
template <class T, class = void>
struct DispArg;

template <class T>
struct DispArgScalar {
  using Stored = T;
  static HRESULT From(const VARIANT& v, VARTYPE vt, Stored& out, T VARIANT::*field) {
    VARIANT tmp;
    VariantInit(&tmp);
    HRESULT hr = VariantChangeType(&tmp, &v, 0, vt);
    if (FAILED(hr)) return hr;
    out = tmp.*field;
    return S_OK;
  }
};

template <> struct DispArg<LONG> {
  using Stored = LONG;
  static HRESULT From(const VARIANT& v, Stored& out) { return DispArgScalar<LONG>::From(v, VT_I4, out, &VARIANT::lVal); }
  static void To(VARIANT& v, LONG x) { v.vt = VT_I4; v.lVal = x; }
};
template <> struct DispArg<ULONG> {
  using Stored = ULONG;
  static HRESULT From(const VARIANT& v, Stored& out) { return DispArgScalar<ULONG>::From(v, VT_UI4, out, &VARIANT::ulVal); }
  static void To(VARIANT& v, ULONG x) { v.vt = VT_UI4; v.ulVal = x; }
};
template <> struct DispArg<SHORT> {
  using Stored = SHORT;
  static HRESULT From(const VARIANT& v, Stored& out) { return DispArgScalar<SHORT>::From(v, VT_I2, out, &VARIANT::iVal); }
  static void To(VARIANT& v, SHORT x) { v.vt = VT_I2; v.iVal = x; }
};
template <> struct DispArg<BYTE> {
  using Stored = BYTE;
  static HRESULT From(const VARIANT& v, Stored& out) { return DispArgScalar<BYTE>::From(v, VT_UI1, out, &VARIANT::bVal); }
  static void To(VARIANT& v, BYTE x) { v.vt = VT_UI1; v.bVal = x; }
};
template <> struct DispArg<FLOAT> {
  using Stored = FLOAT;
  static HRESULT From(const VARIANT& v, Stored& out) { return DispArgScalar<FLOAT>::From(v, VT_R4, out, &VARIANT::fltVal); }
  static void To(VARIANT& v, FLOAT x) { v.vt = VT_R4; v.fltVal = x; }
};
template <> struct DispArg<DOUBLE> {
  using Stored = DOUBLE;
  static HRESULT From(const VARIANT& v, Stored& out) { return DispArgScalar<DOUBLE>::From(v, VT_R8, out, &VARIANT::dblVal); }
  static void To(VARIANT& v, DOUBLE x) { v.vt = VT_R8; v.dblVal = x; }
};
template <> struct DispArg<LONGLONG> {
  using Stored = LONGLONG;
  static HRESULT From(const VARIANT& v, Stored& out) { return DispArgScalar<LONGLONG>::From(v, VT_I8, out, &VARIANT::llVal); }
  static void To(VARIANT& v, LONGLONG x) { v.vt = VT_I8; v.llVal = x; }
};
// BSTR parameters: the callee borrows a converted copy owned by the thunk.
template <> struct DispArg<BSTR> {
  struct Stored {
    BSTR value = nullptr;
    ~Stored() { SysFreeString(value); }
    operator BSTR() const { return value; }
  };
  static HRESULT From(const VARIANT& v, Stored& out) {
    VARIANT tmp;
    VariantInit(&tmp);
    HRESULT hr = VariantChangeType(&tmp, &v, 0, VT_BSTR);
    if (FAILED(hr)) return hr;
    out.value = tmp.bstrVal;
    return S_OK;
  }
  static void To(VARIANT& v, BSTR x) { v.vt = VT_BSTR; v.bstrVal = x; }  // ownership moves to the caller
};
// VARIANT parameters pass through unchanged (by-reference variants unwrapped).
template <> struct DispArg<VARIANT> {
  struct Stored {
    VARIANT value;
    Stored() { VariantInit(&value); }
    ~Stored() { VariantClear(&value); }
    operator VARIANT() const { return value; }
  };
  static HRESULT From(const VARIANT& v, Stored& out) {
    const VARIANT* src = (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) ? v.pvarVal : &v;
    return VariantCopy(&out.value, src);
  }
  static void To(VARIANT& v, const VARIANT& x) { v = x; }  // ownership moves to the caller
};
// Interface pointers travel as VT_UNKNOWN / VT_DISPATCH.
template <class T>
struct DispArg<T*, std::enable_if_t<std::is_base_of_v<IUnknown, T>>> {
  using Stored = T*;
  static HRESULT From(const VARIANT& v, Stored& out) {
    if (v.vt == VT_EMPTY || v.vt == VT_NULL) { out = nullptr; return S_OK; }
    if (v.vt != VT_UNKNOWN && v.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
    out = static_cast<T*>(static_cast<IUnknown*>(v.punkVal));
    return S_OK;
  }
  // As a retval the reference moves to the caller.
  static void To(VARIANT& v, T* x) { v.vt = VT_UNKNOWN; v.punkVal = x; }
};
// [out] integers that are not the retval travel by reference (VT_BYREF|VT_I4).
template <> struct DispArg<LONG*> {
  using Stored = LONG*;
  static HRESULT From(const VARIANT& v, Stored& out) {
    if ((v.vt != (VT_BYREF | VT_I4) && v.vt != (VT_BYREF | VT_INT)) || !v.plVal) return DISP_E_TYPEMISMATCH;
    out = v.plVal;
    return S_OK;
  }
};
// A class identity passed by pointer: the "{...}" text, or 16 bytes in a byte
// array; empty gives a null pointer.
template <> struct DispArg<const GUID*> {
  struct Stored {
    GUID value;
    bool present = false;
    operator const GUID*() const { return present ? &value : nullptr; }
  };
  static HRESULT From(const VARIANT& v, Stored& out) {
    if (v.vt == VT_EMPTY || v.vt == VT_NULL) return S_OK;
    if (v.vt == VT_BSTR) {
      auto parsed = ParseGuid(BstrToUtf8(v.bstrVal));
      if (!parsed) return DISP_E_TYPEMISMATCH;
      out.value = *parsed;
    } else if (v.vt == (VT_ARRAY | VT_UI1) && v.parray && v.parray->rgsabound[0].cElements == 16) {
      out.value = GuidFromBytes(static_cast<const std::uint8_t*>(v.parray->pvData));
    } else {
      return DISP_E_TYPEMISMATCH;
    }
    out.present = true;
    return S_OK;
  }
};
// Caller-owned bytes: a byte array (borrowed for the call) or nothing.
template <> struct DispArg<const BYTE*> {
  using Stored = const BYTE*;
  static HRESULT From(const VARIANT& v, Stored& out) {
    if (v.vt == VT_EMPTY || v.vt == VT_NULL) { out = nullptr; return S_OK; }
    if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray) return DISP_E_TYPEMISMATCH;
    out = static_cast<const BYTE*>(v.parray->pvData);
    return S_OK;
  }
};

template <class T>
struct IsRetval : std::false_type {};
// A trailing pointer is the [out, retval] value, except interface pointers,
// pointers to const and BSTR (an OLECHAR pointer), which are inputs.
template <class T>
struct IsRetval<T*>
    : std::bool_constant<!std::is_base_of_v<IUnknown, T> && !std::is_const_v<T> && !std::is_same_v<T, OLECHAR>> {};

// Shorthands for table rows named after the member: a method, a read-only
// property, and a property with get and put.
#define VS_DISP_METHOD(Iface, Name, id) ::vs::DispMethod<&Iface::Name>(#Name, id)
#define VS_DISP_GET(Iface, Name, id) ::vs::DispGet<&Iface::get_##Name>(#Name, id)
#define VS_DISP_PROPERTY(Iface, Name, id) \
  ::vs::DispGet<&Iface::get_##Name>(#Name, id), ::vs::DispPut<&Iface::put_##Name>(#Name, id)

template <class Iface>
struct DispatchEntry {
  const char* name;
  DISPID id;
  WORD kind;  // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
  UINT in_count;
  HRESULT (*call)(Iface* self, DISPPARAMS* params, VARIANT* result, UINT* arg_error);
};

namespace detail {
template <auto Method>
struct Thunk;

template <class C, class... A, HRESULT (C::*M)(A...)>
struct Thunk<M> {
  static constexpr std::size_t kCount = sizeof...(A);
  using Last = std::tuple_element_t<kCount == 0 ? 0 : kCount - 1, std::tuple<A..., void>>;
  static constexpr bool kHasRetval = kCount > 0 && IsRetval<Last>::value;
  static constexpr std::size_t kIn = kHasRetval ? kCount - 1 : kCount;

  template <class Iface, std::size_t... I>
  static HRESULT CallIn(Iface* self, DISPPARAMS* p, VARIANT* result, UINT* arg_error, std::index_sequence<I...>) {
    using In = std::tuple<std::tuple_element_t<I, std::tuple<A...>>...>;
    std::tuple<typename DispArg<std::tuple_element_t<I, In>>::Stored...> args;
    HRESULT hr = S_OK;
    // rgvarg holds the last argument first.
    ((SUCCEEDED(hr) && (hr = DispArg<std::tuple_element_t<I, In>>::From(p->rgvarg[kIn - 1 - I], std::get<I>(args)),
                        FAILED(hr) && arg_error ? (*arg_error = static_cast<UINT>(kIn - 1 - I), 0) : 0)),
     ...);
    if (FAILED(hr)) return hr;
    C* object = static_cast<C*>(self);
    if constexpr (kHasRetval) {
      using R = std::remove_pointer_t<Last>;
      R value{};
      hr = (object->*M)(static_cast<std::tuple_element_t<I, In>>(std::get<I>(args))..., &value);
      if (SUCCEEDED(hr) && result) {
        VariantClear(result);
        DispArg<R>::To(*result, value);
      } else if constexpr (std::is_same_v<R, BSTR>) {
        SysFreeString(value);
      } else if constexpr (std::is_same_v<R, VARIANT>) {
        VariantClear(&value);
      } else if constexpr (std::is_pointer_v<R> && std::is_base_of_v<IUnknown, std::remove_pointer_t<R>>) {
        if (value) value->Release();
      }
      return hr;
    } else {
      return (object->*M)(static_cast<std::tuple_element_t<I, In>>(std::get<I>(args))...);
    }
  }

  template <class Iface>
  static HRESULT Call(Iface* self, DISPPARAMS* p, VARIANT* result, UINT* arg_error) {
    if ((p ? p->cArgs : 0) != kIn) return DISP_E_BADPARAMCOUNT;
    return CallIn(self, p, result, arg_error, std::make_index_sequence<kIn>{});
  }
};
}  // namespace detail

template <class>
struct MemberOwner;
template <class C, class... A>
struct MemberOwner<HRESULT (C::*)(A...)> {
  using type = C;
};

// Iface: the interface the table belongs to, when the method is declared on a
// base of it (as IDispatch members of an effect are declared on IDXEffect).
template <auto Method, class Iface = void>
constexpr auto DispMember(const char* name, DISPID id, WORD kind) {
  using T = detail::Thunk<Method>;
  using Owner = std::conditional_t<std::is_void_v<Iface>, typename MemberOwner<decltype(Method)>::type, Iface>;
  return DispatchEntry<Owner>{name, id, kind, static_cast<UINT>(T::kIn), &T::template Call<Owner>};
}

template <auto Method, class Iface = void>
constexpr auto DispMethod(const char* name, DISPID id) { return DispMember<Method, Iface>(name, id, DISPATCH_METHOD); }
template <auto Method, class Iface = void>
constexpr auto DispGet(const char* name, DISPID id) { return DispMember<Method, Iface>(name, id, DISPATCH_PROPERTYGET); }
template <auto Method, class Iface = void>
constexpr auto DispPut(const char* name, DISPID id) { return DispMember<Method, Iface>(name, id, DISPATCH_PROPERTYPUT); }

// What the type information needs of a table, whatever its interface.
class DispatchDescription {
 public:
  // The interface's name ("ITimelineEditor"), empty when the table has none.
  virtual const char* InterfaceName() const = 0;
  // DISPID of a member name (without regard to case), or DISPID_UNKNOWN.
  virtual DISPID Find(std::u16string_view name) const = 0;
  // The member's name and the union of its kinds (DISPATCH_METHOD, ...GET,
  // ...PUT); false for an unknown DISPID.
  virtual bool Describe(DISPID id, std::string* name, WORD* kinds) const = 0;

 protected:
  ~DispatchDescription() = default;
};

template <class Iface>
class DispatchTable final : public DispatchDescription {
 public:
  DispatchTable(std::initializer_list<DispatchEntry<Iface>> entries) : entries_(entries) {}
  DispatchTable(const char* interface_name, std::initializer_list<DispatchEntry<Iface>> entries)
      : name_(interface_name), entries_(entries) {}
  // For tables assembled from shared parts (interfaces with common members).
  DispatchTable(const char* interface_name, std::vector<DispatchEntry<Iface>> entries)
      : name_(interface_name), entries_(std::move(entries)) {}
  // Chains the table of a base interface, consulted after this one.
  template <class Base>
    requires(std::is_base_of_v<Base, Iface> && !std::is_same_v<Base, Iface>)
  DispatchTable(const char* interface_name, std::initializer_list<DispatchEntry<Iface>> entries,
                const DispatchTable<Base>& base)
      : name_(interface_name), entries_(entries), base_(&base), base_invoke_(&InvokeBase<Base>) {}

  const std::vector<DispatchEntry<Iface>>& Entries() const { return entries_; }
  const char* InterfaceName() const override { return name_; }

  DISPID Find(std::u16string_view name) const override {
    std::string key = Utf16ToUtf8(name);
    for (const auto& e : entries_)
      if (EqualsIgnoreCase(key, e.name)) return e.id;
    return base_ ? base_->Find(name) : DISPID_UNKNOWN;
  }

  bool Describe(DISPID id, std::string* name, WORD* kinds) const override {
    WORD found = 0;
    for (const auto& e : entries_) {
      if (e.id != id) continue;
      if (name && !found) *name = e.name;
      found |= e.kind;
    }
    if (kinds) *kinds = found;
    if (found) return true;
    return base_ && base_->Describe(id, name, kinds);
  }

  // Resolves names[0]; further names (named arguments) are not supported.
  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const {
    if (!names || !ids) return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = i == 0 ? Find(std::u16string_view(names[i] ? names[i] : u"", Utf16Length(names[i]))) : DISPID_UNKNOWN;
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

  bool Has(DISPID id) const { return Describe(id, nullptr, nullptr); }

  HRESULT Invoke(Iface* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* arg_error) const {
    if (params && params->cNamedArgs > 0) {
      // The only named argument understood is the value of a property put.
      bool put_value = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) && params->cNamedArgs == 1 &&
                       params->rgdispidNamedArgs && params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
      if (!put_value) return DISP_E_NONAMEDARGS;
    }
    bool known = false;
    for (const auto& e : entries_) {
      if (e.id != id) continue;
      known = true;
      bool wanted = (flags & e.kind) != 0 || (e.kind == DISPATCH_PROPERTYPUT && (flags & DISPATCH_PROPERTYPUTREF));
      if (!wanted) continue;
      // A method call with the get flag also set (as scripting clients send)
      // must not pick the getter of a property when arguments are present.
      if (e.kind == DISPATCH_PROPERTYGET && params && params->cArgs != e.in_count && (flags & DISPATCH_METHOD)) continue;
      return e.call(self, params, result, arg_error);
    }
    if (!known && base_invoke_) return base_invoke_(base_, self, id, flags, params, result, arg_error);
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  template <class Base>
  static HRESULT InvokeBase(const DispatchDescription* base, Iface* self, DISPID id, WORD flags, DISPPARAMS* params,
                            VARIANT* result, UINT* arg_error) {
    return static_cast<const DispatchTable<Base>*>(base)->Invoke(static_cast<Base*>(self), id, flags, params, result,
                                                                 arg_error);
  }

  const char* name_ = "";
  std::vector<DispatchEntry<Iface>> entries_;
  const DispatchDescription* base_ = nullptr;
  HRESULT (*base_invoke_)(const DispatchDescription*, Iface*, DISPID, WORD, DISPPARAMS*, VARIANT*, UINT*) = nullptr;
};

}  // namespace vs

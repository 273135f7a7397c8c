// Type information of a dual interface. The platform reads it from a type
// library file; here it is compiled in, drawn from the interface's dispatch
// table. The stand-in answers what clients of the system ask of it: member
// ids by name and the documentation strings ("method Run", "property
// Duration", "ITimelineEditor Interface").
#pragma once
#include "com/bstr.h"
#include "com/dispatch.h"

constexpr IID IID_ITypeInfo = MakeGuid("{00020401-0000-0000-C000-000000000046}");
constexpr DISPID MEMBERID_NIL = DISPID_UNKNOWN;

struct ITypeInfo : IUnknown {
  static constexpr IID iid = IID_ITypeInfo;
  virtual HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) = 0;
  // MEMBERID_NIL describes the interface itself. Any out-pointer may be null.
  virtual HRESULT GetDocumentation(DISPID id, BSTR* name, BSTR* doc_string, DWORD* help_context, BSTR* help_file) = 0;
};

namespace vs {
class DispatchDescription;
// A type information object over a dispatch table (which must outlive it).
HRESULT CreateTypeInfo(const DispatchDescription& table, ITypeInfo** info);
}  // namespace vs

/*
 * Answers name and documentation queries about a dual interface straight from its dispatch table.
 * CreateTypeInfo binds a new object to the table, and both queries then read through that one
 * pointer.
 */
#include "com/typeinfo.h"

#include "com/dispatch_table.h"
#include "com/object.h"

namespace vs {

namespace {
class TableTypeInfo : public ITypeInfo {
 public:
  using Interfaces = InterfaceList<ITypeInfo>;
  // Borrowed, and used without a null check, so it must be set before the object is handed out.
  const DispatchDescription* table = nullptr;

  HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      // Just the first name is a member; later ones come back as DISPID_UNKNOWN. Two names with a
      // known first one thus give a valid ids[0] but still DISP_E_UNKNOWNNAME.
      ids[i] = i == 0 && names[i] ? table->Find(std::u16string_view(names[i], Utf16Length(names[i]))) : DISPID_UNKNOWN;
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }

  HRESULT GetDocumentation(DISPID id, BSTR* name, BSTR* doc_string, DWORD* help_context, BSTR* help_file) override {
    std::string member, doc;
    if (id == MEMBERID_NIL) {
      member = table->InterfaceName();
      doc = member + " Interface";
    } else {
      WORD kinds = 0;
      // An unknown id returns before any out-pointer is written.
      if (!table->Describe(id, &member, &kinds)) return TYPE_E_ELEMENTNOTFOUND;
      doc = ((kinds & DISPATCH_METHOD) ? "method " : "property ") + member;
    }
    if (name) *name = AllocBstrUtf8(member);
    if (doc_string) *doc_string = AllocBstrUtf8(doc);
    if (help_context) *help_context = 0;
    if (help_file) *help_file = nullptr;
    return S_OK;
  }
};
}  // namespace

HRESULT CreateTypeInfo(const DispatchDescription& table, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  auto* object = new (std::nothrow) ComObject<TableTypeInfo>();
  if (!object) return E_OUTOFMEMORY;
  object->table = &table;
  return detail::Finish(object, S_OK, IID_ITypeInfo, reinterpret_cast<void**>(info));
}

}  // namespace vs

// The IDispatch half of a dual interface, implemented from the interface's
// dispatch table (com/dispatch_table.h):
//
//   class CTimelineEditor : public vs::DispatchImpl<ITimelineEditor> {
//    public:
//     CTimelineEditor() : DispatchImpl(TimelineEditorDispatchTable()) {}
//   };
//
// GetTypeInfoCount reports 1; GetTypeInfo(0) gives the table's type
// information; GetIDsOfNames and Invoke go through the table (names without
// regard to case, arguments converted from their VARIANTs).
#pragma once
#include "com/dispatch_table.h"
#include "com/typeinfo.h"

namespace vs {

template <class Iface>
class DispatchImpl : public Iface {
 public:
  explicit DispatchImpl(const DispatchTable<Iface>& table) : table_(&table) {}

  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (!info) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return CreateTypeInfo(*table_, info);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return table_->GetIDsOfNames(names, count, ids);
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT* arg_error) override {
    if (riid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return table_->Invoke(this, id, flags, params, result, arg_error);
  }

 protected:
  const DispatchTable<Iface>& Table() const { return *table_; }

 private:
  const DispatchTable<Iface>* table_;
};

}  // namespace vs

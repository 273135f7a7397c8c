// The reference-counted object base of the filter kit, with aggregation: an
// object answers IUnknown through its owner (the outer unknown when it is
// part of an aggregate, else itself). Filters, pins and helper parts derive
// from CUnknown and write DECLARE_IUNKNOWN in their class body; they answer
// their own interfaces in NonDelegatingQueryInterface and pass the rest to
// the base:
//
//   class CMyFilter : public CBaseFilter, public IFileSinkFilter {
//    public:
//     DECLARE_IUNKNOWN
//     HRESULT NonDelegatingQueryInterface(REFIID iid, void** out) override {
//       if (iid == IID_IFileSinkFilter) return GetInterface(static_cast<IFileSinkFilter*>(this), out);
//       return CBaseFilter::NonDelegatingQueryInterface(iid, out);
//     }
//   };
//
// Objects are created with a reference count of 0; the first QueryInterface
// (or ComPtr) takes the first reference, and the last Release deletes them.
#pragma once
#include <atomic>
#include <new>

#include "com/unknown.h"

using LPCWSTR = const WCHAR*;
using LPWSTR = WCHAR*;

struct INonDelegatingUnknown {
  virtual HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG NonDelegatingAddRef() = 0;
  virtual ULONG NonDelegatingRelease() = 0;

 protected:
  ~INonDelegatingUnknown() = default;
};

class CUnknown : public INonDelegatingUnknown {
 public:
  // name: for diagnostics only (UTF-8, may be null). outer: the controlling
  // unknown of an aggregate, or null.
  CUnknown(const char* name, IUnknown* outer);
  CUnknown(const CUnknown&) = delete;
  CUnknown& operator=(const CUnknown&) = delete;
  virtual ~CUnknown();

  // Answers IUnknown with the non-delegating unknown.
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
  ULONG NonDelegatingAddRef() override;
  ULONG NonDelegatingRelease() override;  // deletes the object at 0

  // The unknown that IUnknown calls go to.
  IUnknown* GetOwner() const { return owner_; }
  // The non-delegating unknown as an IUnknown (what an aggregator keeps).
  IUnknown* NonDelegatingUnknown() { return &inner_; }

 protected:
  std::atomic<LONG> m_cRef{0};

 private:
  // Adapts the non-delegating methods to IUnknown's slots.
  struct Inner final : IUnknown {
    explicit Inner(CUnknown* self) : self_(self) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return self_->NonDelegatingQueryInterface(iid, object); }
    ULONG AddRef() override { return self_->NonDelegatingAddRef(); }
    ULONG Release() override { return self_->NonDelegatingRelease(); }
    CUnknown* self_;
  };
  Inner inner_{this};
  IUnknown* owner_;
};

// AddRefs the interface and stores it in *object (E_POINTER when object is null).
HRESULT GetInterface(IUnknown* unknown, void** object);

#define DECLARE_IUNKNOWN                                                                              \
  HRESULT QueryInterface(REFIID iid_, void** object_) override { return GetOwner()->QueryInterface(iid_, object_); } \
  ULONG AddRef() override { return GetOwner()->AddRef(); }                                           \
  ULONG Release() override { return GetOwner()->Release(); }

// Hands out iid of a freshly made object (constructed: its construction
// result) or destroys it: the usual end of a CreateInstance. E_OUTOFMEMORY
// when created is null.
HRESULT HandOutNew(CUnknown* created, HRESULT constructed, REFIID iid, void** object);

// The creation function of a class table entry (com/server.h) over a class's
// CreateInstance(outer, &hr): alone, or inside an aggregate (then only
// IUnknown may be asked for).
template <CUnknown* (*CreateInstance)(IUnknown* outer, HRESULT* hr)>
HRESULT CreateFromInstance(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer && !(iid == IID_IUnknown)) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  CUnknown* created = CreateInstance(outer, &hr);
  return HandOutNew(created, hr, iid, object);
}

// The creation function of a class made as T(outer, &hr): alone, or inside
// an aggregate (then only IUnknown may be asked for).
template <class T>
HRESULT CreateAggregatableInstance(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer && !(iid == IID_IUnknown)) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  return HandOutNew(new (std::nothrow) T(outer, &hr), hr, iid, object);
}

/*
 * Keeps an object's own identity and reference count apart from the unknown that outside callers
 * reach, and gives creation functions one way to hand out or destroy a new object.
 */
#include "dshow/unknown_base.h"

// Without an outer unknown, delegated calls come back to inner_ and so to this object's own count.
CUnknown::CUnknown(const char*, IUnknown* outer) : owner_(outer ? outer : &inner_) {}

CUnknown::~CUnknown() = default;

HRESULT CUnknown::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown) return GetInterface(&inner_, object);
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CUnknown::NonDelegatingAddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG CUnknown::NonDelegatingRelease() {
  LONG left = --m_cRef;
  if (left == 0) {
    // Guards against re-entry while the destructor releases what it holds.
    m_cRef = 1;
    delete this;
    return 0;
  }
  return static_cast<ULONG>(left);
}

HRESULT GetInterface(IUnknown* unknown, void** object) {
  if (!object) return E_POINTER;
  *object = unknown;
  unknown->AddRef();
  return S_OK;
}

HRESULT HandOutNew(CUnknown* created, HRESULT constructed, REFIID iid, void** object) {
  if (!object) {
    delete created;
    return E_POINTER;
  }
  *object = nullptr;
  if (!created) return E_OUTOFMEMORY;
  // This temporary reference keeps the object alive during the query. After success the caller's
  // reference remains; after failure the release below brings the count to 0 and deletes the
  // object.
  created->NonDelegatingAddRef();
  HRESULT hr = SUCCEEDED(constructed) ? created->NonDelegatingQueryInterface(iid, object) : constructed;
  created->NonDelegatingRelease();
  return hr;
}

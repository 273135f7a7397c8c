// The root interface of every object that crosses a component boundary.
// Interfaces are abstract structs; a method's slot is its declaration order
// after the three IUnknown methods.
#pragma once
#include "com/guid.h"
#include "com/hresult.h"

constexpr IID IID_IUnknown = MakeGuid("{00000000-0000-0000-C000-000000000046}");

struct IUnknown {
  virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  ~IUnknown() = default;
};

// Each interface states its identity as a static member so that templates
// (ComPtr, QueryInterface helpers) can find it: `static constexpr IID iid = ...`.
template <class T>
constexpr const IID& IidOf() { return T::iid; }

// Building blocks of an in-process server's objects.
//
// A class is written as a plain C++ class deriving from its interfaces, with
// its interface list and, when it needs them, two hooks:
//
//   class CThing : public vs::DispatchImpl<IThing> {
//    public:
//     using Interfaces = vs::InterfaceList<IThing, IDispatch>;
//     HRESULT FinalConstruct();   // optional: failure cancels the creation
//     ...IThing methods...
//   };
//
// vs::CreateObject<CThing> / vs::CreateAggregatableObject<CThing> (the
// creation functions of a class table, see com/server.h) wrap it in
// vs::ComObject<CThing> (plain, reference-counted) or vs::AggregatedObject
// (part of an aggregate, IUnknown delegated to the outer object). Every live
// object holds one lock on its module, so the module is not unloaded under it.
// Objects are apartment-threaded: they keep no locks of their own; only the
// reference count is atomic.
#pragma once
#include <atomic>
#include <new>
#include <type_traits>
#include <utility>

#include "com/unknown.h"

namespace vs {

// The lock count of the module this code is linked into (one per shared
// library): live objects plus outstanding IClassFactory::LockServer locks.
void ModuleLock();
void ModuleUnlock();
long ModuleLockCount();

// The interfaces an object answers QueryInterface for, all from the one
// object; IUnknown is answered through the first of them.
template <class First, class... Rest>
struct InterfaceList {
  template <class T>
  static void* Find(T* self, REFIID iid) {
    if (iid == IID_IUnknown) return static_cast<IUnknown*>(static_cast<First*>(self));
    void* found = iid == First::iid ? static_cast<First*>(self) : nullptr;
    ((found == nullptr && iid == Rest::iid ? (void)(found = static_cast<Rest*>(self)) : (void)0), ...);
    return found;
  }
};

namespace detail {
template <class T, class = void>
struct HasFinalConstruct : std::false_type {};
template <class T>
struct HasFinalConstruct<T, std::void_t<decltype(std::declval<T&>().FinalConstruct())>> : std::true_type {};

template <class T>
HRESULT RunFinalConstruct(T& object) {
  if constexpr (HasFinalConstruct<T>::value)
    return object.FinalConstruct();
  else
    return S_OK;
}
}  // namespace detail

// A stand-alone object: owns its reference count. Objects lock their module
// while they live; class objects do not (LocksModule false), so that the
// factories a module keeps never hold it loaded.
template <class T, bool LocksModule = true>
class ComObject final : public T {
 public:
  template <class... Args>
  explicit ComObject(Args&&... args) : T(std::forward<Args>(args)...) {
    if constexpr (LocksModule) ModuleLock();
  }
  ~ComObject() {
    if constexpr (LocksModule) ModuleUnlock();
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = T::Interfaces::Find(static_cast<T*>(this), iid);
    if (!*object) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> refs_{0};
};

// An object living inside an aggregate. The object's interfaces delegate
// IUnknown to the outer object; the inner unknown (this class) owns the
// object's lifetime and is what the outer object keeps and queries.
template <class T>
class AggregatedObject final : public IUnknown {
 public:
  explicit AggregatedObject(IUnknown* outer) : contained_(outer) { ModuleLock(); }
  ~AggregatedObject() { ModuleUnlock(); }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown) {
      *object = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    void* found = T::Interfaces::Find(static_cast<T*>(&contained_), iid);
    if (!found) return E_NOINTERFACE;
    // Every interface begins with IUnknown; its AddRef reaches the outer object.
    static_cast<IUnknown*>(found)->AddRef();
    *object = found;
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  T& Object() { return contained_; }

 private:
  class Contained final : public T {
   public:
    explicit Contained(IUnknown* outer) : outer_(outer) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return outer_->QueryInterface(iid, object); }
    ULONG AddRef() override { return outer_->AddRef(); }
    ULONG Release() override { return outer_->Release(); }

   private:
    IUnknown* outer_;  // not counted: the outer object owns us
  };

  std::atomic<ULONG> refs_{0};
  Contained contained_;
};

namespace detail {
// Hands out the requested interface of a fresh object, or destroys it.
template <class Unknown>
HRESULT Finish(Unknown* unknown, HRESULT constructed, REFIID iid, void** object) {
  unknown->AddRef();  // a temporary reference keeps it alive through the query
  HRESULT hr = SUCCEEDED(constructed) ? unknown->QueryInterface(iid, object) : constructed;
  unknown->Release();
  return hr;
}
}  // namespace detail

// Creation function of a class that cannot be aggregated.
template <class T>
HRESULT CreateObject(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer) return CLASS_E_NOAGGREGATION;
  auto* created = new (std::nothrow) ComObject<T>();
  if (!created) return E_OUTOFMEMORY;
  return detail::Finish(created, detail::RunFinalConstruct<T>(*created), iid, object);
}

// Creation function of a class that can also be created inside an aggregate
// (then iid must be IID_IUnknown and the inner unknown is returned).
template <class T>
HRESULT CreateAggregatableObject(IUnknown* outer, REFIID iid, void** object) {
  if (!outer) return CreateObject<T>(nullptr, iid, object);
  if (!object) return E_POINTER;
  *object = nullptr;
  if (iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  auto* created = new (std::nothrow) AggregatedObject<T>(outer);
  if (!created) return E_OUTOFMEMORY;
  return detail::Finish(created, detail::RunFinalConstruct<T>(created->Object()), iid, object);
}

// Typed creation of an object of this module without a class factory (for
// objects that one part of a module hands to another).
template <class T, class Iface>
HRESULT MakeObject(Iface** object) {
  return CreateObject<T>(nullptr, Iface::iid, reinterpret_cast<void**>(object));
}

}  // namespace vs

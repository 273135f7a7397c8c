// Base class of effects (one input) and transitions (two inputs): N inputs to
// one output, on the transform interface of dxt/transform.h.
//
// Usage:
//
//   class CFadeEffect : public vs::DXBaseNTo1<IDXEffect> {  // or an own dual
//    public:                                                // interface derived
//     CFadeEffect() {                                       // from IDXEffect
//       SetInputCounts(1, 1);
//       SetCapabilities(DXTET_MORPH);
//       UseDispatchTable(Members(), this);  // own properties, found before the
//     }                                     // base's (an own "Duration" wins)
//     HRESULT put_Color(LONG v) { color_ = v; return S_OK; }
//    protected:
//     HRESULT WorkProc(const DXFrame* inputs, ULONG count, DXFrame* output) override;
//    private:
//     static const vs::DispatchTable<CFadeEffect>& Members() {
//       static const vs::DispatchTable<CFadeEffect> table{{
//           vs::DispPut<&CFadeEffect::put_Color>("Color", 1)}};
//       return table;
//     }
//   };
//
//   // Creation, for a class factory (handles aggregation and FinalConstruct):
//   HRESULT hr = vs::CreateDXObject<CFadeEffect>(outer, iid, out);
//
// What the base does for every effect:
//  - IUnknown with an atomic count (delegating to the outer object when
//    aggregated) and a lock on the module while the object lives, answering
//    IUnknown, IDispatch, IDXEffect, the own interface (Iface::iid) and
//    IDXTransform;
//  - IDispatch: names are looked up in the own table first, then among the
//    IDXEffect members (Capabilities 10000, Progress 10001, StepResolution
//    10002, Duration 10003);
//  - IDXEffect: Progress 0..1 and Duration > 0 seconds (default 2.0) under a
//    lock, anything else E_INVALIDARG;
//  - IDXTransform: Setup checks the input count against SetInputCounts and
//    the size, then calls OnSetup; Execute checks the frames and calls
//    WorkProc once for the whole frame. When WorkProc fails (or throws), the
//    output receives the pass-through frame (input A while Progress < 0.5,
//    else input B when there are two) and the failure is returned.
#pragma once
#include <atomic>
#include <mutex>
#include <new>
#include <string_view>
#include <vector>

#include "com/dispatch_table.h"
#include "com/object.h"
#include "dxt/base/frame_ops.h"
#include "dxt/transform.h"

namespace vs {

// The IDXEffect members by name, shared by every effect.
const DispatchTable<IDXEffect>& DXEffectMembers();

// Largest frame side accepted by Setup; keeps every pixel offset in range.
constexpr LONG kDXMaxFrameSide = 16384;

template <class Iface = IDXEffect>
class DXBaseNTo1 : public Iface, public IDXTransform {
  static_assert(std::is_base_of_v<IDXEffect, Iface>, "the effect interface must derive from IDXEffect");

 public:
  DXBaseNTo1() : inner_(this), outer_(&inner_) { ModuleLock(); }
  virtual ~DXBaseNTo1() {
    if (module_lock_) module_lock_->fetch_sub(1);
    ModuleUnlock();
  }
  DXBaseNTo1(const DXBaseNTo1&) = delete;
  DXBaseNTo1& operator=(const DXBaseNTo1&) = delete;

  // IUnknown: always through the controlling unknown.
  HRESULT QueryInterface(REFIID iid, void** object) override { return outer_->QueryInterface(iid, object); }
  ULONG AddRef() override { return outer_->AddRef(); }
  ULONG Release() override { return outer_->Release(); }

  // IDispatch
  HRESULT GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
    if (info) *info = nullptr;
    return E_NOTIMPL;
  }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    HRESULT hr = S_OK;
    for (UINT i = 0; i < count; ++i) {
      ids[i] = DISPID_UNKNOWN;
      if (i == 0 && names[0]) {
        std::u16string_view name(names[0], Utf16Length(names[0]));
        if (own_.find) ids[0] = own_.find(own_.table, name);
        if (ids[0] == DISPID_UNKNOWN) ids[0] = DXEffectMembers().Find(name);
      }
      if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT* arg_error) override {
    if (own_.has && own_.has(own_.table, id)) return own_.invoke(own_.table, own_.self, id, flags, params, result, arg_error);
    return DXEffectMembers().Invoke(static_cast<IDXEffect*>(this), id, flags, params, result, arg_error);
  }

  // IDXEffect
  HRESULT get_Capabilities(LONG* value) override {
    if (!value) return E_POINTER;
    *value = capabilities_;
    return S_OK;
  }
  HRESULT get_Progress(FLOAT* value) override {
    if (!value) return E_POINTER;
    std::lock_guard lock(effect_lock_);
    *value = progress_;
    return S_OK;
  }
  HRESULT put_Progress(FLOAT value) override {
    if (!(value >= 0.0f && value <= 1.0f)) return E_INVALIDARG;  // NaN fails too
    std::lock_guard lock(effect_lock_);
    progress_ = value;
    return S_OK;
  }
  HRESULT get_StepResolution(FLOAT* value) override {
    if (!value) return E_POINTER;
    *value = step_resolution_;
    return S_OK;
  }
  HRESULT get_Duration(FLOAT* value) override {
    if (!value) return E_POINTER;
    std::lock_guard lock(effect_lock_);
    *value = duration_;
    return S_OK;
  }
  HRESULT put_Duration(FLOAT value) override {
    if (!(value > 0.0f)) return E_INVALIDARG;
    std::lock_guard lock(effect_lock_);
    duration_ = value;
    return S_OK;
  }

  // IDXTransform
  HRESULT Setup(ULONG input_count, LONG width, LONG height) override {
    if (input_count < min_inputs_ || input_count > max_inputs_) return E_INVALIDARG;
    if (width <= 0 || height <= 0 || width > kDXMaxFrameSide || height > kDXMaxFrameSide) return E_INVALIDARG;
    set_up_ = false;
    input_count_ = input_count;
    width_ = width;
    height_ = height;
    HRESULT hr = OnSetup();
    if (FAILED(hr)) return hr;
    set_up_ = true;
    return hr;
  }
  HRESULT Execute(const DXFrame* inputs, ULONG input_count, DXFrame* output) override {
    if (!set_up_) return E_UNEXPECTED;
    if (!inputs || !output || input_count != input_count_) return E_INVALIDARG;
    if (!FrameMatches(*output, width_, height_)) return E_INVALIDARG;
    for (ULONG i = 0; i < input_count; ++i)
      if (!FrameMatches(inputs[i], width_, height_)) return E_INVALIDARG;
    HRESULT hr;
    try {
      hr = WorkProc(inputs, input_count, output);
    } catch (const std::bad_alloc&) {
      hr = E_OUTOFMEMORY;
    } catch (...) {
      hr = E_FAIL;
    }
    if (FAILED(hr)) CopyFrame(inputs[(input_count > 1 && Progress() >= 0.5f) ? 1 : 0], *output);
    return hr;
  }
  HRESULT GetMiscFlags(DWORD* flags) override {
    if (!flags) return E_POINTER;
    *flags = misc_flags_;
    return S_OK;
  }

  // The non-delegating unknown: the object's own identity, which an outer
  // object of an aggregate holds.
  IUnknown* InnerUnknown() { return &inner_; }

  // Called once after construction; a failure destroys the object.
  virtual HRESULT FinalConstruct() { return S_OK; }

  // Makes the object part of an aggregate; only before it is handed out.
  void SetOuterUnknown(IUnknown* outer) { outer_ = outer ? outer : &inner_; }

 protected:
  // Called by Setup after the count and size were accepted.
  virtual HRESULT OnSetup() { return S_OK; }
  // Draws one output frame; the frames have been checked against Setup.
  virtual HRESULT WorkProc(const DXFrame* inputs, ULONG input_count, DXFrame* output) = 0;
  // Called before the object is deleted.
  virtual void FinalRelease() {}
  // A further interface the object answers (null: none); AddRef is done by the caller.
  virtual IUnknown* OwnInterface(REFIID) { return nullptr; }

  void SetInputCounts(ULONG minimum, ULONG maximum) {
    min_inputs_ = minimum;
    max_inputs_ = maximum;
  }
  void SetCapabilities(LONG capabilities) { capabilities_ = capabilities; }
  void SetStepResolution(FLOAT steps) { step_resolution_ = steps; }
  void SetMiscFlags(DWORD flags) { misc_flags_ = flags; }
  // Counts this object in a further live-object count until it is deleted
  // (every object already holds a lock on its module, com/object.h).
  void LockModule(std::atomic<LONG>& count) {
    if (module_lock_) return;
    module_lock_ = &count;
    count.fetch_add(1);
  }

  // Own members, looked up by name before the base's IDXEffect members.
  template <class T>
  void UseDispatchTable(const DispatchTable<T>& table, T* self) {
    own_.table = &table;
    own_.self = self;
    own_.find = [](const void* t, std::u16string_view name) { return static_cast<const DispatchTable<T>*>(t)->Find(name); };
    own_.has = [](const void* t, DISPID id) { return static_cast<const DispatchTable<T>*>(t)->Has(id); };
    own_.invoke = [](const void* t, void* s, DISPID id, WORD flags, DISPPARAMS* p, VARIANT* r, UINT* e) {
      return static_cast<const DispatchTable<T>*>(t)->Invoke(static_cast<T*>(s), id, flags, p, r, e);
    };
  }

  FLOAT Progress() const {
    std::lock_guard lock(effect_lock_);
    return progress_;
  }
  FLOAT BaseDuration() const {
    std::lock_guard lock(effect_lock_);
    return duration_;
  }
  ULONG InputCount() const { return input_count_; }
  LONG Width() const { return width_; }
  LONG Height() const { return height_; }
  bool IsSetUp() const { return set_up_; }

 private:
  class Inner final : public IUnknown {
   public:
    explicit Inner(DXBaseNTo1* owner) : owner_(owner) {}
    HRESULT QueryInterface(REFIID iid, void** object) override { return owner_->InnerQueryInterface(iid, object); }
    ULONG AddRef() override { return ++owner_->refs_; }
    ULONG Release() override {
      ULONG left = --owner_->refs_;
      if (left == 0) {
        owner_->refs_ = 1;  // guards against re-entry while tearing down
        owner_->FinalRelease();
        delete owner_;
      }
      return left;
    }

   private:
    DXBaseNTo1* owner_;
  };

  HRESULT InnerQueryInterface(REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (iid == IID_IUnknown)
      *object = static_cast<IUnknown*>(&inner_);
    else if (iid == IID_IDispatch || iid == IID_IDXEffect || iid == Iface::iid)
      *object = static_cast<Iface*>(this);
    else if (iid == IID_IDXTransform)
      *object = static_cast<IDXTransform*>(this);
    else if (IUnknown* own = OwnInterface(iid))
      *object = own;
    else
      return E_NOINTERFACE;
    static_cast<IUnknown*>(*object)->AddRef();
    return S_OK;
  }

  struct OwnTable {
    const void* table = nullptr;
    void* self = nullptr;
    DISPID (*find)(const void*, std::u16string_view) = nullptr;
    bool (*has)(const void*, DISPID) = nullptr;
    HRESULT (*invoke)(const void*, void*, DISPID, WORD, DISPPARAMS*, VARIANT*, UINT*) = nullptr;
  };

  Inner inner_;
  IUnknown* outer_;
  std::atomic<ULONG> refs_{0};
  std::atomic<LONG>* module_lock_ = nullptr;
  OwnTable own_;

  mutable std::mutex effect_lock_;  // Progress and Duration
  FLOAT progress_ = 0.0f;
  FLOAT duration_ = 2.0f;

  LONG capabilities_ = 0;
  FLOAT step_resolution_ = 0.0f;
  DWORD misc_flags_ = 0;
  ULONG min_inputs_ = 1;
  ULONG max_inputs_ = 1;

  bool set_up_ = false;
  ULONG input_count_ = 0;
  LONG width_ = 0;
  LONG height_ = 0;
};

// Creates T (a DXBaseNTo1 descendant), stand-alone or as part of an aggregate
// (only when IUnknown is asked for), runs FinalConstruct and answers iid.
template <class T>
HRESULT CreateDXObject(IUnknown* outer, REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (outer && iid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  T* created = new (std::nothrow) T();
  if (!created) return E_OUTOFMEMORY;
  IUnknown* inner = created->InnerUnknown();
  inner->AddRef();  // keeps the object alive through FinalConstruct
  HRESULT hr = created->FinalConstruct();
  if (SUCCEEDED(hr)) {
    if (outer) {
      created->SetOuterUnknown(outer);
      *object = inner;
      return S_OK;  // the outer object owns the one reference
    }
    hr = inner->QueryInterface(iid, object);
  }
  inner->Release();
  return hr;
}

}  // namespace vs

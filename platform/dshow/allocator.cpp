/*
 * Keeps a pool of reusable media samples and hands them out to callers that fill and pass on
 * buffers. Properties are set first, Commit then builds the pool through Alloc, and GetBuffer
 * lends samples until Decommit. A sample whose count falls to zero is not deleted but goes back to
 * free_ through its allocator, which wakes waiting callers. The pool owns its samples through
 * all_, so the difference in size between all_ and free_ is the number on loan. mutex_ guards both
 * lists, the properties and the committed state.
 */
#include <cstddef>
#include <cstdint>
#include <new>

#include "dshow/allocator.h"


// ---- CMediaSample --------------------------------------------------------

CMediaSample::CMediaSample(CBaseAllocator* allocator, BYTE* buffer, LONG size)
    : allocator_(allocator), buffer_(buffer), size_(size) {}

CMediaSample::~CMediaSample() { ResetProperties(); }

HRESULT CMediaSample::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IUnknown || iid == IID_IMediaSample) return GetInterface(static_cast<IMediaSample*>(this), object);
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG CMediaSample::AddRef() { return static_cast<ULONG>(++ref_); }

ULONG CMediaSample::Release() {
  // The count is kept in a local because the sample may already be lent again, or be gone with its
  // allocator, once ReleaseBuffer returns.
  LONG left = --ref_;
  if (left == 0) allocator_->ReleaseBuffer(this);
  return static_cast<ULONG>(left < 0 ? 0 : left);
}

HRESULT CMediaSample::GetPointer(BYTE** buffer) {
  if (!buffer) return E_POINTER;
  *buffer = buffer_;
  return S_OK;
}

LONG CMediaSample::GetSize() { return size_; }

// A sample with a start but no stop still succeeds and reports a span of one unit: start 400000
// gives end 400001.
HRESULT CMediaSample::GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  if (!start || !end) return E_POINTER;
  if (!has_start_) return VFW_E_SAMPLE_TIME_NOT_SET;
  *start = start_;
  *end = has_stop_ ? stop_ : start_ + 1;
  return S_OK;
}

// A null start clears both times, even if an end is given, since a stop counts only together with
// a start.
HRESULT CMediaSample::SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) {
  has_start_ = start != nullptr;
  has_stop_ = start && end;
  if (start) start_ = *start;
  if (start && end) stop_ = *end;
  return S_OK;
}

HRESULT CMediaSample::IsSyncPoint() { return sync_ ? S_OK : S_FALSE; }
HRESULT CMediaSample::SetSyncPoint(BOOL sync) {
  sync_ = sync != 0;
  return S_OK;
}
HRESULT CMediaSample::IsPreroll() { return preroll_ ? S_OK : S_FALSE; }
HRESULT CMediaSample::SetPreroll(BOOL preroll) {
  preroll_ = preroll != 0;
  return S_OK;
}
LONG CMediaSample::GetActualDataLength() { return actual_; }

HRESULT CMediaSample::SetActualDataLength(LONG length) {
  if (length < 0 || length > size_) return VFW_E_BUFFER_OVERFLOW;
  actual_ = length;
  return S_OK;
}

// The caller receives its own media type to delete, not the sample's. With none set, the result is
// S_FALSE and a null pointer, which SUCCEEDED alone does not reveal.
HRESULT CMediaSample::GetMediaType(AM_MEDIA_TYPE** mt) {
  if (!mt) return E_POINTER;
  if (!media_type_) {
    *mt = nullptr;
    return S_FALSE;
  }
  *mt = CreateMediaType(media_type_);
  return *mt ? S_OK : E_OUTOFMEMORY;
}

HRESULT CMediaSample::SetMediaType(AM_MEDIA_TYPE* mt) {
  DeleteMediaType(media_type_);
  media_type_ = nullptr;
  if (mt) {
    media_type_ = CreateMediaType(mt);
    if (!media_type_) return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CMediaSample::IsDiscontinuity() { return discontinuity_ ? S_OK : S_FALSE; }
HRESULT CMediaSample::SetDiscontinuity(BOOL discontinuity) {
  discontinuity_ = discontinuity != 0;
  return S_OK;
}

HRESULT CMediaSample::GetMediaTime(LONGLONG* start, LONGLONG* end) {
  if (!start || !end) return E_POINTER;
  if (!has_media_time_) return VFW_E_MEDIA_TIME_NOT_SET;
  *start = media_start_;
  *end = media_stop_;
  return S_OK;
}

HRESULT CMediaSample::SetMediaTime(LONGLONG* start, LONGLONG* end) {
  has_media_time_ = start && end;
  if (has_media_time_) {
    media_start_ = *start;
    media_stop_ = *end;
  }
  return S_OK;
}

// Old time values stay in their fields; clearing the flags is enough to hide them from the
// getters. GetBuffer runs this so that nothing from the last use reaches the next borrower.
void CMediaSample::ResetProperties() {
  actual_ = 0;
  has_start_ = has_stop_ = has_media_time_ = false;
  sync_ = preroll_ = discontinuity_ = false;
  DeleteMediaType(media_type_);
  media_type_ = nullptr;
}

// ---- CBaseAllocator ------------------------------------------------------

CBaseAllocator::CBaseAllocator(const char* name, IUnknown* outer, HRESULT* result) : CUnknown(name, outer) {
  if (result) *result = S_OK;
}

CBaseAllocator::~CBaseAllocator() {
  for (CMediaSample* s : all_) delete s;
}

HRESULT CBaseAllocator::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IMemAllocator) return GetInterface(static_cast<IMemAllocator*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

HRESULT CBaseAllocator::SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) {
  if (!request || !actual) return E_POINTER;
  std::lock_guard lock(mutex_);
  if (committed_) return VFW_E_ALREADY_COMMITTED;
  // Samples can still be on loan after Decommit, and the layout must not change under them.
  if (all_.size() != free_.size()) return VFW_E_BUFFERS_OUTSTANDING;
  if (request->cBuffers <= 0 || request->cbBuffer <= 0 || request->cbAlign < 0 || request->cbPrefix < 0)
    return E_INVALIDARG;
  // A power of two shares no bit with the number below it: 16 & 15 is 0 and passes, 24 & 23 is 16
  // and is refused.
  if (request->cbAlign > 1 && (request->cbAlign & (request->cbAlign - 1))) return VFW_E_BADALIGN;
  props_ = *request;
  // Alloc divides by the alignment, so zero must not get through.
  if (props_.cbAlign == 0) props_.cbAlign = 1;
  changed_ = true;
  *actual = props_;
  return S_OK;
}

HRESULT CBaseAllocator::GetProperties(ALLOCATOR_PROPERTIES* props) {
  if (!props) return E_POINTER;
  std::lock_guard lock(mutex_);
  *props = props_;
  return S_OK;
}

HRESULT CBaseAllocator::Commit() {
  std::lock_guard lock(mutex_);
  if (committed_) return S_OK;
  if (props_.cbBuffer <= 0 || props_.cBuffers <= 0) return VFW_E_SIZENOTSET;
  decommit_pending_ = false;
  // With unchanged properties the existing pool is used again, even while some samples are out. A
  // rebuild deletes the samples, so it needs all of them home. If Alloc fails, changed_ stays set
  // and the next Commit tries again.
  if (changed_ || all_.empty()) {
    if (all_.size() != free_.size()) return VFW_E_BUFFERS_OUTSTANDING;
    HRESULT hr = Alloc();
    if (FAILED(hr)) return hr;
    changed_ = false;
  }
  committed_ = true;
  return S_OK;
}

HRESULT CBaseAllocator::Decommit() {
  std::lock_guard lock(mutex_);
  if (!committed_) return S_OK;
  committed_ = false;
  // Buffers still out come home later; the pool is kept for the next Commit.
  free_changed_.notify_all();
  return S_OK;
}

HRESULT CBaseAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*, DWORD flags) {
  if (!sample) return E_POINTER;
  *sample = nullptr;
  CMediaSample* s = nullptr;
  {
    std::unique_lock lock(mutex_);
    // Each wake-up tests everything afresh: Decommit also wakes the waiters, which must then fail,
    // and another thread may have taken the returned sample first.
    for (;;) {
      if (!committed_) return VFW_E_NOT_COMMITTED;
      if (!free_.empty()) break;
      if (flags & AM_GBF_NOWAIT) return VFW_E_TIMEOUT;
      free_changed_.wait(lock);
    }
    s = free_.back();
    free_.pop_back();
  }
  // No lock is needed here, as the sample has left free_ and no other caller can be given it.
  s->ResetProperties();
  s->ref_ = 1;
  // Outstanding samples keep the allocator alive.
  NonDelegatingAddRef();
  *sample = s;
  return S_OK;
}

HRESULT CBaseAllocator::ReleaseBuffer(IMediaSample* sample) {
  auto* s = static_cast<CMediaSample*>(sample);
  {
    std::lock_guard lock(mutex_);
    free_.push_back(s);
  }
  free_changed_.notify_all();
  // This drops the reference taken in GetBuffer and may destroy the allocator, so it comes last,
  // after the lock is released and the waiters are notified.
  NonDelegatingRelease();
  return S_OK;
}

bool CBaseAllocator::IsCommitted() {
  std::lock_guard lock(mutex_);
  return committed_;
}

LONG CBaseAllocator::OutstandingCount() {
  std::lock_guard lock(mutex_);
  return static_cast<LONG>(all_.size() - free_.size());
}

// ---- CMemAllocator -------------------------------------------------------

CMemAllocator::CMemAllocator(const char* name, IUnknown* outer, HRESULT* result)
    : CBaseAllocator(name, outer, result) {}

CMemAllocator::~CMemAllocator() = default;

HRESULT CMemAllocator::Create(IMemAllocator** allocator) {
  if (!allocator) return E_POINTER;
  HRESULT hr = S_OK;
  auto* a = new (std::nothrow) CMemAllocator("memory allocator", nullptr, &hr);
  if (!a) return E_OUTOFMEMORY;
  return a->NonDelegatingQueryInterface(IID_IMemAllocator, reinterpret_cast<void**>(allocator));
}

HRESULT CMemAllocator::Alloc() {
  // Called with the lock held and every sample home.
  Free();
  std::size_t align = static_cast<std::size_t>(props_.cbAlign);
  // Prefix and buffer together are rounded up to the alignment: 1000 bytes with prefix 10 and
  // alignment 16 take 1024.
  std::size_t stride = (static_cast<std::size_t>(props_.cbBuffer) + props_.cbPrefix + align - 1) / align * align;
  // The extra `align` bytes leave room for moving the base up to an aligned address.
  memory_.reset(static_cast<BYTE*>(std::calloc(stride * props_.cBuffers + align, 1)));
  if (!memory_) return E_OUTOFMEMORY;
  auto base = reinterpret_cast<std::uintptr_t>(memory_.get());
  base = (base + align - 1) / align * align;
  for (LONG i = 0; i < props_.cBuffers; ++i) {
    // The prefix starts on the aligned address, and the sample's pointer lies just behind it.
    BYTE* p = reinterpret_cast<BYTE*>(base + stride * i) + props_.cbPrefix;
    auto* s = new CMediaSample(this, p, props_.cbBuffer);
    all_.push_back(s);
    free_.push_back(s);
  }
  return S_OK;
}

// Deletes samples whether or not they are on loan, so the caller must make sure that none is out.
void CMemAllocator::Free() {
  for (CMediaSample* s : all_) delete s;
  all_.clear();
  free_.clear();
  memory_.reset();
}

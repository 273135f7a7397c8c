// Samples and the memory allocator: a fixed pool of equally sized buffers.
// GetBuffer blocks while every sample is out, which is how a slow consumer
// holds back its producer; Decommit fails all waiting and later GetBuffer
// calls so that stopping never hangs. Samples return to the pool on their
// last Release.
//
//   ALLOCATOR_PROPERTIES want{4, frame_bytes, 1, 0}, got{};
//   allocator->SetProperties(&want, &got);
//   allocator->Commit();
//   IMediaSample* s; allocator->GetBuffer(&s, nullptr, nullptr, 0);  // blocks for a free buffer
//   ... s->Release();                                                 // back to the pool
#pragma once
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "dshow/interfaces.h"
#include "dshow/unknown_base.h"

class CBaseAllocator;

class CMediaSample : public IMediaSample {
 public:
  CMediaSample(CBaseAllocator* allocator, BYTE* buffer, LONG size);
  virtual ~CMediaSample();

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;  // the last release hands the sample back to its allocator

  HRESULT GetPointer(BYTE** buffer) override;
  LONG GetSize() override;
  HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) override;
  HRESULT IsSyncPoint() override;
  HRESULT SetSyncPoint(BOOL sync) override;
  HRESULT IsPreroll() override;
  HRESULT SetPreroll(BOOL preroll) override;
  LONG GetActualDataLength() override;
  HRESULT SetActualDataLength(LONG length) override;
  HRESULT GetMediaType(AM_MEDIA_TYPE** mt) override;
  HRESULT SetMediaType(AM_MEDIA_TYPE* mt) override;
  HRESULT IsDiscontinuity() override;
  HRESULT SetDiscontinuity(BOOL discontinuity) override;
  HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) override;
  HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) override;

  // Clears times, flags and the media type (the allocator does it on reuse).
  void ResetProperties();

 protected:
  friend class CBaseAllocator;
  friend class CMemAllocator;
  CBaseAllocator* allocator_;
  std::atomic<LONG> ref_{0};
  BYTE* buffer_;
  LONG size_;
  LONG actual_ = 0;
  bool has_start_ = false, has_stop_ = false, has_media_time_ = false;
  REFERENCE_TIME start_ = 0, stop_ = 0;
  LONGLONG media_start_ = 0, media_stop_ = 0;
  bool sync_ = false, preroll_ = false, discontinuity_ = false;
  AM_MEDIA_TYPE* media_type_ = nullptr;
};

class CBaseAllocator : public CUnknown, public IMemAllocator {
 public:
  CBaseAllocator(const char* name, IUnknown* outer, HRESULT* result);
  ~CBaseAllocator() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
  HRESULT GetProperties(ALLOCATOR_PROPERTIES* props) override;
  HRESULT Commit() override;
  HRESULT Decommit() override;
  HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) override;
  HRESULT ReleaseBuffer(IMediaSample* sample) override;

  bool IsCommitted();
  // Samples currently handed out.
  LONG OutstandingCount();

 protected:
  // Allocates the pool for the current properties (called by Commit).
  virtual HRESULT Alloc() = 0;
  // Frees the pool (called once every sample is home after Decommit).
  virtual void Free() = 0;

  std::mutex mutex_;
  std::condition_variable free_changed_;
  std::vector<CMediaSample*> free_;  // samples in the pool
  std::vector<CMediaSample*> all_;   // every sample the allocator owns
  ALLOCATOR_PROPERTIES props_{};
  bool committed_ = false;
  bool changed_ = false;
  bool decommit_pending_ = false;
};

// The plain memory allocator: one block, split into cBuffers aligned buffers,
// which start zeroed. The block is taken zeroed from the C library, which
// hands fresh pages of a large block over as they are (the system zeroes
// them) instead of writing every byte: a pool sized for the largest frame
// costs memory only where samples are written.
class CMemAllocator : public CBaseAllocator {
 public:
  CMemAllocator(const char* name, IUnknown* outer, HRESULT* result);
  ~CMemAllocator() override;
  // A new allocator as an IMemAllocator with one reference.
  static HRESULT Create(IMemAllocator** allocator);

 protected:
  HRESULT Alloc() override;
  void Free() override;

 private:
  struct FreeBlock {
    void operator()(BYTE* block) const { std::free(block); }
  };
  std::unique_ptr<BYTE, FreeBlock> memory_;
};

// "Default DirectSound Device": plays PCM (8- or 16-bit, 1 to 8 channels) on
// the default SDL2 audio device and is the graph's reference clock, which
// then follows the device's consumption. When no device opens (no audio
// system, SDL_AUDIODRIVER=dummy without a usable driver) it becomes a null
// output paced by the same clock, now the wall clock, so a graph never fails
// for lack of sound hardware. IBasicAudio sets volume and balance.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "dshow/control.h"
#include "dshow/renderer_base.h"
#include "dshow/sdl_audio_output.h"

namespace vs::dshow {

class CAudioRenderer : public CRendererBase, public IBasicAudio, public IReferenceClock {
 public:
  CAudioRenderer(IUnknown* outer, HRESULT* result);
  ~CAudioRenderer() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object);

  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT DoRenderSample(IMediaSample* sample) override;
  bool SchedulesByClock() override;
  void OnEndOfStreamReached() override;
  void OnStartStreaming() override;
  void OnStopStreaming() override;
  void OnFlush() override;
  void OnEndFlush() override;
  HRESULT Pause() override;
  HRESULT Run(REFERENCE_TIME start) override;
  // True while a real device plays (false: the null output).
  bool HasDevice();

  // IBasicAudio
  HRESULT put_Volume(LONG volume) override;
  HRESULT get_Volume(LONG* volume) override;
  HRESULT put_Balance(LONG balance) override;
  HRESULT get_Balance(LONG* balance) override;

  // IReferenceClock
  HRESULT GetTime(REFERENCE_TIME* time) override;
  HRESULT AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR*) override { return E_NOTIMPL; }
  HRESULT AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR*) override { return E_NOTIMPL; }
  HRESULT Unadvise(DWORD_PTR) override { return E_NOTIMPL; }

 private:
  SdlAudioOutput output_;
  std::mutex clock_mutex_;
  REFERENCE_TIME last_time_ = 0;     // the clock never goes back
  REFERENCE_TIME last_system_ = 0;
  bool anchored_ = false;            // following the device
  REFERENCE_TIME anchor_time_ = 0;   // clock time when the device started playing
  std::int64_t anchor_frames_ = 0;   // device frames played then
  std::atomic<LONG> volume_{0}, balance_{0};
  std::atomic<bool> device_{false};
};

}  // namespace vs::dshow

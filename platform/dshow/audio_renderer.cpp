/*
 * Plays PCM samples through output_ and serves as a clock that follows the device while it plays.
 * With a device, the blocking Write sets the pace; without one, DoRenderSample drops the data and
 * samples are scheduled by the clock. Run anchors the clock to the device's played frame count,
 * and Pause and OnStopStreaming release it, after which GetTime goes by system time alone. The
 * clock fields are guarded by clock_mutex_, while device_, volume_ and balance_ are atomic.
 */
#include "dshow/audio_renderer.h"

#include <algorithm>

#include "dshow/guids.h"
#include "dshow/reference_clock.h"

namespace vs::dshow {

CAudioRenderer::CAudioRenderer(IUnknown* outer, HRESULT* result)
    : CRendererBase("audio renderer", outer, CLSID_DSoundRender, result, u"Audio Input pin (rendered)") {
  // The clock starts at system time; GetTime then adds the system time that has passed since its
  // last call.
  last_system_ = SystemTimeNow();
  last_time_ = last_system_;
}

CAudioRenderer::~CAudioRenderer() { output_.Close(); }

HRESULT CAudioRenderer::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (outer) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  return HandOutNew(new (std::nothrow) CAudioRenderer(nullptr, &hr), hr, iid, object);
}

HRESULT CAudioRenderer::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IBasicAudio) return GetInterface(static_cast<IBasicAudio*>(this), object);
  if (iid == IID_IReferenceClock) return GetInterface(static_cast<IReferenceClock*>(this), object);
  return CRendererBase::NonDelegatingQueryInterface(iid, object);
}

// Narrower than the audio converter's check: 32-bit and float PCM are refused here.
HRESULT CAudioRenderer::CheckMediaType(const CMediaType* mt) {
  if (!(mt->majortype == MEDIATYPE_Audio) || !(mt->subtype == MEDIASUBTYPE_PCM)) return VFW_E_TYPE_NOT_ACCEPTED;
  const WAVEFORMATEX* w = mt->WaveFormat();
  if (!w || w->wFormatTag != WAVE_FORMAT_PCM) return VFW_E_TYPE_NOT_ACCEPTED;
  if ((w->wBitsPerSample != 8 && w->wBitsPerSample != 16) || w->nChannels < 1 || w->nChannels > 8 ||
      w->nSamplesPerSec < 1000 || w->nSamplesPerSec > 384000)
    return VFW_E_TYPE_NOT_ACCEPTED;
  return S_OK;
}

bool CAudioRenderer::HasDevice() { return device_; }

bool CAudioRenderer::SchedulesByClock() { return !device_; }

// A device that fails to open is no error: device_ is then false and the clock paces the samples.
// Volume and balance are applied here because they may have been set before the device was opened.
void CAudioRenderer::OnStartStreaming() {
  const WAVEFORMATEX* w = pin_.CurrentMediaType().WaveFormat();
  bool opened = w && output_.Open(static_cast<int>(w->nSamplesPerSec), w->nChannels, w->wBitsPerSample);
  if (opened) {
    output_.SetVolume(volume_);
    output_.SetBalance(balance_);
  }
  device_ = opened;
}

void CAudioRenderer::OnStopStreaming() {
  {
    // The clock lets go of the device before it closes, so GetTime no longer reads a position from
    // it.
    std::lock_guard lock(clock_mutex_);
    anchored_ = false;
  }
  output_.Close();
  device_ = false;
}

void CAudioRenderer::OnFlush() {
  // Writers blocked on a full ring give up; the ring is emptied.
  output_.Abort();
}

void CAudioRenderer::OnEndFlush() { output_.Resume(); }

HRESULT CAudioRenderer::Pause() {
  bool was_running = m_State == State_Running;
  if (was_running && device_) {
    {
      // The played frame count stands still in a pause, and a clock still anchored to it could run
      // on by no more than one device buffer.
      std::lock_guard lock(clock_mutex_);
      anchored_ = false;
    }
    output_.Pause();
  }
  return CRendererBase::Pause();
}

HRESULT CAudioRenderer::Run(REFERENCE_TIME start) {
  if (device_) {
    output_.Resume();
    REFERENCE_TIME now = 0;
    // Called before clock_mutex_ is taken, since GetTime locks it too and the mutex is not
    // recursive. Anchoring at this time lets the clock go on without a jump.
    GetTime(&now);
    {
      std::lock_guard lock(clock_mutex_);
      anchored_ = true;
      anchor_time_ = now;
      anchor_frames_ = output_.PlayedFrames();
    }
    output_.Play();
  }
  return CRendererBase::Run(start);
}

HRESULT CAudioRenderer::DoRenderSample(IMediaSample* sample) {
  if (!device_) return S_OK;  // the null output: timing is all
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
  LONG length = sample->GetActualDataLength();
  if (length > 0 && !output_.Write(data, static_cast<size_t>(length))) return S_FALSE;
  return S_OK;
}

void CAudioRenderer::OnEndOfStreamReached() {
  if (!device_) return;
  // What is queued plays out before completion is reported (bounded).
  output_.Drain(10000);
}

HRESULT CAudioRenderer::put_Volume(LONG volume) {
  if (volume < -10000 || volume > 0) return E_INVALIDARG;
  volume_ = volume;
  output_.SetVolume(volume);
  return S_OK;
}

HRESULT CAudioRenderer::get_Volume(LONG* volume) {
  if (!volume) return E_POINTER;
  *volume = volume_;
  return S_OK;
}

HRESULT CAudioRenderer::put_Balance(LONG balance) {
  if (balance < -10000 || balance > 10000) return E_INVALIDARG;
  balance_ = balance;
  output_.SetBalance(balance);
  return S_OK;
}

HRESULT CAudioRenderer::get_Balance(LONG* balance) {
  if (!balance) return E_POINTER;
  *balance = balance_;
  return S_OK;
}

HRESULT CAudioRenderer::GetTime(REFERENCE_TIME* time) {
  if (!time) return E_POINTER;
  std::lock_guard lock(clock_mutex_);
  REFERENCE_TIME system = SystemTimeNow();
  REFERENCE_TIME t = last_time_ + (system - last_system_);
  if (anchored_ && output_.Rate() > 0) {
    // Follow the wall clock between device callbacks, but never stray from
    // what the device really played by more than one device buffer.
    REFERENCE_TIME device = anchor_time_ + (output_.PlayedFrames() - anchor_frames_) * 10000000 / output_.Rate();
    REFERENCE_TIME slack = static_cast<REFERENCE_TIME>(output_.DeviceBufferFrames()) * 10000000 / output_.Rate();
    // Anchored at 50000000 with 48000 frames played since at 48000 Hz, device is 60000000. A
    // buffer of 2400 frames gives a slack of 500000, so an estimate of 61000000 is cut to
    // 60500000.
    t = std::clamp(t, device - slack, device + slack);
  }
  // The clamp can land below a time already reported; the clock then holds still until the device
  // catches up.
  if (t < last_time_) t = last_time_;
  last_time_ = t;
  last_system_ = system;
  *time = t;
  return S_OK;
}

}  // namespace vs::dshow

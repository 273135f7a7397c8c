/*
 * Carries samples from two input pins through one encoder per connected pin into a single output
 * file. Pausing from stopped builds the encoders from the pins' current media types and opens the
 * output; received samples then feed them, end of stream flushes them, and stopping finishes or
 * abandons the file. The write lock guards the encoders and the failure flag, and is taken after
 * the filter lock where both are held. The sink helper keeps the file name and the progress of
 * each input.
 */
#include "wmf/writer_filter.h"

#include "base/log.h"
#include "base/paths.h"
#include "base/utf.h"
#include "dshow/control.h"

namespace vs::mux {

CWriterInputPin::CWriterInputPin(CWriterFilter* writer, CCritSec* lock, HRESULT* hr, int index, LPCWSTR name)
    : CBaseInputPin("writer input", writer, lock, hr, name), writer_(writer), index_(index) {}

HRESULT CWriterInputPin::CheckMediaType(const CMediaType* mt) {
  if (!mt) return E_POINTER;
  return writer_->AcceptsInput(*mt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CWriterInputPin::CompleteConnect(IPin* receive_pin) {
  HRESULT hr = CBaseInputPin::CompleteConnect(receive_pin);
  if (SUCCEEDED(hr)) writer_->InputConnected(index_, true, receive_pin);
  return hr;
}

HRESULT CWriterInputPin::BreakConnect() {
  writer_->InputConnected(index_, false, nullptr);
  return CBaseInputPin::BreakConnect();
}

HRESULT CWriterInputPin::Receive(IMediaSample* sample) {
  HRESULT hr = CBaseInputPin::Receive(sample);
  // Any result but S_OK, S_FALSE included, goes back to the caller before the sample reaches an
  // encoder.
  if (hr != S_OK) return hr;
  return writer_->WriteSample(index_, sample);
}

HRESULT CWriterInputPin::EndOfStream() {
  HRESULT hr = CheckStreaming();
  if (hr != S_OK) return hr;
  return writer_->StreamEnded(index_);
}

CWriterFilter::CWriterFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr, LPCWSTR first_pin,
                             LPCWSTR second_pin)
    : CBaseFilter(name, outer, &filter_lock_, clsid, hr), sink_(GetOwner(), 2) {
  pins_[0] = std::make_unique<CWriterInputPin>(this, &filter_lock_, hr, 0, first_pin);
  pins_[1] = std::make_unique<CWriterInputPin>(this, &filter_lock_, hr, 1, second_pin);
}

CWriterFilter::~CWriterFilter() { output_.Abandon(); }

HRESULT CWriterFilter::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IID_IFileSinkFilter || iid == IID_IMediaSeeking) return sink_.NonDelegatingQueryInterface(iid, object);
  return CBaseFilter::NonDelegatingQueryInterface(iid, object);
}

CBasePin* CWriterFilter::GetPin(int n) { return n >= 0 && n < 2 ? pins_[n].get() : nullptr; }

void CWriterFilter::InputConnected(int index, bool connected, IPin* peer) {
  sink_.SetInputConnected(index, connected, connected ? CFileSinkHelper::UpstreamDuration(peer) : 0);
}

HRESULT CWriterFilter::StartFile() {
  std::u16string name = sink_.FileName();
  if (name.empty()) return VFW_E_NO_SINK;
  HRESULT hr = output_.Prepare(ContainerFormat(), ResolvePathIgnoreCase(ToNativePath(Utf16ToUtf8(name))));
  if (FAILED(hr)) return hr;
  // Clearing both first leaves an unconnected pin with a null encoder, which WriteSample answers
  // with VFW_E_WRONG_STATE.
  encoders_[0] = encoders_[1] = nullptr;
  for (int i = 0; i < 2; ++i) {
    if (!pins_[i]->IsConnected()) continue;
    encoders_[i] = AddStream(&output_, pins_[i]->CurrentMediaType(), &hr);
    // A null encoder fails the start even when hr still holds a success code; E_FAIL is returned
    // then.
    if (!encoders_[i]) return FAILED(hr) ? hr : E_FAIL;
  }
  return output_.Open();
}

HRESULT CWriterFilter::Pause() {
  CAutoLock lock(&filter_lock_);
  if (m_State == State_Stopped) {
    CAutoLock write(&write_lock_);
    failed_ = false;
    sink_.StartRun();
    HRESULT hr = StartFile();
    if (FAILED(hr)) {
      // An output that cannot be made is an error of the graph, never a success.
      output_.Abandon();
      encoders_[0] = encoders_[1] = nullptr;
      return hr;
    }
  }
  return CBaseFilter::Pause();
}

HRESULT CWriterFilter::Stop() {
  CAutoLock lock(&filter_lock_);
  // The base class stops first, without the write lock. A sample still inside WriteSample holds
  // that lock, so the file is finished only after it returns.
  HRESULT hr = CBaseFilter::Stop();
  CAutoLock write(&write_lock_);
  if (output_.IsOpen()) {
    if (failed_) {
      output_.Abandon();
    } else {
      HRESULT finished = output_.Finish();
      if (FAILED(finished)) {
        vs::LogError("wmv writer", "finishing the file failed (0x%08X)", static_cast<unsigned>(finished));
        NotifyEvent(EC_ERRORABORT, finished, 0);
      }
    }
  }
  encoders_[0] = encoders_[1] = nullptr;
  return hr;
}

// Runs with the write lock held. Only the first failure of a run is logged and sent as
// EC_ERRORABORT; later samples get S_FALSE, and Stop abandons the file instead of finishing it.
void CWriterFilter::Fail(HRESULT hr) {
  if (failed_) return;
  failed_ = true;
  vs::LogError("wmv writer", "writing the file failed (0x%08X)", static_cast<unsigned>(hr));
  NotifyEvent(EC_ERRORABORT, hr, 0);
}

HRESULT CWriterFilter::WriteSample(int index, IMediaSample* sample) {
  CAutoLock write(&write_lock_);
  if (failed_) return S_FALSE;
  StreamEncoder* encoder = encoders_[index];
  if (!encoder) return VFW_E_WRONG_STATE;
  BYTE* data = nullptr;
  if (FAILED(sample->GetPointer(&data)) || !data) return E_POINTER;
  REFERENCE_TIME start = 0, stop = 0;
  // A sample whose times cannot be read is still encoded, but it does not move the progress kept
  // by the sink.
  HRESULT timed = sample->GetTime(&start, &stop);
  HRESULT hr = encoder->Encode(data, static_cast<std::size_t>(sample->GetActualDataLength()), start, stop);
  if (FAILED(hr)) {
    Fail(hr);
    return hr;
  }
  if (SUCCEEDED(timed)) sink_.SampleWritten(index, stop);
  return S_OK;
}

HRESULT CWriterFilter::StreamEnded(int index) {
  {
    CAutoLock write(&write_lock_);
    if (encoders_[index] && !failed_) {
      HRESULT hr = encoders_[index]->Flush();
      if (FAILED(hr)) Fail(hr);
    }
  }
  // The write lock is already released here, so neither the sink nor the event runs under it. The
  // end is counted even when the flush failed.
  sink_.EndOfStream(index);
  if (sink_.AllAtEndOfStream()) NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
  return S_OK;
}

}  // namespace vs::mux

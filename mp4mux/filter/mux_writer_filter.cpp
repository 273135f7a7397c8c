/*
 * Takes timed samples from two input pins, has an interleaver put them in time order and writes
 * them through a mux session into one MP4 file. Pause from the stopped state resets the run;
 * Deliver pushes samples into the interleaver, which calls back WriteSample, and the first such
 * call opens the file. InputEnded flushes the queues once the last connected pin has ended; Stop
 * flushes again and finishes the file. write_lock_ guards the session, its state and the run's
 * first error, and must not be held while the interleaver is called, because WriteSample takes it.
 */
#include "mux_writer_filter.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "base/log.h"
#include "base/utf.h"
#include "com/creation.h"
#include "com/object.h"
#include "dshow/errors.h"

namespace {

// These values also index stream_pin_, and the casts of MuxMediaKind in Deliver and InputEnded
// rely on the same numbering.
constexpr int kVideo = boxwright::MuxInterleaver::kVideo;
constexpr int kAudio = boxwright::MuxInterleaver::kAudio;

// Why the output could not be created, as the platform's error codes.
HRESULT OpenError(int error) {
  // Causes that call for the same answer share a code: ENOENT and ENOTDIR both give Win32 error 3,
  // which becomes 0x80070003.
  switch (error) {
    case ENOENT: case ENOTDIR: return HResultFromWin32(3);  // ERROR_PATH_NOT_FOUND
    case EACCES: case EPERM: case EROFS: return E_ACCESSDENIED;
    case ENAMETOOLONG: return HResultFromWin32(CMpeg4MuxWriter::ERROR_FILENAME_EXCED_RANGE);
    case ENOSPC: return HResultFromWin32(112);  // ERROR_DISK_FULL
    default: return E_FAIL;
  }
}

}  // namespace

CUnknown* CMpeg4MuxWriter::CreateInstance(IUnknown* outer, HRESULT* hr) {
  // A failure inside the constructor comes back through hr together with a non-null object, so a
  // caller has to check both.
  auto* filter = new (std::nothrow) CMpeg4MuxWriter(outer, hr);
  if (!filter && hr) *hr = E_OUTOFMEMORY;
  return filter;
}

HRESULT CMpeg4MuxWriter::Create(IUnknown* outer, REFIID iid, void** object) {
  return CreateFromInstance<&CreateInstance>(outer, iid, object);
}

CMpeg4MuxWriter::CMpeg4MuxWriter(IUnknown* outer, HRESULT* hr)
    : CBaseFilter(kMpeg4MuxWriterName, outer, &filter_lock_, CLSID_Mpeg4MuxWriter, hr),
      sink_(GetOwner(), 2, kMaxFileName),
      interleaver_([this](int stream, std::int64_t start, std::int64_t end, std::uint8_t* data, std::size_t length) {
        return WriteSample(stream, start, end, data, length);
      }) {
  vs::ModuleLock();  // the module stays loaded while a filter lives
  CAutoLock lock(&filter_lock_);
  static const char16_t* const kNames[2] = {u"Input0", u"Input1"};
  for (int i = 0; i < 2; ++i) {
    HRESULT pin_hr = S_OK;
    // A pin that cannot be built leaves its slot null, which is why the loops over pins_ in this
    // class test the pointer first.
    pins_[i].reset(new (std::nothrow) CMpeg4MuxInputPin(this, &filter_lock_, &pin_hr, kNames[i], i));
    if (!pins_[i]) {
      if (hr) *hr = E_OUTOFMEMORY;
    } else if (FAILED(pin_hr)) {
      pins_[i].reset();
      if (hr) *hr = pin_hr;
    }
  }
}

CMpeg4MuxWriter::~CMpeg4MuxWriter() {
  // The interleaver stops before anything its WriteSample callback uses goes away: the session,
  // the pass-through and the pins. Only Stop finishes a file, so a session that is still open here
  // is abandoned.
  interleaver_.Stop();
  session_.Abandon();
  delete passthru_;
  for (auto& pin : pins_) pin.reset();
  vs::ModuleUnlock();
}

HRESULT CMpeg4MuxWriter::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // The two position interfaces come from different helpers: IMediaSeeking from the sink,
  // IMediaPosition from a pass-through object that exists only after a pin has been connected.
  if (iid == IID_IMediaSeeking) return QuerySeeking(object);
  if (iid == IID_IMediaPosition) return GetPositionPassThru(iid, object);
  if (iid == IID_IFileSinkFilter) return GetInterface(static_cast<IFileSinkFilter*>(this), object);
  if (iid == IID_IMpeg4MuxWriter) return GetInterface(static_cast<IMpeg4MuxWriter*>(this), object);
  if (iid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), object);
  return CBaseFilter::NonDelegatingQueryInterface(iid, object);
}

HRESULT CMpeg4MuxWriter::QuerySeeking(void** object) { return sink_.NonDelegatingQueryInterface(IID_IMediaSeeking, object); }

CBasePin* CMpeg4MuxWriter::GetPin(int n) { return n >= 0 && n < 2 ? pins_[n].get() : nullptr; }

// ---- file sink ----

HRESULT CMpeg4MuxWriter::SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE* mt) {
  if (!file) return E_POINTER;
  // A name that is too long is an error, and the previous name stays.
  if (vs::Utf16Length(file) > kMaxFileName) return HResultFromWin32(ERROR_FILENAME_EXCED_RANGE);
  return sink_.SetFileName(file, mt);
}

HRESULT CMpeg4MuxWriter::GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* mt) { return sink_.GetCurFile(file, mt); }

HRESULT CMpeg4MuxWriter::GetPages(CAUUID* pages) {
  if (!pages) return E_POINTER;
  // The count stays 0 until the array exists, so a failed allocation leaves the caller an empty
  // list. On success the caller frees the array with CoTaskMemFree.
  pages->cElems = 0;
  pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
  if (!pages->pElems) return E_OUTOFMEMORY;
  pages->pElems[0] = CLSID_Mpeg4MuxPropertyPage;
  pages->cElems = 1;
  return S_OK;
}

// ---- pins ----

bool CMpeg4MuxWriter::OtherPinCarries(const CMpeg4MuxInputPin* pin, MuxMediaKind kind) {
  for (auto& other : pins_)
    if (other && other.get() != pin && other->IsConnected() && other->Kind() == kind) return true;
  return false;
}

void CMpeg4MuxWriter::InputConnected(int index, LONGLONG upstream_duration) {
  sink_.SetInputConnected(index, true, upstream_duration);
}

void CMpeg4MuxWriter::InputDisconnected(int index) { sink_.SetInputConnected(index, false, 0); }

CMpeg4MuxInputPin* CMpeg4MuxWriter::PinOfKind(MuxMediaKind kind) {
  for (auto& pin : pins_)
    if (pin && pin->IsConnected() && pin->Kind() == kind) return pin.get();
  return nullptr;
}

HRESULT CMpeg4MuxWriter::GetPositionPassThru(REFIID iid, void** object) {
  std::lock_guard lock(passthru_lock_);
  // The object is made at the first query that finds a connected pin and is kept until the filter
  // is destroyed. With no pin connected the answer is E_NOINTERFACE, and a later query may still
  // succeed.
  if (!passthru_) {
    CMpeg4MuxInputPin* pin = nullptr;
    for (auto& p : pins_)
      if (p && p->IsConnected()) {
        pin = p.get();
        break;
      }
    if (!pin) return E_NOINTERFACE;
    HRESULT hr = S_OK;
    auto* created = new (std::nothrow) CRendererPosPassThru("mux position", GetOwner(), &hr, pin);
    if (!created) return E_OUTOFMEMORY;
    if (FAILED(hr)) {
      delete created;
      return E_NOINTERFACE;
    }
    passthru_ = created;
  }
  // The delegating version would ask the owner, which leads back into this function while
  // passthru_lock_ is held.
  return passthru_->NonDelegatingQueryInterface(iid, object);
}

// ---- state changes ----

HRESULT CMpeg4MuxWriter::Pause() {
  CAutoLock lock(&filter_lock_);
  // Only leaving the stopped state begins a new run. Going from running to paused skips the
  // resets, so the open file, the first error and the ends of stream carry on.
  if (IsStopped()) {
    // A new run: new file, fresh ends of stream and positions.
    {
      std::lock_guard write(write_lock_);
      writer_state_ = WRITER_IDLE;
      file_started_ = false;
      error_ = S_OK;
      error_reported_ = false;
    }
    sink_.StartRun();
    {
      std::lock_guard eos(eos_lock_);
      pin_ended_[0] = pin_ended_[1] = false;
      completion_sent_ = false;
    }
    {
      std::lock_guard pass(passthru_lock_);
      if (passthru_) passthru_->ResetMediaTime();
    }
    // The interleaver is told which kinds are connected, and is started before the base Pause, so
    // samples that come in once the pins are active find the new run set up.
    interleaver_.Start(PinOfKind(MuxMediaKind::kVideo) != nullptr, PinOfKind(MuxMediaKind::kAudio) != nullptr);
  }
  return CBaseFilter::Pause();
}

HRESULT CMpeg4MuxWriter::Run(REFERENCE_TIME start) {
  CAutoLock lock(&filter_lock_);
  if (IsStopped()) {
    // A direct start from stopped goes through Pause first, because the resets for a new run are
    // made there.
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = CBaseFilter::Run(start);
  // An end of stream that arrived while the pins were being started saw the
  // filter still paused; completion is reported once the filter runs.
  if (SUCCEEDED(hr))
    for (auto& pin : pins_)
      if (pin && pin->IsConnected()) pin->CompleteIfEnded();
  return hr;
}

HRESULT CMpeg4MuxWriter::Stop() {
  CAutoLock lock(&filter_lock_);
  // This is read before the base Stop changes the state. A second Stop on a stopped filter then
  // does no more than the base call.
  bool was_active = !IsStopped();
  // No sample is taken any more (this also releases a streaming thread that
  // waits at a full queue); what is queued goes to the file in time order,
  // and the file is completed and put under its name.
  if (was_active) interleaver_.Stop();
  HRESULT hr = CBaseFilter::Stop();
  if (!was_active) return hr;
  {
    std::lock_guard write(write_lock_);
    // WriteSample leaves this state alone, so writer_state() shows WRITER_STOPPING through the
    // whole flush instead of switching between open and writing.
    writer_state_ = WRITER_STOPPING;
  }
  // Flush calls WriteSample, which locks write_lock_, so the lock is released above and taken
  // again below. A write that fails in between leaves its code in error_, which the return value
  // then carries.
  interleaver_.Flush();
  std::lock_guard write(write_lock_);
  HRESULT result = S_OK;
  // The session is not open when the run had no samples or the file could not be created. A failed
  // Finish does not replace an earlier error, which is nearer to the cause.
  if (session_.is_open() && session_.Finish() != 0 && SUCCEEDED(error_)) error_ = E_FAIL;
  // A run whose output could not be created or written is no success.
  if (FAILED(error_)) result = error_;
  {
    std::lock_guard pass(passthru_lock_);
    if (passthru_) passthru_->EOS();
  }
  writer_state_ = WRITER_IDLE;
  return FAILED(hr) ? hr : result;
}

CMpeg4MuxWriter::WriterState CMpeg4MuxWriter::writer_state() {
  std::lock_guard write(write_lock_);
  return writer_state_;
}

// ---- samples ----

HRESULT CMpeg4MuxWriter::Deliver(CMpeg4MuxInputPin* pin, REFERENCE_TIME start, REFERENCE_TIME end, const BYTE* data,
                                 std::size_t length) {
  MuxMediaKind kind = pin->Kind();
  // The kind serves as the stream number from here on, so a pin without one has its sample
  // accepted and dropped.
  if (kind == MuxMediaKind::kNone) return S_OK;
  if (interleaver_.IsEndOfStream(static_cast<int>(kind))) return VFW_E_SAMPLE_REJECTED_EOS;
  auto result = interleaver_.Push(static_cast<int>(kind), start, end, data, length);
  if (result == boxwright::MuxInterleaver::PushResult::kDiscarded) return S_FALSE;
  if (result == boxwright::MuxInterleaver::PushResult::kFailed) {
    HRESULT hr;
    {
      std::lock_guard write(write_lock_);
      // WriteSample has usually stored the cause already, for example a full disk from OpenFile;
      // E_FAIL only fills in when nothing was stored.
      if (SUCCEEDED(error_)) error_ = E_FAIL;
      hr = error_;
    }
    ReportError(hr);
    return hr;
  }
  return S_OK;
}

void CMpeg4MuxWriter::ReportError(HRESULT hr) {
  // The exchange lets one thread through per run, even if both pins fail together. Pause clears
  // the flag for the next run.
  if (error_reported_.exchange(true)) return;
  vs::LogError("mp4 writer", "writing %s failed (0x%08X)", vs::Utf16ToUtf8(sink_.FileName()).c_str(),
               static_cast<unsigned>(hr));
  NotifyEvent(EC_ERRORABORT, hr, 0);
}

bool CMpeg4MuxWriter::OpenFile() {
  CMpeg4MuxInputPin* video = PinOfKind(MuxMediaKind::kVideo);
  CMpeg4MuxInputPin* audio = PinOfKind(MuxMediaKind::kAudio);
  // Runs with write_lock_ held by WriteSample. Streams and pins are numbered separately: with
  // audio on Input0 and video on Input1, the video entry is 1 and the audio entry 0.
  stream_pin_[kVideo] = video ? video->index() : -1;
  stream_pin_[kAudio] = audio ? audio->index() : -1;
  boxwright::Mp4TrackSetup setup;
  if (video) {
    MuxPinFormat f = video->Format();
    setup.video_width = f.width;
    setup.video_height = f.height;
    setup.video_frame_duration = f.frame_duration;
  }
  if (audio) {
    MuxPinFormat f = audio->Format();
    setup.audio_object_type = f.object_type;
    setup.audio_sample_rate = f.sample_rate;
    setup.audio_channels = f.channels;
    // Compressed audio may state no sample size; AAC decodes to 16 bits.
    setup.audio_bytes_per_sample = f.bits_per_sample ? f.bits_per_sample / 8 : 2;
    // Sizes below 8 bits divide to 0 and also fall back to 2; 16 bits give 2 directly.
    if (setup.audio_bytes_per_sample == 0) setup.audio_bytes_per_sample = 2;
  }
  std::u16string name = sink_.FileName();
  if (name.empty()) {
    error_ = HResultFromWin32(3);
    return false;
  }
  if (session_.Open(vs::Utf16ToUtf8(name), setup) != 0) {
    // errno is saved at once, since the conversion and logging calls that follow may change it.
    const int cause = errno;
    vs::LogError("mp4 writer", "%s cannot be created: %s", vs::Utf16ToUtf8(name).c_str(), std::strerror(cause));
    error_ = OpenError(cause);
    return false;
  }
  return true;
}

bool CMpeg4MuxWriter::WriteSample(int stream, std::int64_t start, std::int64_t end, std::uint8_t* data,
                                  std::size_t length) {
  {
    std::lock_guard pass(passthru_lock_);
    if (passthru_) passthru_->RegisterMediaTime(start, end);
  }
  std::lock_guard write(write_lock_);
  // The first error ends writing for the run: later samples are refused here until Pause starts a
  // new one.
  if (FAILED(error_)) return false;
  if (!file_started_) {
    // The file is created at the first sample of a run (which may come from
    // the queues only when the run stops).
    file_started_ = true;
    if (!OpenFile()) return false;
    if (writer_state_ == WRITER_IDLE) writer_state_ = WRITER_OPEN;
  }
  const bool stopping = writer_state_ == WRITER_STOPPING;
  if (!stopping) writer_state_ = WRITER_WRITING;
  bool ok = session_.Write(stream, start, end, data, length);
  if (!stopping) writer_state_ = WRITER_OPEN;
  if (!ok) {
    error_ = E_FAIL;  // the output could not be written
    return false;
  }
  // The sink counts progress by pin, the interleaver by stream, so the number is translated. The
  // position moves only after a successful write.
  if (stream_pin_[stream] >= 0) sink_.SampleWritten(stream_pin_[stream], end);
  return true;
}

HRESULT CMpeg4MuxWriter::InputEnded(CMpeg4MuxInputPin* pin) {
  MuxMediaKind kind = pin->Kind();
  if (kind != MuxMediaKind::kNone) interleaver_.EndOfStream(static_cast<int>(kind));
  sink_.EndOfStream(pin->index());
  {
    std::lock_guard eos(eos_lock_);
    pin_ended_[pin->index()] = true;
    // Unconnected pins do not count, so with a single input its own end completes the run. With
    // two, the first to end returns here and the second goes on.
    for (auto& p : pins_)
      if (p && p->IsConnected() && !pin_ended_[p->index()]) return S_OK;
    if (completion_sent_) return S_OK;
    completion_sent_ = true;
  }
  // Every stream has ended: write what is still queued, so the file holds
  // all samples and the position reaches the duration before completion.
  if (!interleaver_.Flush()) {
    HRESULT hr;
    {
      std::lock_guard write(write_lock_);
      // The code is copied under the lock and reported after its release, so the event goes out
      // without write_lock_ held.
      hr = FAILED(error_) ? error_ : E_FAIL;
    }
    ReportError(hr);
  }
  {
    std::lock_guard pass(passthru_lock_);
    if (passthru_) passthru_->EOS();
  }
  return pin->SignalEndOfStream();
}

void CMpeg4MuxWriter::SetFlushing(bool flushing) {
  // Counts the pins that are flushing, so the interleaver leaves flushing only when the last one
  // is done: begin, begin, end, end gives 1, 2, 1, 0.
  int pins = flushing ? ++flushing_pins_ : --flushing_pins_;
  interleaver_.SetFlushing(pins > 0);
}

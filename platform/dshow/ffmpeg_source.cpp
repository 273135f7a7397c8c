/*
 * Opens a media file, builds up to one video and one audio pin for it, and keeps the segment they
 * play. Load probes the file to choose streams, then gives each pin a decoder that opens the file
 * for itself. The seeking methods convert between the caller's time format and media time, and
 * hold the segment and format under seek_mutex_. Pins do not share the segment: they copy it
 * through CurrentSegment when they start, so a change reaches them only at a start or restart.
 */
#include "dshow/ffmpeg_source.h"

#include <cmath>
#include <cstring>

#include "base/log.h"
#include "com/creation.h"
#include "dshow/ffmpeg_stream.h"

namespace vs::dshow {

namespace {
// Containers expose an embedded cover picture as a video stream; this flag tells it from real
// video.
bool IsCoverArt(const AVStream* stream) { return (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0; }
}  // namespace

CFfmpegSource::CFfmpegSource(IUnknown* outer, HRESULT* result)
    : CSource("file source", outer, CLSID_FfmpegSource, result) {}

CFfmpegSource::~CFfmpegSource() = default;

HRESULT CFfmpegSource::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  // Aggregation is refused, so the constructor below gets a null outer.
  if (outer) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  return HandOutNew(new (std::nothrow) CFfmpegSource(nullptr, &hr), hr, iid, object);
}

HRESULT CFfmpegSource::NonDelegatingQueryInterface(REFIID iid, void** object) {
  // The casts choose the right base subobject, since the class inherits several interfaces with
  // separate vtables.
  if (iid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), object);
  if (iid == IID_IAMFilterMiscFlags) return GetInterface(static_cast<IAMFilterMiscFlags*>(this), object);
  if (iid == IID_IFileSourceFilter) return GetInterface(static_cast<IFileSourceFilter*>(this), object);
  return CSource::NonDelegatingQueryInterface(iid, object);
}

// The media type hint is ignored; the kind of file is found by probing it.
HRESULT CFfmpegSource::Load(LPCOLESTR file, const AM_MEDIA_TYPE*) { return Load(static_cast<const char16_t*>(file)); }

HRESULT CFfmpegSource::GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* mt) {
  if (!file) return E_POINTER;
  *file = nullptr;
  if (mt) *mt = AM_MEDIA_TYPE{};
  CAutoLock lock(&m_cStateLock);
  if (path_.empty()) return E_FAIL;
  // The caller owns the copy and frees it with CoTaskMemFree. The extra character is for the
  // terminator.
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc((path_.size() + 1) * sizeof(OLECHAR)));
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(copy, path_.c_str(), (path_.size() + 1) * sizeof(OLECHAR));
  *file = copy;
  return S_OK;
}

HRESULT CFfmpegSource::Load(const char16_t* path) {
  if (!path) return E_POINTER;
  CAutoLock lock(&m_cStateLock);
  // A source loads one file in its life. A failed load makes no pins, so another attempt may
  // follow.
  if (video_ || audio_) return E_UNEXPECTED;
  std::string native = NativePath(path);
  FormatPtr probe;
  HRESULT hr = OpenMediaFile(native, &probe);
  if (FAILED(hr)) {
    vs::LogError("media", "%s cannot be loaded: %s", native.c_str(),
                 hr == VFW_E_NOT_FOUND           ? "it is missing or cannot be read"
                 : hr == VFW_E_UNKNOWN_FILE_TYPE ? "its type is not known"
                                                 : "it is damaged or of a kind that cannot be read");
    return hr;
  }
  int video_index = -1, audio_index = -1;
  {
    int v = av_find_best_stream(probe.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Music with cover art therefore gets only an audio pin. A negative index, FFmpeg's answer
    // when no stream fits, leaves that pin out.
    if (v >= 0 && !IsCoverArt(probe->streams[v])) video_index = v;
    audio_index = av_find_best_stream(probe.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    seekable_ = probe->pb && (probe->pb->seekable & AVIO_SEEKABLE_NORMAL);
  }
  // The probe only served to choose the streams; each decoder below opens the file again, so the
  // two pins can read at different positions.
  probe.reset();
  HRESULT first_failure = VFW_E_INVALID_FILE_FORMAT;
  if (video_index >= 0) {
    auto decoder = std::make_unique<StreamDecoder>();
    hr = decoder->Open(native, AVMEDIA_TYPE_VIDEO, video_index);
    if (SUCCEEDED(hr)) {
      // The longer stream sets the duration: 10.0 s of video with 10.2 s of audio gives 10.2 s.
      duration_ = std::max(duration_, decoder->Duration());
      HRESULT pin_hr = S_OK;
      video_ = new CFfmpegVideoStream(&pin_hr, this, std::move(decoder));
    } else {
      // One usable stream is enough for success. If neither opens, the video error is returned in
      // preference to the audio one, unless it is the general VFW_E_INVALID_FILE_FORMAT.
      first_failure = hr;
    }
  }
  if (audio_index >= 0) {
    auto decoder = std::make_unique<StreamDecoder>();
    hr = decoder->Open(native, AVMEDIA_TYPE_AUDIO, audio_index);
    if (SUCCEEDED(hr)) {
      duration_ = std::max(duration_, decoder->Duration());
      HRESULT pin_hr = S_OK;
      audio_ = new CFfmpegAudioStream(&pin_hr, this, std::move(decoder));
    } else if (first_failure == VFW_E_INVALID_FILE_FORMAT) {
      first_failure = hr;
    }
  }
  if (!video_ && !audio_) {
    vs::LogError("media", "%s cannot be loaded: no stream of it can be decoded (0x%08X)", native.c_str(),
                 static_cast<unsigned>(first_failure));
    return first_failure;
  }
  path_ = path;
  segment_ = Segment{0, duration_, 1.0};
  // A still shows the same picture at any position, so it can be sought even when its file cannot.
  if (IsStill()) seekable_ = true;
  return S_OK;
}

bool CFfmpegSource::IsStill() const { return video_ && video_->Decoder().IsStill(); }

CFfmpegSource::Segment CFfmpegSource::CurrentSegment() {
  std::lock_guard lock(seek_mutex_);
  return segment_;
}

REFERENCE_TIME CFfmpegSource::FrameTime() const {
  // Zero without video, which makes the callers reject the frame format and keeps FromMediaTime
  // from dividing by zero.
  return video_ ? video_->Decoder().FrameDuration() : 0;
}

HRESULT CFfmpegSource::ToMediaTime(LONGLONG value, const GUID& format, REFERENCE_TIME* out) const {
  if (format == TIME_FORMAT_MEDIA_TIME) {
    *out = value;
    return S_OK;
  }
  if (format == TIME_FORMAT_FRAME && FrameTime() > 0) {
    *out = value * FrameTime();
    return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT CFfmpegSource::FromMediaTime(REFERENCE_TIME value, const GUID& format, LONGLONG* out) const {
  if (format == TIME_FORMAT_MEDIA_TIME) {
    *out = value;
    return S_OK;
  }
  // Division drops a partial frame: with 400,000 units per frame, 10,300,000 gives frame 25, and
  // ToMediaTime turns 25 back into 10,000,000.
  if (format == TIME_FORMAT_FRAME && FrameTime() > 0) {
    *out = value / FrameTime();
    return S_OK;
  }
  return E_INVALIDARG;
}

HRESULT CFfmpegSource::GetCapabilities(DWORD* capabilities) {
  if (!capabilities) return E_POINTER;
  DWORD caps = AM_SEEKING_CanGetCurrentPos | AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
  if (seekable_) caps |= AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards | AM_SEEKING_CanSeekBackwards;
  *capabilities = caps;
  return S_OK;
}

HRESULT CFfmpegSource::IsFormatSupported(const GUID* format) {
  if (!format) return E_POINTER;
  if (*format == TIME_FORMAT_MEDIA_TIME) return S_OK;
  return *format == TIME_FORMAT_FRAME && FrameTime() > 0 ? S_OK : S_FALSE;
}

HRESULT CFfmpegSource::GetTimeFormat(GUID* format) {
  if (!format) return E_POINTER;
  std::lock_guard lock(seek_mutex_);
  *format = time_format_;
  return S_OK;
}

HRESULT CFfmpegSource::IsUsingTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  std::lock_guard lock(seek_mutex_);
  return *format == time_format_ ? S_OK : S_FALSE;
}

HRESULT CFfmpegSource::SetTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  // Compared with S_OK because S_FALSE, the answer for an unsupported format, also counts as
  // success. This check keeps time_format_ one that the conversions accept.
  if (IsFormatSupported(format) != S_OK) return E_INVALIDARG;
  std::lock_guard lock(seek_mutex_);
  time_format_ = *format;
  return S_OK;
}

HRESULT CFfmpegSource::GetDuration(LONGLONG* duration) {
  if (!duration) return E_POINTER;
  std::lock_guard lock(seek_mutex_);
  // FromMediaTime takes no lock, so it can run with seek_mutex_ held; that mutex is not recursive.
  return FromMediaTime(duration_, time_format_, duration);
}

HRESULT CFfmpegSource::GetStopPosition(LONGLONG* stop) {
  if (!stop) return E_POINTER;
  std::lock_guard lock(seek_mutex_);
  return FromMediaTime(segment_.stop, time_format_, stop);
}

HRESULT CFfmpegSource::GetCurrentPosition(LONGLONG* current) {
  if (!current) return E_POINTER;
  std::lock_guard lock(seek_mutex_);
  return FromMediaTime(segment_.start, time_format_, current);
}

HRESULT CFfmpegSource::ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                                         const GUID* source_format) {
  if (!target) return E_POINTER;
  GUID from, to;
  {
    std::lock_guard lock(seek_mutex_);
    // A null format means the current one. Both are copied under the lock, then the value goes
    // through media time.
    from = source_format ? *source_format : time_format_;
    to = target_format ? *target_format : time_format_;
  }
  REFERENCE_TIME media = 0;
  HRESULT hr = ToMediaTime(source, from, &media);
  if (FAILED(hr)) return hr;
  return FromMediaTime(media, to, target);
}

HRESULT CFfmpegSource::SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) {
  DWORD cur_mode = current_flags & AM_SEEKING_PositioningBitsMask;
  DWORD stop_mode = stop_flags & AM_SEEKING_PositioningBitsMask;
  // A pointer is required only for a position that is to change; mode zero leaves that end alone.
  if ((cur_mode && !current) || (stop_mode && !stop)) return E_POINTER;
  if (cur_mode && !seekable_) return E_FAIL;
  Segment next;
  {
    std::lock_guard lock(seek_mutex_);
    // Works on a copy, so a failed conversion of either value leaves segment_ as it was.
    next = segment_;
    REFERENCE_TIME value = 0;
    if (cur_mode) {
      HRESULT hr = ToMediaTime(*current, time_format_, &value);
      if (FAILED(hr)) return hr;
      if (cur_mode == AM_SEEKING_RelativePositioning) value += segment_.start;
      next.start = std::clamp<REFERENCE_TIME>(value, 0, std::max<REFERENCE_TIME>(duration_, 0));
    }
    if (stop_mode) {
      HRESULT hr = ToMediaTime(*stop, time_format_, &value);
      if (FAILED(hr)) return hr;
      if (stop_mode == AM_SEEKING_RelativePositioning) value += segment_.stop;
      else if (stop_mode == AM_SEEKING_IncrementalPositioning) value += next.start;
      next.stop = std::clamp<REFERENCE_TIME>(value, 0, std::max<REFERENCE_TIME>(duration_, 0));
    }
    segment_ = next;
    if ((current_flags & AM_SEEKING_ReturnTime) && current) FromMediaTime(next.start, time_format_, current);
    if ((stop_flags & AM_SEEKING_ReturnTime) && stop) FromMediaTime(next.stop, time_format_, stop);
  }
  // A new stop alone is stored without a restart; pins take it up when they next start.
  if (!cur_mode) return S_OK;
  for (CFfmpegStream* pin : {video_, audio_}) {
    if (!pin) continue;
    // The segment is already stored and seek_mutex_ released, because a restarting pin takes that
    // lock in CurrentSegment. The range passed begins at 0 since sample times count from the new
    // position.
    pin->Reposition([pin] { pin->RequestSeek(); }, 0, next.stop - next.start, next.rate);
    if (!pin->ThreadExists()) pin->RequestSeek();
  }
  return S_OK;
}

HRESULT CFfmpegSource::SetRate(double rate) {
  // Written as a negation so that NaN is refused along with zero and negative rates.
  if (!(rate > 0) || !std::isfinite(rate)) return E_INVALIDARG;
  std::lock_guard lock(seek_mutex_);
  segment_.rate = rate;
  return S_OK;
}

HRESULT CFfmpegSource::GetRate(double* rate) {
  if (!rate) return E_POINTER;
  std::lock_guard lock(seek_mutex_);
  *rate = segment_.rate;
  return S_OK;
}

}  // namespace vs::dshow

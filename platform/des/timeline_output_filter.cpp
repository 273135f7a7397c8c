/*
 * Streams the rendered groups of a timeline out of a source filter, one pin for each group plan.
 * For every sample a pin first obtains a buffer in GetSampleToFill and then completes it in
 * FillBuffer, until next_ reaches count_. Video frames are composed ahead through MakeFrame: an
 * export receives them already in their delivery samples, a preview copies them and may skip late
 * ones by the clock. The writer has to exist before frames are composed, and that work has to be
 * stopped before the writer or the position changes.
 */
#include "des/timeline_output_filter.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "des/audio_group_renderer.h"
#include "des/frame_timing.h"
#include "des/frames_ahead.h"
#include "des/group_frame_writer.h"
#include "des/video_group_renderer.h"
#include "base/utf.h"

namespace vs::des {
namespace {
// Audio leaves in blocks of this fraction of a second.
constexpr LONG kAudioBlocksPerSecond = 10;
// Frames the video pin composes ahead of the one being delivered.
constexpr std::size_t kFramesAhead = 2;

// The video pin's samples: those composed ahead, the one being made, the
// one being delivered and two the filters behind may hold (an encoder's
// last picture, a renderer's picture on show).
constexpr long kVideoBuffers = long(kFramesAhead) + 4;

CMediaType MediaTypeOf(const GroupPlan& plan) {
  CMediaType mt;
  const GroupFormat& f = plan.format;
  if (f.kind == GroupFormat::Kind::kVideo) {
    // Indexed by GroupFormat::Pixel, so the order must match that enum: kRgb32 has the value 2 and
    // picks the third entry.
    static const GUID* kSubtypes[] = {&MEDIASUBTYPE_RGB24, &MEDIASUBTYPE_RGB555, &MEDIASUBTYPE_RGB32,
                                      &MEDIASUBTYPE_YV12};
    mt = MakeVideoType(*kSubtypes[int(f.pixel)], f.width, f.height, FrameDurationOf(plan.rate));
  } else {
    mt = MakePcmType(DWORD(f.samples_per_sec), WORD(f.channels), WORD(f.bits_per_sample));
  }
  return mt;
}
}  // namespace

CGroupOutputPin::CGroupOutputPin(CSource* filter, GroupPlan& plan, LPCWSTR name, REFERENCE_TIME start,
                                 REFERENCE_TIME stop, HRESULT* hr)
    : CSourceStream("group output", hr, filter, name), plan_(plan), type_(MediaTypeOf(plan)) {
  if (plan.format.kind == GroupFormat::Kind::kVideo) {
    video_ = std::make_unique<VideoGroupRenderer>(plan, plan.preview);
    // An export's frames are made in the samples they go out in; a
    // preview's are copied into the sample that comes when one is due.
    FramesAhead::Acquire acquire;
    // For a preview acquire stays empty. For an export it yields a null sample when the allocator
    // gives none, for instance once it has been decommitted during a stop.
    if (!plan.preview)
      acquire = [this] {
        ComPtr<IMediaSample> sample;
        if (FAILED(GetDeliveryBuffer(sample.Put(), nullptr, nullptr, 0))) sample = nullptr;
        return sample;
      };
    ahead_ = std::make_unique<FramesAhead>(
        GroupFrameBytes(plan.format), kFramesAhead, [this](LONGLONG n, std::uint8_t* out) { return MakeFrame(n, out); },
        std::move(acquire));
  } else {
    audio_ = std::make_unique<AudioGroupRenderer>(plan);
  }
  // Comes last because Position uses ahead_ for a video group, which must have been built by then.
  Position(start, stop);
}

// Sets the range to deliver. next_ counts from the start of the segment while first_ is absolute,
// so with first_ 50 and next_ 3 the next frame out is number 53.
void CGroupOutputPin::Position(REFERENCE_TIME start, REFERENCE_TIME stop) {
  segment_start_ = start;
  next_ = 0;
  if (video_) {
    ahead_->Stop();  // it starts again with the first frame asked for
    first_ = FirstFrameAt(start, plan_.rate);
    count_ = FrameCountIn(start, stop, plan_.rate);
  } else {
    first_ = SampleAt(start, plan_.format.samples_per_sec);
    // Clamped so that a stop before the start gives an empty stream instead of a negative count.
    count_ = std::max<LONGLONG>(0, SampleAt(stop, plan_.format.samples_per_sec) - first_);
  }
}

CGroupOutputPin::~CGroupOutputPin() {
  // The streaming thread goes first, since it could start ahead_ again; then ahead_ stops, because
  // its callbacks use this pin's renderer and writer.
  StopThread();
  if (ahead_) ahead_->Stop();
}

HRESULT CGroupOutputPin::GetMediaType(int position, CMediaType* mt) {
  if (!mt) return E_POINTER;
  if (position < 0) return E_INVALIDARG;
  if (position > 0) return VFW_S_NO_MORE_ITEMS;
  *mt = type_;
  return S_OK;
}

HRESULT CGroupOutputPin::CheckMediaType(const CMediaType* mt) {
  if (!mt) return E_POINTER;
  // S_FALSE means refused but passes a SUCCEEDED test, so callers must compare with S_OK.
  if (mt->majortype != type_.majortype) return S_FALSE;
  if (mt->subtype == type_.subtype && (mt->formattype == GUID_NULL || mt->formattype == type_.formattype)) return S_OK;
  // Planar YUV of the group's size, for a filter that asks for it.
  const bool planar = mt->subtype == MEDIASUBTYPE_I420 || mt->subtype == MEDIASUBTYPE_IYUV || mt->subtype == MEDIASUBTYPE_YV12;
  const BITMAPINFOHEADER* bih = mt->BitmapHeader();
  // The height is compared without its sign, as a negative biHeight only marks a top-down picture.
  // Audio pins fail at video_.
  return video_ && planar && bih && bih->biWidth == plan_.format.width &&
                 std::abs(bih->biHeight) == plan_.format.height
             ? S_OK
             : S_FALSE;
}

std::size_t CGroupOutputPin::DeliveredFrameBytes() const {
  return writer_ ? writer_->FrameBytes() : GroupFrameBytes(plan_.format);
}

HRESULT CGroupOutputPin::OnThreadCreate() {
  if (!video_) return S_OK;
  // The connected type decides the layout, and the group's own pixel format serves for anything
  // that is not planar here.
  Delivery delivery = DeliveryOf(plan_.format.pixel);
  if (m_mt.subtype == MEDIASUBTYPE_I420 || m_mt.subtype == MEDIASUBTYPE_IYUV)
    delivery = Delivery::kI420;
  else if (m_mt.subtype == MEDIASUBTYPE_YV12)
    delivery = Delivery::kYv12;
  if (!writer_ || writer_->Layout() != delivery) {
    // MakeFrame dereferences writer_, so composing must have ended before the writer is replaced.
    // With an unchanged layout the old writer is kept.
    ahead_->Stop();
    writer_ = std::make_unique<GroupFrameWriter>(plan_.format.width, plan_.format.height, delivery, plan_.preview);
  }
  return S_OK;
}

HRESULT CGroupOutputPin::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  if (!allocator || !request) return E_POINTER;
  if (video_) {
    // Requests are only raised, never lowered, so a downstream filter that wants more buffers or
    // larger ones keeps its wish.
    request->cBuffers = std::max<long>(request->cBuffers, kVideoBuffers);
    request->cbBuffer = std::max<long>(request->cbBuffer, long(GroupFrameBytes(plan_.format)));  // YUV is never larger
  } else {
    // At 44100 samples a second this is 4410 + 1 = 4411 frames, or 17644 bytes at four bytes a
    // frame. FillAudio sends at most 4410 of them, so a block always fits.
    const long block = long(audio_->BytesPerFrame()) * (plan_.format.samples_per_sec / kAudioBlocksPerSecond + 1);
    request->cBuffers = std::max<long>(request->cBuffers, 4);
    request->cbBuffer = std::max<long>(request->cbBuffer, block);
  }
  ALLOCATOR_PROPERTIES actual{};
  HRESULT hr = allocator->SetProperties(request, &actual);
  if (FAILED(hr)) return hr;
  return actual.cbBuffer < request->cbBuffer ? E_FAIL : S_OK;
}

HRESULT CGroupOutputPin::OnThreadStartPlay() {
  // Sample times are counted from segment_start_, so each segment begins at 0; the largest 64-bit
  // value leaves its end open.
  return DeliverNewSegment(0, REFERENCE_TIME(0x7FFFFFFFFFFFFFFFLL), 1.0);
}

HRESULT CGroupOutputPin::FillBuffer(IMediaSample* sample) {
  if (next_ >= count_) return S_FALSE;  // the end of the range: end of stream
  return video_ ? FillVideo(sample) : FillAudio(sample);
}

HRESULT CGroupOutputPin::Run(REFERENCE_TIME start) {
  ComPtr<IReferenceClock> clock;
  m_pFilter->GetSyncSource(clock.Put());
  {
    // LateFrames reads the clock and the run start on the streaming thread, so both change
    // together under the lock, before the base class runs.
    std::lock_guard hold(clock_lock_);
    clock_ = clock;
    run_start_ = start;
  }
  return CSourceStream::Run(start);
}

HRESULT CGroupOutputPin::Inactive() {
  Hold();
  HRESULT hr = CSourceStream::Inactive();
  // Only after the base call has ended the streaming thread, which could otherwise start ahead_
  // again.
  if (ahead_) ahead_->Stop();
  return hr;
}

// Without a clock LateFrames reports 0, so no frames are skipped until Run supplies one again.
void CGroupOutputPin::Hold() {
  std::lock_guard hold(clock_lock_);
  clock_ = nullptr;
}

LONGLONG CGroupOutputPin::LateFrames(REFERENCE_TIME frame_start) {
  if (!plan_.preview) return 0;  // encoding: every frame counts
  REFERENCE_TIME now = 0;
  {
    std::lock_guard hold(clock_lock_);
    if (!clock_ || FAILED(clock_->GetTime(&now))) return 0;  // no clock, or paused: nobody waits
    now -= run_start_;
  }
  const REFERENCE_TIME frame = FrameDurationOf(plan_.rate);
  // More than a frame behind the clock: skip the frames that are already due.
  if (now <= frame_start + frame) return 0;
  // With a frame of 400000 units that should start at 0, a clock at 400000 skips nothing, while
  // one at 1000000 gives 2, and the frame starting at 800000 is the one to show.
  return (now - frame_start) / frame;
}

// Called back by ahead_ with an absolute frame number. It uses writer_ unchecked, so ahead_ may be
// started only after OnThreadCreate.
bool CGroupOutputPin::MakeFrame(LONGLONG n, std::uint8_t* out) {
  WriteGroupFrame(*video_, *writer_, MomentOfFrame(n, plan_.rate, plan_.duration), out);
  return true;
}

void CGroupOutputPin::SkipLateFrames() {
  // The cap keeps the last frame from being skipped: at position 95 of 100 with 10 frames late, 4
  // are dropped and number 99 still goes out. Callers make sure that next_ is below count_.
  skipped_ = std::min(LateFrames(FrameStartTime(first_ + next_, plan_.rate) - segment_start_), count_ - 1 - next_);
  if (skipped_ > 0) {
    next_ += skipped_;
    dropped_ += skipped_;
  }
}

HRESULT CGroupOutputPin::GetSampleToFill(IMediaSample** sample) {
  // At the end of the range an ordinary buffer is fetched as well, so that FillBuffer gets its
  // turn to report the end of the stream.
  if (!video_ || plan_.preview || next_ >= count_) return GetDeliveryBuffer(sample, nullptr, nullptr, 0);
  SkipLateFrames();
  const LONGLONG n = first_ + next_;
  // Position and Inactive leave ahead_ stopped, so the first request after either starts it at the
  // current frame; the second argument is one past the last frame.
  if (!ahead_->Started()) ahead_->Start(n, first_ + count_);
  ComPtr<IMediaSample> made = ahead_->TakeSample(n);
  // Tells FillVideo whether this sample already holds its picture.
  made_ = bool(made);
  if (made) {
    *sample = made.Detach();
    return S_OK;
  }
  // Stopping; or the frame could not be made, which FillVideo reports.
  if (stop_requested_ || !ahead_->Failed()) return VFW_E_NOT_COMMITTED;
  return GetDeliveryBuffer(sample, nullptr, nullptr, 0);
}

HRESULT CGroupOutputPin::FillVideo(IMediaSample* sample) {
  const REFERENCE_TIME t0 = segment_start_;
  const std::size_t bytes = DeliveredFrameBytes();
  if (!writer_ || sample->GetSize() < LONG(bytes)) return E_FAIL;
  if (plan_.preview) {
    // A preview decides which frame is due once its sample comes, and
    // copies it out of the frames made ahead.
    SkipLateFrames();
    BYTE* data = nullptr;
    HRESULT hr = sample->GetPointer(&data);
    if (FAILED(hr)) return hr;
    if (!ahead_->Started()) ahead_->Start(first_ + next_, first_ + count_);
    if (!ahead_->Take(first_ + next_, data)) return E_FAIL;
  } else if (!made_) {
    return E_FAIL;
  }
  // Read only now, because SkipLateFrames may have moved next_.
  const LONGLONG n = first_ + next_;
  sample->SetActualDataLength(LONG(bytes));
  // The stop time is the next frame's start, not start plus a rounded duration, so neighbouring
  // samples meet without gap or overlap.
  REFERENCE_TIME start = FrameStartTime(n, plan_.rate) - t0, stop = FrameStartTime(n + 1, plan_.rate) - t0;
  sample->SetTime(&start, &stop);
  sample->SetSyncPoint(TRUE);
  // Marks the first sample of a segment and any sample that follows skipped frames.
  sample->SetDiscontinuity(next_ == 0 || skipped_ > 0 ? TRUE : FALSE);
  ++next_;
  return S_OK;
}

HRESULT CGroupOutputPin::FillAudio(IMediaSample* sample) {
  const LONG rate = plan_.format.samples_per_sec;
  // The last block may be shorter: at 48000 samples a second a block is 4800 frames, but with 1000
  // left it is 1000.
  const LONGLONG frames = std::min<LONGLONG>(rate / kAudioBlocksPerSecond, count_ - next_);
  BYTE* data = nullptr;
  HRESULT hr = sample->GetPointer(&data);
  if (FAILED(hr)) return hr;
  const std::size_t bytes = std::size_t(frames) * audio_->BytesPerFrame();
  if (sample->GetSize() < LONG(bytes)) return E_FAIL;
  audio_->Render(first_ + next_, std::size_t(frames), data);
  sample->SetActualDataLength(LONG(bytes));
  const REFERENCE_TIME t0 = segment_start_;
  // Both times come from absolute sample positions, so rounding does not add up over many blocks.
  REFERENCE_TIME start = SampleTime(first_ + next_, rate) - t0, stop = SampleTime(first_ + next_ + frames, rate) - t0;
  sample->SetTime(&start, &stop);
  sample->SetSyncPoint(TRUE);
  next_ += frames;
  return S_OK;
}

// The stop is raised to the start if it lies before it. stop_ holds the length, matching sample
// times that begin at 0: a range from 5 to 8 seconds gives 3.
CTimelineOutputFilter::CTimelineOutputFilter(std::vector<GroupPlan> plans, REFERENCE_TIME start,
                                             REFERENCE_TIME stop, HRESULT* hr)
    : CSource("Timeline Output", nullptr, CLSID_TimelineOutput, hr),
      plans_(std::move(plans)),
      range_start_(start),
      range_stop_(std::max(start, stop)),
      stop_(range_stop_ - range_start_) {
  for (std::size_t i = 0; i < plans_.size(); ++i) {
    std::u16string name = u"Output " + Utf8ToUtf16(std::to_string(i));
    // The pin is handed a reference into plans_, so the vector must not be resized while pins
    // exist. Pins are made in plan order, which GroupPin relies on.
    new CGroupOutputPin(this, plans_[i], name.c_str(), start, stop, hr);  // adds itself to the filter
  }
}

CTimelineOutputFilter::~CTimelineOutputFilter() {
  // The pins render from the plans: they go first.
  for (CSourceStream* pin : m_paStreams) {
    pin->Inactive();  // wakes and joins its thread
    delete pin;
  }
  // Leaves no pointers to deleted pins for the base class destructor.
  m_paStreams.clear();
}

HRESULT CTimelineOutputFilter::Pause() {
  CAutoLock lock(m_pLock);
  // The clocks are dropped before the base class pauses, so time spent paused is not taken for
  // lateness; Run sets them again.
  for (CSourceStream* pin : m_paStreams) static_cast<CGroupOutputPin*>(pin)->Hold();
  return CSource::Pause();
}

std::vector<std::string> CTimelineOutputFilter::UnreadableSources() const {
  std::vector<std::string> all;
  // Duplicates stay: a source listed in two plans appears twice.
  for (const auto& plan : plans_) all.insert(all.end(), plan.unreadable_sources.begin(), plan.unreadable_sources.end());
  return all;
}

CGroupOutputPin* CTimelineOutputFilter::GroupPin(std::size_t group) const {
  return group < m_paStreams.size() ? static_cast<CGroupOutputPin*>(m_paStreams[group]) : nullptr;
}

}  // namespace vs::des

// The render engine's front-end filter "Timeline Output": one push output pin
// per group. A video pin renders frame after frame at the group rate over the
// render range, converts it into the group format and delivers it; an audio
// pin delivers the mix in blocks of a tenth of a second. In preview mode a
// video pin that runs late skips frames to catch up with the graph clock;
// otherwise (encoding) every frame is delivered. A video pin composes the
// next frames on a thread of its own (an export's into the samples it
// delivers) while the filters behind it work on the current one, and
// offers, besides the group format, planar YUV (I420 or YV12) of the same
// size to a filter that asks for it by that type.
#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "com/ptr.h"
#include "des/render_plan.h"
#include "dshow/seeking_base.h"
#include "dshow/source.h"

namespace vs::des {

class VideoGroupRenderer;
class AudioGroupRenderer;
class GroupFrameWriter;
class FramesAhead;

constexpr CLSID CLSID_TimelineOutput = MakeGuid("{D35A0E30-6B1C-4F3A-8E20-7A41C0DE5101}");

class CGroupOutputPin : public CSourceStream {
 public:
  CGroupOutputPin(CSource* filter, GroupPlan& plan, LPCWSTR name, REFERENCE_TIME start, REFERENCE_TIME stop,
                  HRESULT* hr);
  ~CGroupOutputPin() override;

  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT FillBuffer(IMediaSample* sample) override;
  // Video of an export: the sample its frame was composed in ahead.
  HRESULT GetSampleToFill(IMediaSample** sample) override;
  HRESULT OnThreadStartPlay() override;
  // Keeps the clock and the run's start for the streaming thread, which must
  // not take the filter's lock (Stop holds it while joining the thread).
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT Inactive() override;
  HRESULT OnThreadCreate() override;
  // The filter pauses: until the next Run no frame is late (the clock goes
  // on, but the time of the last run's start says nothing about a paused or
  // repositioned stream).
  void Hold();

  // Frames (video) or sample frames (audio) this pin delivers from the
  // current position to the stop.
  LONGLONG UnitCount() const { return count_; }
  // Delivers the timeline's [start, stop) next, with sample times counted
  // from start. Call it while the thread is stopped (see Reposition).
  void Position(REFERENCE_TIME start, REFERENCE_TIME stop);
  // Frames left out to keep up in preview mode.
  LONGLONG DroppedFrames() const { return dropped_; }

 private:
  HRESULT FillVideo(IMediaSample* sample);
  // In a preview, moves past the frames already due by the clock.
  void SkipLateFrames();
  HRESULT FillAudio(IMediaSample* sample);
  LONGLONG LateFrames(REFERENCE_TIME frame_start);
  // Renders and writes frame n in the delivered layout (on the thread ahead).
  bool MakeFrame(LONGLONG n, std::uint8_t* out);
  std::size_t DeliveredFrameBytes() const;

  GroupPlan& plan_;
  CMediaType type_;
  std::unique_ptr<VideoGroupRenderer> video_;
  std::unique_ptr<AudioGroupRenderer> audio_;
  std::unique_ptr<GroupFrameWriter> writer_;
  std::unique_ptr<FramesAhead> ahead_;
  REFERENCE_TIME segment_start_ = 0;  // timeline time of sample time 0
  LONGLONG first_ = 0;  // first frame or sample of the segment on the timeline
  LONGLONG count_ = 0;
  LONGLONG next_ = 0;   // next unit to deliver, counted from first_
  LONGLONG dropped_ = 0;
  LONGLONG skipped_ = 0;  // frames left out before the one being filled
  bool made_ = false;     // the sample being filled holds its frame
  std::mutex clock_lock_;
  ComPtr<IReferenceClock> clock_;
  REFERENCE_TIME run_start_ = 0;
};

// The filter answers IMediaSeeking for the whole timeline (its pins move
// together): positions in 100-ns units within the render range, sample
// times counting from the position set.
class CTimelineOutputFilter : public CSource, public CMediaTimeSeeking {
 public:
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
  HRESULT Pause() override;

  // One pin per plan; the filter keeps the plans.
  CTimelineOutputFilter(std::vector<GroupPlan> plans, REFERENCE_TIME start, REFERENCE_TIME stop, HRESULT* hr);
  ~CTimelineOutputFilter() override;
  CGroupOutputPin* GroupPin(std::size_t group) const;
  std::size_t GroupCount() const { return m_paStreams.size(); }
  // Paths of file sources that could not be read so far.
  std::vector<std::string> UnreadableSources() const;

  // IMediaSeeking, in media time at normal speed.
  HRESULT GetCapabilities(DWORD* capabilities) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT GetCurrentPosition(LONGLONG* current) override;  // the start of the current segment
  HRESULT SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) override;
  HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;  // the pair under one lock
  HRESULT SetRate(double rate) override;

 private:
  std::vector<GroupPlan> plans_;
  std::mutex seek_lock_;
  REFERENCE_TIME range_start_ = 0, range_stop_ = 0;  // on the timeline
  REFERENCE_TIME position_ = 0, stop_ = 0;           // within the range
};

}  // namespace vs::des

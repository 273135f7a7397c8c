// The filter graph: filters and their connections, intelligent connect and
// render (converters and default renderers), the state machine with preroll,
// the reference clock, graph-wide seeking and position, the event queue, and
// the renderers' audio and video interfaces reached through the graph.
//
// State changes go to the filters downstream first (renderers before their
// sources), so a renderer never waits on a stopped upstream and a streaming
// thread is never left blocked. Stop returns once every streaming thread has
// ended. Events from filters go to the queue on their own lock, never the
// graph's, so streaming threads cannot deadlock with a state change.
#pragma once
#include <set>
#include <vector>

#include "com/ptr.h"
#include "dshow/critsec.h"
#include "dshow/event_queue.h"
#include "dshow/renderer_forwarding.h"
#include "dshow/seeking_base.h"
#include "dshow/unknown_base.h"

namespace vs::dshow {

class CFilterGraph : public CUnknown,
                     public IGraphBuilder,
                     public IMediaControl,
                     public CWithMediaPosition<CSeekingBase>,
                     public IMediaEventEx,
                     public IMediaEventSink,
                     public IMediaFilter,
                     public CRendererForwarding,
                     public IVideoFrameStep {
 public:
  explicit CFilterGraph(IUnknown* outer);
  ~CFilterGraph() override;
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object);

  // IFilterGraph
  HRESULT AddFilter(IBaseFilter* filter, LPCOLESTR name) override;
  HRESULT RemoveFilter(IBaseFilter* filter) override;
  HRESULT EnumFilters(IEnumFilters** filters) override;
  HRESULT FindFilterByName(LPCOLESTR name, IBaseFilter** filter) override;
  HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) override;
  HRESULT Reconnect(IPin* pin) override;
  HRESULT Disconnect(IPin* pin) override;
  HRESULT SetDefaultSyncSource() override;
  // IGraphBuilder
  HRESULT Connect(IPin* out, IPin* in) override;
  HRESULT Render(IPin* out) override;
  HRESULT RenderFile(LPCOLESTR file, LPCOLESTR play_list) override;
  HRESULT AddSourceFilter(LPCOLESTR file, LPCOLESTR name, IBaseFilter** filter) override;
  HRESULT SetLogFile(std::uintptr_t) override { return S_OK; }
  HRESULT Abort() override { return S_OK; }
  HRESULT ShouldOperationContinue() override { return S_OK; }

  // IMediaControl
  HRESULT Run() override;
  HRESULT Pause() override;
  HRESULT Stop() override;
  HRESULT GetState(LONG timeout_ms, OAFilterState* state) override;
  HRESULT RenderFile(BSTR file) override;
  HRESULT StopWhenReady() override;

  // IMediaFilter (the graph as a whole; IPersist's GetClassID too)
  HRESULT GetClassID(CLSID* clsid) override;
  HRESULT Run(REFERENCE_TIME start) override;
  HRESULT GetState(DWORD timeout_ms, FILTER_STATE* state) override;
  HRESULT SetSyncSource(IReferenceClock* clock) override;
  HRESULT GetSyncSource(IReferenceClock** clock) override;

  // IMediaSeeking over the sources (a graph without a clock: its sinks), and
  // IMediaPosition over it.
  HRESULT GetCapabilities(DWORD* capabilities) override;
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT QueryPreferredFormat(GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT GetCurrentPosition(LONGLONG* current) override;
  HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                            const GUID* source_format) override;
  HRESULT SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) override;
  HRESULT SetRate(double rate) override;
  HRESULT GetRate(double* rate) override;
  HRESULT put_PrerollTime(REFTIME) override { return S_OK; }  // taken and ignored

  // IMediaEvent(Ex)
  HRESULT GetEventHandle(OAEVENT* handle) override;
  HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeout_ms) override;
  HRESULT WaitForCompletion(LONG timeout_ms, LONG* code) override;
  HRESULT CancelDefaultHandling(LONG code) override;
  HRESULT RestoreDefaultHandling(LONG code) override;
  HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) override;
  HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance_data) override;
  HRESULT SetNotifyFlags(LONG flags) override;
  HRESULT GetNotifyFlags(LONG* flags) override;
  // IMediaEventSink
  HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) override;

  // IBasicAudio, IBasicVideo and IVideoWindow: the first renderer offering
  // each (CRendererForwarding).

  // IVideoFrameStep (the first video renderer; the graph pauses first)
  HRESULT Step(DWORD frames, IUnknown* step_object) override;
  HRESULT CanStep(LONG multiple, IUnknown* step_object) override;
  HRESULT CancelStep() override;

  // Snapshot of the members, in the order they were added.
  std::vector<ComPtr<IBaseFilter>> Filters();

 private:
  struct Member {
    ComPtr<IBaseFilter> filter;
    std::u16string name;
  };
  // Filters ordered downstream first (renderers before sources).
  std::vector<ComPtr<IBaseFilter>> DownstreamFirst();
  std::set<const void*> RenderingFilters();
  bool IsMember(IBaseFilter* filter);
  std::u16string UniqueName(LPCOLESTR wanted, bool* changed);
  HRESULT ConnectThroughConverter(IPin* out, IPin* in, REFCLSID converter);
  HRESULT CreateAndAdd(REFCLSID clsid, LPCOLESTR name, IBaseFilter** filter);
  HRESULT EnsureClock();
  HRESULT PauseFilters();
  HRESULT RunFilters(REFERENCE_TIME start);
  HRESULT StopFilters();
  bool WaitForPreroll(DWORD timeout_ms);
  REFERENCE_TIME ClockNow();
  // Seeking goes to the sources behind the rendering filters.
  std::vector<ComPtr<IMediaSeeking>> Seekers();
  std::vector<ComPtr<IMediaSeeking>> SinkSeekers();
  REFERENCE_TIME StreamTime();
  template <class T>
  ComPtr<T> FirstWith();
  ComPtr<IUnknown> FirstOffering(REFIID iid) override;

  CCritSec lock_;  // membership, connections and state
  std::vector<Member> members_;
  FILTER_STATE state_ = State_Stopped;
  ComPtr<IReferenceClock> clock_;
  bool clock_chosen_ = false;         // SetSyncSource was called (null: no clock)
  REFERENCE_TIME start_ = 0;          // clock time of stream time 0 while running
  REFERENCE_TIME paused_at_ = 0;      // stream time when paused
  REFERENCE_TIME segment_start_ = 0;  // media position of stream time 0
  double rate_ = 1.0;
  GUID time_format_;
  EventQueue events_;
};

}  // namespace vs::dshow

// The streaming interfaces of the media graph: pins, filters, samples,
// allocators, clocks and the graph itself. Methods keep the platform's names,
// argument order and semantics; a method's slot is its declaration order.
//
// Threading: a graph's state changes run on the thread that calls
// IMediaControl; each output pin that pushes data has its own streaming
// thread, which calls IMemInputPin::Receive downstream. Receive may block
// (renderers wait for presentation time, allocators wait for a free buffer):
// that is the graph's back-pressure.
#pragma once
#include "com/unknown.h"
#include "dshow/errors.h"
#include "dshow/media_type.h"

struct IBaseFilter;
struct IFilterGraph;
struct IReferenceClock;
struct IEnumMediaTypes;
struct IEnumPins;
struct IEnumFilters;
struct IMemAllocator;

constexpr IID IID_IPersist = MakeGuid("{0000010C-0000-0000-C000-000000000046}");
constexpr IID IID_IPin = MakeGuid("{56A86891-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IEnumPins = MakeGuid("{56A86892-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IEnumFilters = MakeGuid("{56A86893-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IBaseFilter = MakeGuid("{56A86895-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IReferenceClock = MakeGuid("{56A86897-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IMediaFilter = MakeGuid("{56A86899-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IMediaSample = MakeGuid("{56A8689A-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IMemAllocator = MakeGuid("{56A8689C-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IMemInputPin = MakeGuid("{56A8689D-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IFilterGraph = MakeGuid("{56A8689F-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IGraphBuilder = MakeGuid("{56A868A9-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IEnumMediaTypes = MakeGuid("{89C31040-846B-11CE-97D3-00AA0055595A}");
constexpr IID IID_IAMFilterMiscFlags = MakeGuid("{2DD74950-A890-11D1-ABE8-00A0C905F375}");

enum PIN_DIRECTION { PINDIR_INPUT = 0, PINDIR_OUTPUT = 1 };
enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

constexpr int MAX_PIN_NAME = 128;
constexpr int MAX_FILTER_NAME = 128;

struct PIN_INFO {
  IBaseFilter* pFilter;  // AddRef'ed: the caller releases it
  PIN_DIRECTION dir;
  WCHAR achName[MAX_PIN_NAME];
};

struct FILTER_INFO {
  WCHAR achName[MAX_FILTER_NAME];
  IFilterGraph* pGraph;  // AddRef'ed when not null: the caller releases it
};

struct ALLOCATOR_PROPERTIES {
  LONG cBuffers;
  LONG cbBuffer;
  LONG cbAlign;
  LONG cbPrefix;
};

struct IPersist : IUnknown {
  static constexpr IID iid = IID_IPersist;
  virtual HRESULT GetClassID(CLSID* clsid) = 0;
};

// One end of a connection. The output pin drives Connect; the input pin
// answers ReceiveConnection.
struct IPin : IUnknown {
  static constexpr IID iid = IID_IPin;
  virtual HRESULT Connect(IPin* receive_pin, const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT Disconnect() = 0;
  virtual HRESULT ConnectedTo(IPin** pin) = 0;                  // VFW_E_NOT_CONNECTED
  virtual HRESULT ConnectionMediaType(AM_MEDIA_TYPE* mt) = 0;   // caller frees with FreeMediaType
  virtual HRESULT QueryPinInfo(PIN_INFO* info) = 0;
  virtual HRESULT QueryDirection(PIN_DIRECTION* dir) = 0;
  virtual HRESULT QueryId(LPOLESTR* id) = 0;                    // CoTaskMemAlloc'ed
  virtual HRESULT QueryAccept(const AM_MEDIA_TYPE* mt) = 0;     // S_OK or S_FALSE
  virtual HRESULT EnumMediaTypes(IEnumMediaTypes** types) = 0;
  virtual HRESULT QueryInternalConnections(IPin** pins, ULONG* count) = 0;
  virtual HRESULT EndOfStream() = 0;
  virtual HRESULT BeginFlush() = 0;
  virtual HRESULT EndFlush() = 0;
  virtual HRESULT NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) = 0;
};

struct IEnumPins : IUnknown {
  static constexpr IID iid = IID_IEnumPins;
  virtual HRESULT Next(ULONG count, IPin** pins, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumPins** copy) = 0;
};

// Next hands out CoTaskMemAlloc'ed types: free each with DeleteMediaType.
struct IEnumMediaTypes : IUnknown {
  static constexpr IID iid = IID_IEnumMediaTypes;
  virtual HRESULT Next(ULONG count, AM_MEDIA_TYPE** types, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumMediaTypes** copy) = 0;
};

struct IMediaFilter : IPersist {
  static constexpr IID iid = IID_IMediaFilter;
  virtual HRESULT Stop() = 0;
  virtual HRESULT Pause() = 0;
  // start: the reference-clock time that stream time 0 corresponds to.
  virtual HRESULT Run(REFERENCE_TIME start) = 0;
  // VFW_S_STATE_INTERMEDIATE while a pause has not completed (renderer
  // waiting for its first sample) when timeout_ms ran out.
  virtual HRESULT GetState(DWORD timeout_ms, FILTER_STATE* state) = 0;
  virtual HRESULT SetSyncSource(IReferenceClock* clock) = 0;   // null: run without a clock
  virtual HRESULT GetSyncSource(IReferenceClock** clock) = 0;
};

struct IBaseFilter : IMediaFilter {
  static constexpr IID iid = IID_IBaseFilter;
  virtual HRESULT EnumPins(IEnumPins** pins) = 0;
  virtual HRESULT FindPin(LPCOLESTR id, IPin** pin) = 0;
  virtual HRESULT QueryFilterInfo(FILTER_INFO* info) = 0;
  // The graph tells a filter its graph (not AddRef'ed: the graph owns the
  // filter) and name; null graph when it is removed.
  virtual HRESULT JoinFilterGraph(IFilterGraph* graph, LPCOLESTR name) = 0;
  virtual HRESULT QueryVendorInfo(LPOLESTR* info) = 0;
};

struct IEnumFilters : IUnknown {
  static constexpr IID iid = IID_IEnumFilters;
  virtual HRESULT Next(ULONG count, IBaseFilter** filters, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumFilters** copy) = 0;
};

// A filter that renders (a sink of the graph) says so; the graph counts its
// end of stream towards EC_COMPLETE. Filters without output pins count too.
constexpr ULONG AM_FILTER_MISC_FLAGS_IS_RENDERER = 0x1;
constexpr ULONG AM_FILTER_MISC_FLAGS_IS_SOURCE = 0x2;
struct IAMFilterMiscFlags : IUnknown {
  static constexpr IID iid = IID_IAMFilterMiscFlags;
  virtual ULONG GetMiscFlags() = 0;
};

using DWORD_PTR = std::uintptr_t;
using HEVENT = std::uintptr_t;
using HSEMAPHORE = std::uintptr_t;

// Times are 100-ns units, monotonic, running whatever the graph's state.
// The graph's renderers wait by polling GetTime, so AdviseTime and
// AdvisePeriodic are not offered (E_NOTIMPL).
struct IReferenceClock : IUnknown {
  static constexpr IID iid = IID_IReferenceClock;
  virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
  virtual HRESULT AdviseTime(REFERENCE_TIME base, REFERENCE_TIME stream_time, HEVENT event, DWORD_PTR* cookie) = 0;
  virtual HRESULT AdvisePeriodic(REFERENCE_TIME start, REFERENCE_TIME period, HSEMAPHORE semaphore, DWORD_PTR* cookie) = 0;
  virtual HRESULT Unadvise(DWORD_PTR cookie) = 0;
};

// A buffer with its times and flags. Obtained from an allocator; Release
// gives it back to the allocator's pool.
struct IMediaSample : IUnknown {
  static constexpr IID iid = IID_IMediaSample;
  virtual HRESULT GetPointer(BYTE** buffer) = 0;
  virtual LONG GetSize() = 0;
  // VFW_E_SAMPLE_TIME_NOT_SET without times; VFW_S_NO_STOP_TIME (S_OK here
  // with stop = start + 1) when only the start is set.
  virtual HRESULT GetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;
  virtual HRESULT SetTime(REFERENCE_TIME* start, REFERENCE_TIME* end) = 0;  // null start clears
  virtual HRESULT IsSyncPoint() = 0;        // S_OK or S_FALSE
  virtual HRESULT SetSyncPoint(BOOL sync) = 0;
  virtual HRESULT IsPreroll() = 0;
  virtual HRESULT SetPreroll(BOOL preroll) = 0;
  virtual LONG GetActualDataLength() = 0;
  virtual HRESULT SetActualDataLength(LONG length) = 0;     // VFW_E_BUFFER_OVERFLOW beyond GetSize
  virtual HRESULT GetMediaType(AM_MEDIA_TYPE** mt) = 0;     // S_FALSE and null when unchanged
  virtual HRESULT SetMediaType(AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT IsDiscontinuity() = 0;
  virtual HRESULT SetDiscontinuity(BOOL discontinuity) = 0;
  virtual HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end) = 0;
  virtual HRESULT SetMediaTime(LONGLONG* start, LONGLONG* end) = 0;
};

constexpr DWORD AM_GBF_PREVFRAMESKIPPED = 1;
constexpr DWORD AM_GBF_NOTASYNCPOINT = 2;
constexpr DWORD AM_GBF_NOWAIT = 4;  // VFW_E_TIMEOUT instead of waiting for a free buffer

// A fixed pool of buffers. GetBuffer blocks while every buffer is out (unless
// AM_GBF_NOWAIT) and fails with VFW_E_NOT_COMMITTED after Decommit, which
// also wakes every waiter: a stopping graph never hangs in GetBuffer.
struct IMemAllocator : IUnknown {
  static constexpr IID iid = IID_IMemAllocator;
  virtual HRESULT SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) = 0;
  virtual HRESULT GetProperties(ALLOCATOR_PROPERTIES* props) = 0;
  virtual HRESULT Commit() = 0;
  virtual HRESULT Decommit() = 0;
  virtual HRESULT GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* end, DWORD flags) = 0;
  virtual HRESULT ReleaseBuffer(IMediaSample* sample) = 0;
};

// The data side of an input pin.
struct IMemInputPin : IUnknown {
  static constexpr IID iid = IID_IMemInputPin;
  virtual HRESULT GetAllocator(IMemAllocator** allocator) = 0;
  virtual HRESULT NotifyAllocator(IMemAllocator* allocator, BOOL read_only) = 0;
  virtual HRESULT GetAllocatorRequirements(ALLOCATOR_PROPERTIES* props) = 0;  // E_NOTIMPL: no wishes
  // S_OK: go on; S_FALSE: stop sending (flushing, stopped, end reached);
  // a failure: the stream has an error (the sender stops and reports it).
  virtual HRESULT Receive(IMediaSample* sample) = 0;
  virtual HRESULT ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) = 0;
  virtual HRESULT ReceiveCanBlock() = 0;  // S_OK when Receive may block
};

// The graph as filters see it, and as the application adds to it.
struct IFilterGraph : IUnknown {
  static constexpr IID iid = IID_IFilterGraph;
  // The graph keeps a reference. A duplicate or null name gets a unique one
  // (VFW_S_DUPLICATE_NAME when a given name was changed).
  virtual HRESULT AddFilter(IBaseFilter* filter, LPCOLESTR name) = 0;
  // Disconnects the filter's pins first (the graph must be stopped).
  virtual HRESULT RemoveFilter(IBaseFilter* filter) = 0;
  virtual HRESULT EnumFilters(IEnumFilters** filters) = 0;
  // VFW_E_NOT_FOUND when no filter has the name (compared exactly).
  virtual HRESULT FindFilterByName(LPCOLESTR name, IBaseFilter** filter) = 0;
  // Connects the two pins directly (no converters).
  virtual HRESULT ConnectDirect(IPin* out, IPin* in, const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT Reconnect(IPin* pin) = 0;
  virtual HRESULT Disconnect(IPin* pin) = 0;
  virtual HRESULT SetDefaultSyncSource() = 0;
};

struct IGraphBuilder : IFilterGraph {
  static constexpr IID iid = IID_IGraphBuilder;
  // Directly, else through converters (colour-space, audio format) and decoders.
  virtual HRESULT Connect(IPin* out, IPin* in) = 0;
  // Builds the rest of the graph downstream of an output pin: converters as
  // needed and the default renderer of the pin's major type ("Video Renderer",
  // "Default DirectSound Device"). VFW_E_CANNOT_RENDER when nothing fits.
  virtual HRESULT Render(IPin* out) = 0;
  // AddSourceFilter + Render of each of its outputs. S_OK when all streams
  // were rendered, VFW_S_PARTIAL_RENDER (or VFW_S_AUDIO_NOT_RENDERED /
  // VFW_S_VIDEO_NOT_RENDERED) when some were, a failure when none was.
  virtual HRESULT RenderFile(LPCOLESTR file, LPCOLESTR play_list) = 0;
  // Adds the file source for the file under the given name (the path itself
  // when name is null). Failure (VFW_E_UNKNOWN_FILE_TYPE, VFW_E_NOT_FOUND,
  // VFW_E_INVALID_FILE_FORMAT) when FFmpeg cannot read it.
  virtual HRESULT AddSourceFilter(LPCOLESTR file, LPCOLESTR name, IBaseFilter** filter) = 0;
  virtual HRESULT SetLogFile(std::uintptr_t file) = 0;
  virtual HRESULT Abort() = 0;
  virtual HRESULT ShouldOperationContinue() = 0;
};

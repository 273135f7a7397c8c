// The application-facing interfaces of a graph (control, events, seeking,
// audio, video window, frame step), the file-sink interface of writers and
// the capture graph builder. The graph object answers all of the graph-level
// ones and forwards what belongs to its renderers.
#pragma once
#include "com/bstr.h"
#include "dshow/interfaces.h"

constexpr IID IID_IMediaControl = MakeGuid("{56A868B1-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IMediaPosition = MakeGuid("{56A868B2-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IBasicAudio = MakeGuid("{56A868B3-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IVideoWindow = MakeGuid("{56A868B4-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IBasicVideo = MakeGuid("{56A868B5-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IMediaEvent = MakeGuid("{56A868B6-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IMediaEventEx = MakeGuid("{56A868C0-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IMediaEventSink = MakeGuid("{56A868A2-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_IMediaSeeking = MakeGuid("{36B73880-C2C8-11CF-8B46-00805F6CEF60}");
constexpr IID IID_IVideoFrameStep = MakeGuid("{E46A9787-2B71-444D-A4B5-1FAB7B708D6A}");
constexpr IID IID_IFileSinkFilter = MakeGuid("{A2104830-7C70-11CF-8BCE-00AA00A3F1A6}");
constexpr IID IID_IFileSourceFilter = MakeGuid("{56A868A6-0AD4-11CE-B03A-0020AF0BA770}");
constexpr IID IID_ICaptureGraphBuilder2 = MakeGuid("{93E5A4E0-2D50-11D2-ABFA-00A0C9C6E38D}");
constexpr IID IID_ISpecifyPropertyPages = MakeGuid("{B196B28B-BAB4-101A-B69C-00AA00341D07}");

// Pointer-sized integers (the same aliases elsewhere in the layer are legal).
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;

using OAFilterState = LONG;   // FILTER_STATE values
using OAHWND = std::intptr_t;  // a window handle value (HWND)
using OAEVENT = std::intptr_t;
using REFTIME = double;        // seconds

// Run, Pause and Stop return S_FALSE when the transition has not finished
// yet (pause waits for every renderer to hold its first sample: preroll);
// GetState then reports VFW_S_STATE_INTERMEDIATE until it has.
struct IMediaControl : IUnknown {
  static constexpr IID iid = IID_IMediaControl;
  virtual HRESULT Run() = 0;
  virtual HRESULT Pause() = 0;
  virtual HRESULT Stop() = 0;                      // waits for every streaming thread
  virtual HRESULT GetState(LONG timeout_ms, OAFilterState* state) = 0;
  virtual HRESULT RenderFile(BSTR file) = 0;
  virtual HRESULT StopWhenReady() = 0;             // pause, then stop once paused
};

// Events: a queue read with GetEvent (timeout in ms, 0 = poll, -1 = wait
// without end); free the parameters with FreeEventParams. EC_COMPLETE comes
// once when every renderer reached end of stream; EC_ERRORABORT (param1 the
// HRESULT) when a streaming thread failed, after which the graph sends no
// more data.
constexpr LONG INFINITE_WAIT = -1;
struct IMediaEvent : IUnknown {
  static constexpr IID iid = IID_IMediaEvent;
  // A handle for waiting; here the address of the queue's CAMEvent (set while
  // events are queued).
  virtual HRESULT GetEventHandle(OAEVENT* handle) = 0;
  virtual HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeout_ms) = 0;  // E_ABORT on timeout
  // Waits for EC_COMPLETE, EC_ERRORABORT or EC_USERABORT; E_ABORT on timeout.
  virtual HRESULT WaitForCompletion(LONG timeout_ms, LONG* code) = 0;
  virtual HRESULT CancelDefaultHandling(LONG code) = 0;
  virtual HRESULT RestoreDefaultHandling(LONG code) = 0;
  virtual HRESULT FreeEventParams(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};

constexpr LONG AM_MEDIAEVENT_NONOTIFY = 0x01;
struct IMediaEventEx : IMediaEvent {
  static constexpr IID iid = IID_IMediaEventEx;
  // Posts message (wParam 0, lParam instance data) to the window through the
  // window layer's PostMessage each time an event is queued; window 0 stops it.
  virtual HRESULT SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance_data) = 0;
  virtual HRESULT SetNotifyFlags(LONG flags) = 0;
  virtual HRESULT GetNotifyFlags(LONG* flags) = 0;
};

// How filters (and the application, for EC_USERABORT) put events into the
// graph's queue.
struct IMediaEventSink : IUnknown {
  static constexpr IID iid = IID_IMediaEventSink;
  virtual HRESULT Notify(LONG code, LONG_PTR param1, LONG_PTR param2) = 0;
};

enum AM_SEEKING_SEEKING_CAPABILITIES : DWORD {
  AM_SEEKING_CanSeekAbsolute = 0x1,
  AM_SEEKING_CanSeekForwards = 0x2,
  AM_SEEKING_CanSeekBackwards = 0x4,
  AM_SEEKING_CanGetCurrentPos = 0x8,
  AM_SEEKING_CanGetStopPos = 0x10,
  AM_SEEKING_CanGetDuration = 0x20,
  AM_SEEKING_CanPlayBackwards = 0x40,
  AM_SEEKING_CanDoSegments = 0x80,
  AM_SEEKING_Source = 0x100,
};

enum AM_SEEKING_SEEKING_FLAGS : DWORD {
  AM_SEEKING_NoPositioning = 0x0,
  AM_SEEKING_AbsolutePositioning = 0x1,
  AM_SEEKING_RelativePositioning = 0x2,
  AM_SEEKING_IncrementalPositioning = 0x3,
  AM_SEEKING_PositioningBitsMask = 0x3,
  AM_SEEKING_SeekToKeyFrame = 0x4,
  AM_SEEKING_ReturnTime = 0x8,
  AM_SEEKING_Segment = 0x10,
  AM_SEEKING_NoFlush = 0x20,
};

// CheckCapabilities over the capabilities an object has: keeps in *asked
// the bits it offers; S_OK for all (or none asked), S_FALSE for some, E_FAIL
// for none.
inline HRESULT CheckSeekingCapabilities(DWORD have, DWORD* asked) {
  if (!asked) return E_POINTER;
  DWORD wanted = *asked;
  *asked = wanted & have;
  if (wanted == 0) return S_OK;
  if (*asked == 0) return E_FAIL;
  return *asked == wanted ? S_OK : S_FALSE;
}

// Positions in the current time format (TIME_FORMAT_MEDIA_TIME: 100-ns
// units; TIME_FORMAT_FRAME: frame numbers of the video stream).
struct IMediaSeeking : IUnknown {
  static constexpr IID iid = IID_IMediaSeeking;
  virtual HRESULT GetCapabilities(DWORD* capabilities) = 0;
  // S_OK all asked bits, S_FALSE some, E_FAIL none; *capabilities keeps the
  // ones offered.
  virtual HRESULT CheckCapabilities(DWORD* capabilities) = 0;
  virtual HRESULT IsFormatSupported(const GUID* format) = 0;
  virtual HRESULT QueryPreferredFormat(GUID* format) = 0;
  virtual HRESULT GetTimeFormat(GUID* format) = 0;
  virtual HRESULT IsUsingTimeFormat(const GUID* format) = 0;
  virtual HRESULT SetTimeFormat(const GUID* format) = 0;
  virtual HRESULT GetDuration(LONGLONG* duration) = 0;
  virtual HRESULT GetStopPosition(LONGLONG* stop) = 0;
  virtual HRESULT GetCurrentPosition(LONGLONG* current) = 0;
  virtual HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                                    const GUID* source_format) = 0;
  virtual HRESULT SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) = 0;
  virtual HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) = 0;
  virtual HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) = 0;
  virtual HRESULT SetRate(double rate) = 0;
  virtual HRESULT GetRate(double* rate) = 0;
  virtual HRESULT GetPreroll(LONGLONG* preroll) = 0;
};

// The older position interface, in seconds; the graph answers it from its
// IMediaSeeking.
struct IMediaPosition : IUnknown {
  static constexpr IID iid = IID_IMediaPosition;
  virtual HRESULT get_Duration(REFTIME* length) = 0;
  virtual HRESULT put_CurrentPosition(REFTIME time) = 0;
  virtual HRESULT get_CurrentPosition(REFTIME* time) = 0;
  virtual HRESULT get_StopTime(REFTIME* time) = 0;
  virtual HRESULT put_StopTime(REFTIME time) = 0;
  virtual HRESULT get_PrerollTime(REFTIME* time) = 0;
  virtual HRESULT put_PrerollTime(REFTIME time) = 0;
  virtual HRESULT put_Rate(double rate) = 0;
  virtual HRESULT get_Rate(double* rate) = 0;
  virtual HRESULT CanSeekForward(LONG* can) = 0;   // OATRUE (-1) or OAFALSE (0)
  virtual HRESULT CanSeekBackward(LONG* can) = 0;
};
constexpr LONG OATRUE = -1;
constexpr LONG OAFALSE = 0;

// Volume: attenuation in hundredths of a decibel, -10000 (silence) to 0;
// gain = 10^(volume / 2000). Balance: -10000 (left only) to 10000 (right only).
struct IBasicAudio : IUnknown {
  static constexpr IID iid = IID_IBasicAudio;
  virtual HRESULT put_Volume(LONG volume) = 0;   // E_INVALIDARG outside the range
  virtual HRESULT get_Volume(LONG* volume) = 0;
  virtual HRESULT put_Balance(LONG balance) = 0;
  virtual HRESULT get_Balance(LONG* balance) = 0;
};

struct IBasicVideo : IUnknown {
  static constexpr IID iid = IID_IBasicVideo;
  virtual HRESULT get_AvgTimePerFrame(REFTIME* time) = 0;
  virtual HRESULT get_SourceWidth(LONG* width) = 0;
  virtual HRESULT get_SourceHeight(LONG* height) = 0;
  virtual HRESULT SetSourcePosition(LONG left, LONG top, LONG width, LONG height) = 0;
  virtual HRESULT GetSourcePosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;
  virtual HRESULT SetDefaultSourcePosition() = 0;
  virtual HRESULT SetDestinationPosition(LONG left, LONG top, LONG width, LONG height) = 0;
  virtual HRESULT GetDestinationPosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;
  virtual HRESULT SetDefaultDestinationPosition() = 0;
  virtual HRESULT GetVideoSize(LONG* width, LONG* height) = 0;
  // A packed DIB of the frame on show: size only when image is null.
  virtual HRESULT GetCurrentImage(LONG* size, LONG* image) = 0;
};

// The renderer's window: here the VideoSurface of the owner window; the
// picture is placed inside the owner at the window position.
struct IVideoWindow : IUnknown {
  static constexpr IID iid = IID_IVideoWindow;
  virtual HRESULT put_Owner(OAHWND owner) = 0;
  virtual HRESULT get_Owner(OAHWND* owner) = 0;
  virtual HRESULT put_MessageDrain(OAHWND drain) = 0;
  virtual HRESULT get_MessageDrain(OAHWND* drain) = 0;
  virtual HRESULT put_WindowStyle(LONG style) = 0;
  virtual HRESULT get_WindowStyle(LONG* style) = 0;
  virtual HRESULT put_WindowStyleEx(LONG style) = 0;
  virtual HRESULT get_WindowStyleEx(LONG* style) = 0;
  virtual HRESULT put_AutoShow(LONG auto_show) = 0;
  virtual HRESULT get_AutoShow(LONG* auto_show) = 0;
  virtual HRESULT put_Visible(LONG visible) = 0;
  virtual HRESULT get_Visible(LONG* visible) = 0;
  virtual HRESULT put_BorderColor(LONG colour) = 0;
  virtual HRESULT get_BorderColor(LONG* colour) = 0;
  virtual HRESULT SetWindowForeground(LONG focus) = 0;
  virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) = 0;
  virtual HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) = 0;
  virtual HRESULT put_FullScreenMode(LONG full_screen) = 0;
  virtual HRESULT get_FullScreenMode(LONG* full_screen) = 0;
};

// The members of IBasicVideo and IVideoWindow as a class that implements
// them declares them (the video renderer, and the graph that forwards them).
#define VS_IBASICVIDEO_OVERRIDES                                                      \
  HRESULT get_AvgTimePerFrame(REFTIME* time) override;                                \
  HRESULT get_SourceWidth(LONG* width) override;                                      \
  HRESULT get_SourceHeight(LONG* height) override;                                    \
  HRESULT SetSourcePosition(LONG left, LONG top, LONG width, LONG height) override;   \
  HRESULT GetSourcePosition(LONG* left, LONG* top, LONG* width, LONG* height) override; \
  HRESULT SetDefaultSourcePosition() override;                                        \
  HRESULT SetDestinationPosition(LONG left, LONG top, LONG width, LONG height) override; \
  HRESULT GetDestinationPosition(LONG* left, LONG* top, LONG* width, LONG* height) override; \
  HRESULT SetDefaultDestinationPosition() override;                                   \
  HRESULT GetVideoSize(LONG* width, LONG* height) override;                           \
  HRESULT GetCurrentImage(LONG* size, LONG* image) override;
#define VS_IVIDEOWINDOW_OVERRIDES                                                     \
  HRESULT put_Owner(OAHWND owner) override;                                           \
  HRESULT get_Owner(OAHWND* owner) override;                                          \
  HRESULT put_MessageDrain(OAHWND drain) override;                                    \
  HRESULT get_MessageDrain(OAHWND* drain) override;                                   \
  HRESULT put_WindowStyle(LONG style) override;                                       \
  HRESULT get_WindowStyle(LONG* style) override;                                      \
  HRESULT put_WindowStyleEx(LONG style) override;                                     \
  HRESULT get_WindowStyleEx(LONG* style) override;                                    \
  HRESULT put_AutoShow(LONG auto_show) override;                                      \
  HRESULT get_AutoShow(LONG* auto_show) override;                                     \
  HRESULT put_Visible(LONG visible) override;                                         \
  HRESULT get_Visible(LONG* visible) override;                                        \
  HRESULT put_BorderColor(LONG colour) override;                                      \
  HRESULT get_BorderColor(LONG* colour) override;                                     \
  HRESULT SetWindowForeground(LONG focus) override;                                   \
  HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height) override;   \
  HRESULT GetWindowPosition(LONG* left, LONG* top, LONG* width, LONG* height) override; \
  HRESULT put_FullScreenMode(LONG full_screen) override;                              \
  HRESULT get_FullScreenMode(LONG* full_screen) override;

// Frame stepping: while paused, Step(n) shows the n-th next frame and then
// posts EC_STEP_COMPLETE; S_OK from CanStep when a video renderer can step.
struct IVideoFrameStep : IUnknown {
  static constexpr IID iid = IID_IVideoFrameStep;
  virtual HRESULT Step(DWORD frames, IUnknown* step_object) = 0;
  virtual HRESULT CanStep(LONG multiple, IUnknown* step_object) = 0;
  virtual HRESULT CancelStep() = 0;
};

// Where a writer writes. The name is a UTF-16 path; GetCurFile hands out a
// CoTaskMemAlloc'ed copy.
struct IFileSinkFilter : IUnknown {
  static constexpr IID iid = IID_IFileSinkFilter;
  virtual HRESULT SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE* mt) = 0;
  virtual HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* mt) = 0;
};

// A source filter created by class identifier is told its file here.
struct IFileSourceFilter : IUnknown {
  static constexpr IID iid = IID_IFileSourceFilter;
  virtual HRESULT Load(LPCOLESTR file, const AM_MEDIA_TYPE* mt) = 0;      // mt may be null
  virtual HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* mt) = 0;     // CoTaskMemAlloc'ed name
};

struct CAUUID {
  ULONG cElems;
  GUID* pElems;  // CoTaskMemAlloc'ed
};
struct ISpecifyPropertyPages : IUnknown {
  static constexpr IID iid = IID_ISpecifyPropertyPages;
  virtual HRESULT GetPages(CAUUID* pages) = 0;
};

struct IFileSinkFilter;
// Builds writing graphs: the writer for a file, then stream by stream from a
// source pin through an optional intermediate filter to the writer's next
// free input pin.
struct ICaptureGraphBuilder2 : IUnknown {
  static constexpr IID iid = IID_ICaptureGraphBuilder2;
  virtual HRESULT SetFiltergraph(IGraphBuilder* graph) = 0;
  virtual HRESULT GetFiltergraph(IGraphBuilder** graph) = 0;  // makes a graph when none was set
  // type: the CLSID of a writer filter, or MEDIASUBTYPE_Avi / MEDIASUBTYPE_Asf
  // for the platform's AVI and ASF writer classes (CLSID_AviDest,
  // CLSID_WMAsfWriter of capture_graph_builder.h, created like any other
  // class). The writer is given the file name through IFileSinkFilter (a
  // refused name fails the call) and added to the graph as "Mux". sink may
  // be null.
  virtual HRESULT SetOutputFileName(const GUID* type, LPCOLESTR file, IBaseFilter** multiplexer,
                                    IFileSinkFilter** sink) = 0;
  virtual HRESULT FindInterface(const GUID* category, const GUID* type, IBaseFilter* filter, REFIID iid,
                                void** object) = 0;
  // source: an IPin, or an IBaseFilter whose first unconnected output is
  // used. intermediate and sink may be null (sink null: render with the
  // default renderer). The sink's first unconnected input pin is used.
  virtual HRESULT RenderStream(const GUID* category, const GUID* type, IUnknown* source, IBaseFilter* intermediate,
                               IBaseFilter* sink) = 0;
};

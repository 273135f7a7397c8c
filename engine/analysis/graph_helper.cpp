/*
 * Builds DirectShow graphs to learn how a file would play, grabs single frames, and edits a graph
 * owned by someone else. The probes each render the file into a graph of their own and inspect the
 * filters, pins or interfaces that result, so nothing carries over between calls. The editing
 * methods work on graph_, a borrowed pointer that has to be set first and must stay alive while
 * they run. Pin lookups by direction or name go through one shared search.
 */
#include <string_view>

#include "analysis/graph_helper.h"

#include "analysis/stream_detector.h"

#include "com/ptr.h"
#include "dshow/builtin.h"
#include "dshow/guids.h"
#include "dshow/media_det.h"

namespace vidrune {

namespace {

// A fresh graph with the file rendered into it; null when either fails.
ComPtr<IGraphBuilder> RenderedGraph(const char16_t* path) {
  ComPtr<IGraphBuilder> graph;
  if (!path || FAILED(vs::dshow::Create(CLSID_FilterGraph, graph.Put()))) return nullptr;
  if (FAILED(graph->RenderFile(path, nullptr))) return nullptr;
  return graph;
}

bool HasFilter(IGraphBuilder* graph, const char16_t* name) {
  ComPtr<IBaseFilter> filter;
  return SUCCEEDED(graph->FindFilterByName(name, filter.Put())) && filter;
}

}  // namespace

CGraphHelper::CGraphHelper() { vs::dshow::RegisterBuiltinClasses(); }

CGraphHelper::~CGraphHelper() = default;

int CGraphHelper::IsEnableRendering(const char16_t* path) {
  ComPtr<IGraphBuilder> graph = RenderedGraph(path);
  if (!graph) return kRenderNone;
  // The answer rests on the renderers that rendering placed in the graph, recognised by exact
  // name; a renderer under another name counts as absent.
  bool audio = HasFilter(graph.Get(), u"Default DirectSound Device");
  bool video = HasFilter(graph.Get(), u"Video Renderer");
  if (video && audio) return kRenderVideoAudio;
  if (video) return kRenderVideoOnly;
  if (audio) return kRenderAudioOnly;
  return kRenderNone;
}

int CGraphHelper::IsEnableSeeking(const char16_t* path) {
  ComPtr<IGraphBuilder> graph = RenderedGraph(path);
  if (!graph) return 0;
  ComPtr<IMediaSeeking> seeking = graph.As<IMediaSeeking>();
  DWORD caps = 0;
  if (!seeking || FAILED(seeking->GetCapabilities(&caps))) return 0;
  return (caps & AM_SEEKING_CanSeekAbsolute) ? 1 : 0;
}

int CGraphHelper::ProbeVideoRgbClass(const char16_t* path) {
  ComPtr<IGraphBuilder> graph = RenderedGraph(path);
  if (!graph) return kRgbOther;
  ComPtr<IBaseFilter> renderer;
  if (FAILED(graph->FindFilterByName(u"Video Renderer", renderer.Put())) || !renderer) return kRgbOther;
  ComPtr<IPin> pin;
  // The named pin is tried first; a renderer without a pin of that name falls back to its first
  // input pin.
  if (FAILED(FindPinByName(renderer.Get(), PINDIR_INPUT, pin.Put(), u"VMR Input0")) &&
      FAILED(GetFirstPin(renderer.Get(), PINDIR_INPUT, pin.Put())))
    return kRgbOther;
  AM_MEDIA_TYPE mt{};
  // On success mt owns an allocated format block, so the paths after this call must reach
  // FreeMediaType; the failure return has nothing to free.
  if (FAILED(pin->ConnectionMediaType(&mt))) return kRgbOther;
  int result = kRgbOther;
  if (mt.majortype == MEDIATYPE_Video) {
    if (mt.subtype == MEDIASUBTYPE_RGB24) result = kRgb24;
    else if (mt.subtype == MEDIASUBTYPE_RGB32) result = kRgb32;
    else if (mt.subtype == MEDIASUBTYPE_RGB555 || mt.subtype == MEDIASUBTYPE_RGB565) result = kRgb16;
  }
  FreeMediaType(mt);
  return result;
}

int CGraphHelper::GrabFrame(const char16_t* path, std::int32_t second, LONG width, LONG height,
                            std::vector<BYTE>& frame) {
  frame.clear();
  if (!path) return kGrabFailed;
  CStreamDetector video;
  if (!video.Open(path) || !video.SelectFirstVideo()) return kGrabFailed;
  IMediaDet* detector = video.Get();
  // Second 0 has no earlier position to fall back on, so its failure is reported as plain
  // kGrabFailed, which keeps callers from retrying the same grab.
  const int failure = second != 0 ? kGrabFailedAtSecond : kGrabFailed;
  double at = static_cast<double>(second);
  LONG size = 0;
  // A null buffer makes the detector report the size it needs for this width and height; the
  // second call then fills a buffer of that size, so both calls must pass the same dimensions.
  if (FAILED(detector->GetBitmapBits(at, &size, nullptr, width, height)) || size <= 0) return failure;
  frame.resize(static_cast<size_t>(size));
  if (FAILED(detector->GetBitmapBits(at, &size, reinterpret_cast<char*>(frame.data()), width, height))) {
    frame.clear();
    return failure;
  }
  return kGrabbed;
}

HRESULT CGraphHelper::AddFilterByClsid(REFCLSID clsid, IBaseFilter** filter, const char16_t* name) {
  if (!filter) return E_POINTER;
  *filter = nullptr;
  HRESULT hr = vs::dshow::CreateObject(clsid, IID_IBaseFilter, reinterpret_cast<void**>(filter));
  if (FAILED(hr)) {
    *filter = nullptr;
    return hr;
  }
  // Creation comes before this check, so without a graph, or when adding fails, the caller still
  // receives a filter reference that it has to release.
  if (!graph_) return E_FAIL;
  return graph_->AddFilter(*filter, name);
}

int CGraphHelper::RenderFile(const char16_t* path) {
  if (!graph_ || !path) return 0;
  ComPtr<IBaseFilter> source;
  if (SUCCEEDED(graph_->AddSourceFilter(path, path, source.Put())) && source &&
      RenderOutputPins(source.Get()) == S_OK)
    return 1;
  return SUCCEEDED(graph_->RenderFile(path, nullptr)) ? 1 : 0;
}

HRESULT CGraphHelper::RenderOutputPins(IBaseFilter* filter) {
  if (!filter) return E_POINTER;
  if (!graph_) return E_FAIL;
  ComPtr<IEnumPins> pins;
  HRESULT hr = filter->EnumPins(pins.Put());
  if (FAILED(hr)) return hr;
  int rendered = 0;
  IPin* raw = nullptr;
  while (pins->Next(1, &raw, nullptr) == S_OK) {
    // Next hands over a reference of its own. Adopt takes it without adding another, so the pin is
    // released on each pass, including the continue and return paths.
    ComPtr<IPin> pin = ComPtr<IPin>::Adopt(raw);
    PIN_DIRECTION dir;
    hr = pin->QueryDirection(&dir);
    if (FAILED(hr)) return hr;
    if (dir != PINDIR_OUTPUT) continue;
    ComPtr<IPin> peer;
    // A pin that already has a peer is skipped and does not count as rendered; a filter whose
    // outputs are all connected therefore yields E_FAIL.
    if (SUCCEEDED(pin->ConnectedTo(peer.Put())) && peer) continue;
    // A pin that fails to render does not stop the loop: with two open outputs and one failure,
    // rendered is 1 and the result S_OK.
    if (SUCCEEDED(graph_->Render(pin.Get()))) ++rendered;
  }
  return rendered > 0 ? S_OK : E_FAIL;
}

HRESULT CGraphHelper::RemoveAllFilters() {
  if (!graph_) return E_FAIL;
  ComPtr<IEnumFilters> filters;
  HRESULT hr = graph_->EnumFilters(filters.Put());
  if (FAILED(hr)) return hr;
  IBaseFilter* filter = nullptr;
  while (filters->Next(1, &filter, nullptr) == S_OK) {
    graph_->RemoveFilter(filter);
    // This drops the enumerator's reference, and comes after RemoveFilter because the graph may
    // hold the only other one.
    filter->Release();
    // The membership changed: start over from a fresh enumeration.
    filters = nullptr;
    hr = graph_->EnumFilters(filters.Put());
    if (FAILED(hr)) return hr;
  }
  return hr;
}

namespace {
// The first pin of the direction whose information can be read and, when a
// name is given, whose name is that name.
HRESULT FindPin(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin, const char16_t* name) {
  if (!filter || !pin) return E_POINTER;
  *pin = nullptr;
  ComPtr<IEnumPins> pins;
  if (FAILED(filter->EnumPins(pins.Put())) || !pins) return E_FAIL;
  IPin* raw = nullptr;
  while (pins->Next(1, &raw, nullptr) == S_OK) {
    ComPtr<IPin> held = ComPtr<IPin>::Adopt(raw);
    PIN_INFO info{};
    if (FAILED(held->QueryPinInfo(&info))) continue;
    // QueryPinInfo adds a reference to the owning filter; without this release each inspected pin
    // would leak one.
    if (info.pFilter) info.pFilter->Release();
    // The view compares characters, not pointers, and the match is exact and case-sensitive. A
    // null name accepts the first pin of the direction.
    if (info.dir == direction && (!name || std::u16string_view(info.achName) == name)) {
      *pin = held.Detach();
      return S_OK;
    }
  }
  return E_FAIL;
}
}  // namespace

HRESULT CGraphHelper::GetFirstPin(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin) {
  return FindPin(filter, direction, pin, nullptr);
}

HRESULT CGraphHelper::FindPinByName(IBaseFilter* filter, PIN_DIRECTION direction, IPin** pin, const char16_t* name) {
  // FindPin reads a null name as "any name", so it is refused here rather than quietly returning
  // the first pin.
  if (!name) return E_POINTER;
  return FindPin(filter, direction, pin, name);
}

}  // namespace vidrune

// What the graph answers on behalf of its renderers: audio on the first
// filter with IBasicAudio, video on the first with IBasicVideo/IVideoWindow,
// frame steps on the first with IVideoFrameStep. Without such a renderer
// the calls fail with E_NOINTERFACE.
#include "dshow/filter_graph.h"

namespace vs::dshow {

template <class T>
ComPtr<T> CFilterGraph::FirstWith() {
  for (auto& f : Filters()) {
    ComPtr<T> found = f.template As<T>();
    if (found) return found;
  }
  return nullptr;
}

#define VS_VIA(Iface, call)                \
  {                                        \
    ComPtr<Iface> target = FirstWith<Iface>(); \
    if (!target) return E_NOINTERFACE;     \
    return target->call;                   \
  }

HRESULT CFilterGraph::put_Volume(LONG volume) VS_VIA(IBasicAudio, put_Volume(volume))
HRESULT CFilterGraph::get_Volume(LONG* volume) VS_VIA(IBasicAudio, get_Volume(volume))
HRESULT CFilterGraph::put_Balance(LONG balance) VS_VIA(IBasicAudio, put_Balance(balance))
HRESULT CFilterGraph::get_Balance(LONG* balance) VS_VIA(IBasicAudio, get_Balance(balance))

HRESULT CFilterGraph::get_AvgTimePerFrame(REFTIME* time) VS_VIA(IBasicVideo, get_AvgTimePerFrame(time))
HRESULT CFilterGraph::get_SourceWidth(LONG* width) VS_VIA(IBasicVideo, get_SourceWidth(width))
HRESULT CFilterGraph::get_SourceHeight(LONG* height) VS_VIA(IBasicVideo, get_SourceHeight(height))
HRESULT CFilterGraph::SetSourcePosition(LONG l, LONG t, LONG w, LONG h) VS_VIA(IBasicVideo, SetSourcePosition(l, t, w, h))
HRESULT CFilterGraph::GetSourcePosition(LONG* l, LONG* t, LONG* w, LONG* h)
    VS_VIA(IBasicVideo, GetSourcePosition(l, t, w, h))
HRESULT CFilterGraph::SetDefaultSourcePosition() VS_VIA(IBasicVideo, SetDefaultSourcePosition())
HRESULT CFilterGraph::SetDestinationPosition(LONG l, LONG t, LONG w, LONG h)
    VS_VIA(IBasicVideo, SetDestinationPosition(l, t, w, h))
HRESULT CFilterGraph::GetDestinationPosition(LONG* l, LONG* t, LONG* w, LONG* h)
    VS_VIA(IBasicVideo, GetDestinationPosition(l, t, w, h))
HRESULT CFilterGraph::SetDefaultDestinationPosition() VS_VIA(IBasicVideo, SetDefaultDestinationPosition())
HRESULT CFilterGraph::GetVideoSize(LONG* width, LONG* height) VS_VIA(IBasicVideo, GetVideoSize(width, height))
HRESULT CFilterGraph::GetCurrentImage(LONG* size, LONG* image) VS_VIA(IBasicVideo, GetCurrentImage(size, image))

HRESULT CFilterGraph::put_Owner(OAHWND owner) VS_VIA(IVideoWindow, put_Owner(owner))
HRESULT CFilterGraph::get_Owner(OAHWND* owner) VS_VIA(IVideoWindow, get_Owner(owner))
HRESULT CFilterGraph::put_MessageDrain(OAHWND drain) VS_VIA(IVideoWindow, put_MessageDrain(drain))
HRESULT CFilterGraph::get_MessageDrain(OAHWND* drain) VS_VIA(IVideoWindow, get_MessageDrain(drain))
HRESULT CFilterGraph::put_WindowStyle(LONG style) VS_VIA(IVideoWindow, put_WindowStyle(style))
HRESULT CFilterGraph::get_WindowStyle(LONG* style) VS_VIA(IVideoWindow, get_WindowStyle(style))
HRESULT CFilterGraph::put_WindowStyleEx(LONG style) VS_VIA(IVideoWindow, put_WindowStyleEx(style))
HRESULT CFilterGraph::get_WindowStyleEx(LONG* style) VS_VIA(IVideoWindow, get_WindowStyleEx(style))
HRESULT CFilterGraph::put_AutoShow(LONG auto_show) VS_VIA(IVideoWindow, put_AutoShow(auto_show))
HRESULT CFilterGraph::get_AutoShow(LONG* auto_show) VS_VIA(IVideoWindow, get_AutoShow(auto_show))
HRESULT CFilterGraph::put_Visible(LONG visible) VS_VIA(IVideoWindow, put_Visible(visible))
HRESULT CFilterGraph::get_Visible(LONG* visible) VS_VIA(IVideoWindow, get_Visible(visible))
HRESULT CFilterGraph::put_BorderColor(LONG colour) VS_VIA(IVideoWindow, put_BorderColor(colour))
HRESULT CFilterGraph::get_BorderColor(LONG* colour) VS_VIA(IVideoWindow, get_BorderColor(colour))
HRESULT CFilterGraph::SetWindowForeground(LONG focus) VS_VIA(IVideoWindow, SetWindowForeground(focus))
HRESULT CFilterGraph::SetWindowPosition(LONG l, LONG t, LONG w, LONG h) VS_VIA(IVideoWindow, SetWindowPosition(l, t, w, h))
HRESULT CFilterGraph::GetWindowPosition(LONG* l, LONG* t, LONG* w, LONG* h)
    VS_VIA(IVideoWindow, GetWindowPosition(l, t, w, h))
HRESULT CFilterGraph::put_FullScreenMode(LONG full) VS_VIA(IVideoWindow, put_FullScreenMode(full))
HRESULT CFilterGraph::get_FullScreenMode(LONG* full) VS_VIA(IVideoWindow, get_FullScreenMode(full))

HRESULT CFilterGraph::CanStep(LONG multiple, IUnknown* step_object) VS_VIA(IVideoFrameStep, CanStep(multiple, step_object))
HRESULT CFilterGraph::CancelStep() VS_VIA(IVideoFrameStep, CancelStep())

HRESULT CFilterGraph::Step(DWORD frames, IUnknown* step_object) {
  ComPtr<IVideoFrameStep> target = FirstWith<IVideoFrameStep>();
  if (!target) return E_NOINTERFACE;
  if (target->CanStep(0, step_object) != S_OK) return VFW_E_FRAME_STEP_UNSUPPORTED;
  // Steps happen on a paused graph.
  FILTER_STATE s;
  GetState(DWORD{0}, &s);
  if (s != State_Paused) {
    HRESULT hr = Pause();
    if (FAILED(hr)) return hr;
  }
  return target->Step(frames, step_object);
}

#undef VS_VIA

}  // namespace vs::dshow

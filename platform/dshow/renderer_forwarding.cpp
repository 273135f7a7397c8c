// The graph's audio and video interfaces, answered by its renderers.
#include "dshow/renderer_forwarding.h"

// Expands to a whole method body, braces included, so its uses take no semicolon. Via gets the
// interface type and a lambda that makes the call on the target Via supplies, and what Via returns
// becomes the method's result. The call argument is pasted behind target->, so it must be a
// complete call written with the method's own parameter names; the commas inside its parentheses
// do not split it into further macro arguments. The lambda captures those parameters by reference,
// so it has to run before the method returns.
#define VS_VIA(Iface, call) \
  { return Via<Iface>([&](Iface* target) { return target->call; }); }

// Each method from here on forwards to the method of the same name with its arguments unchanged.
// Nothing is checked, converted or remembered here, so null pointers and out-of-range values go on
// as they came. The interface named first decides who is asked: IBasicAudio for volume and
// balance, IBasicVideo for picture sizes and rectangles, IVideoWindow for the window. For example,
// put_Volume(-600) runs Via<IBasicAudio> with a lambda that returns target->put_Volume(-600). A
// method added here must name the interface that declares it, since the call is compiled against
// that type.
HRESULT CRendererForwarding::put_Volume(LONG volume) VS_VIA(IBasicAudio, put_Volume(volume))
HRESULT CRendererForwarding::get_Volume(LONG* volume) VS_VIA(IBasicAudio, get_Volume(volume))
HRESULT CRendererForwarding::put_Balance(LONG balance) VS_VIA(IBasicAudio, put_Balance(balance))
HRESULT CRendererForwarding::get_Balance(LONG* balance) VS_VIA(IBasicAudio, get_Balance(balance))

HRESULT CRendererForwarding::get_AvgTimePerFrame(REFTIME* time) VS_VIA(IBasicVideo, get_AvgTimePerFrame(time))
HRESULT CRendererForwarding::get_SourceWidth(LONG* width) VS_VIA(IBasicVideo, get_SourceWidth(width))
HRESULT CRendererForwarding::get_SourceHeight(LONG* height) VS_VIA(IBasicVideo, get_SourceHeight(height))
HRESULT CRendererForwarding::SetSourcePosition(LONG l, LONG t, LONG w, LONG h) VS_VIA(IBasicVideo, SetSourcePosition(l, t, w, h))
HRESULT CRendererForwarding::GetSourcePosition(LONG* l, LONG* t, LONG* w, LONG* h)
    VS_VIA(IBasicVideo, GetSourcePosition(l, t, w, h))
HRESULT CRendererForwarding::SetDefaultSourcePosition() VS_VIA(IBasicVideo, SetDefaultSourcePosition())
HRESULT CRendererForwarding::SetDestinationPosition(LONG l, LONG t, LONG w, LONG h)
    VS_VIA(IBasicVideo, SetDestinationPosition(l, t, w, h))
HRESULT CRendererForwarding::GetDestinationPosition(LONG* l, LONG* t, LONG* w, LONG* h)
    VS_VIA(IBasicVideo, GetDestinationPosition(l, t, w, h))
HRESULT CRendererForwarding::SetDefaultDestinationPosition() VS_VIA(IBasicVideo, SetDefaultDestinationPosition())
HRESULT CRendererForwarding::GetVideoSize(LONG* width, LONG* height) VS_VIA(IBasicVideo, GetVideoSize(width, height))
HRESULT CRendererForwarding::GetCurrentImage(LONG* size, LONG* image) VS_VIA(IBasicVideo, GetCurrentImage(size, image))

HRESULT CRendererForwarding::put_Owner(OAHWND owner) VS_VIA(IVideoWindow, put_Owner(owner))
HRESULT CRendererForwarding::get_Owner(OAHWND* owner) VS_VIA(IVideoWindow, get_Owner(owner))
HRESULT CRendererForwarding::put_MessageDrain(OAHWND drain) VS_VIA(IVideoWindow, put_MessageDrain(drain))
HRESULT CRendererForwarding::get_MessageDrain(OAHWND* drain) VS_VIA(IVideoWindow, get_MessageDrain(drain))
HRESULT CRendererForwarding::put_WindowStyle(LONG style) VS_VIA(IVideoWindow, put_WindowStyle(style))
HRESULT CRendererForwarding::get_WindowStyle(LONG* style) VS_VIA(IVideoWindow, get_WindowStyle(style))
HRESULT CRendererForwarding::put_WindowStyleEx(LONG style) VS_VIA(IVideoWindow, put_WindowStyleEx(style))
HRESULT CRendererForwarding::get_WindowStyleEx(LONG* style) VS_VIA(IVideoWindow, get_WindowStyleEx(style))
HRESULT CRendererForwarding::put_AutoShow(LONG auto_show) VS_VIA(IVideoWindow, put_AutoShow(auto_show))
HRESULT CRendererForwarding::get_AutoShow(LONG* auto_show) VS_VIA(IVideoWindow, get_AutoShow(auto_show))
HRESULT CRendererForwarding::put_Visible(LONG visible) VS_VIA(IVideoWindow, put_Visible(visible))
HRESULT CRendererForwarding::get_Visible(LONG* visible) VS_VIA(IVideoWindow, get_Visible(visible))
HRESULT CRendererForwarding::put_BorderColor(LONG colour) VS_VIA(IVideoWindow, put_BorderColor(colour))
HRESULT CRendererForwarding::get_BorderColor(LONG* colour) VS_VIA(IVideoWindow, get_BorderColor(colour))
HRESULT CRendererForwarding::SetWindowForeground(LONG focus) VS_VIA(IVideoWindow, SetWindowForeground(focus))
HRESULT CRendererForwarding::SetWindowPosition(LONG l, LONG t, LONG w, LONG h) VS_VIA(IVideoWindow, SetWindowPosition(l, t, w, h))
HRESULT CRendererForwarding::GetWindowPosition(LONG* l, LONG* t, LONG* w, LONG* h)
    VS_VIA(IVideoWindow, GetWindowPosition(l, t, w, h))
HRESULT CRendererForwarding::put_FullScreenMode(LONG full) VS_VIA(IVideoWindow, put_FullScreenMode(full))
HRESULT CRendererForwarding::get_FullScreenMode(LONG* full) VS_VIA(IVideoWindow, get_FullScreenMode(full))

#undef VS_VIA

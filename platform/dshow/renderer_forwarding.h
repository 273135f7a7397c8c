// CRendererForwarding: IBasicAudio, IBasicVideo and IVideoWindow answered by
// the object's first filter that offers each (the graph's renderers), listed
// and forwarded once; E_NOINTERFACE without such a filter.
#pragma once
#include "com/ptr.h"
#include "dshow/control.h"

class CRendererForwarding : public IBasicAudio, public IBasicVideo, public IVideoWindow {
 public:
  // IBasicAudio
  HRESULT put_Volume(LONG volume) override;
  HRESULT get_Volume(LONG* volume) override;
  HRESULT put_Balance(LONG balance) override;
  HRESULT get_Balance(LONG* balance) override;

  VS_IBASICVIDEO_OVERRIDES
  VS_IVIDEOWINDOW_OVERRIDES

 protected:
  // The first filter offering the interface, with a reference, or null.
  virtual ComPtr<IUnknown> FirstOffering(REFIID iid) = 0;

 private:
  template <class Interface, class Call>
  HRESULT Via(Call call) {
    ComPtr<IUnknown> found = FirstOffering(Interface::iid);
    ComPtr<Interface> target = found ? found.template As<Interface>() : nullptr;
    return target ? call(target.Get()) : E_NOINTERFACE;
  }
};

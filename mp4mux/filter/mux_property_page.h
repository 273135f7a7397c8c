// The MP4 writer's property page: the writer's name and version beside its
// logo. It carries no settings; it shows only a filter that answers
// IMpeg4MuxWriter.
#pragma once
#include "contract/mp4_writer.h"
#include "proppage/base_property_page.h"

class CMpeg4MuxPropertyPage : public CBasePropertyPage {
 public:
  static CUnknown* CreateInstance(IUnknown* outer, HRESULT* hr);

  // E_POINTER without an object, E_NOINTERFACE for one that is not the
  // writer (E_FAIL when it answers with nothing).
  HRESULT OnConnect(IUnknown* object) override;
  HRESULT OnDisconnect() override;
  HRESULT OnActivate() override;
  HRESULT OnDeactivate() override;
  // A command while active makes the page dirty and tells the site; while
  // inactive it is dropped. Other messages go to the base.
  INT_PTR OnReceiveMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) override;
  // Nothing to write back: S_OK while connected, else E_POINTER.
  HRESULT OnApplyChanges() override;

 private:
  CMpeg4MuxPropertyPage(IUnknown* outer, HRESULT* hr);
  ~CMpeg4MuxPropertyPage() override;

  IMpeg4MuxWriter* writer_ = nullptr;
  bool active_ = false;
};

// The base of a filter's property page: the page site, the objects shown,
// the dirty flag, and the page's dialog, made from the page's template as a
// child of the window its frame gives (in the program's window layer, also
// for a page served by a module). A page overrides the On* steps:
//
//   class CMyPage : public CBasePropertyPage {
//     HRESULT OnConnect(IUnknown* object) override;    // take what the page shows
//     HRESULT OnDisconnect() override;                  // and let it go
//     INT_PTR OnReceiveMessage(HWND, UINT, WPARAM, LPARAM) override;
//     HRESULT OnApplyChanges() override;
//   };
//
// The frame calls every method on the user-interface thread.
#pragma once
#include <string>

#include "dshow/unknown_base.h"
#include "proppage/property_page.h"
#include "win/dialog_template.h"

class CBasePropertyPage : public CUnknown, public IPropertyPage {
 public:
  // dialog: the page's template in pixels, a child window (WS_CHILD), known
  // by dialog_id; title: what the frame shows on the page's tab.
  CBasePropertyPage(const char* name, IUnknown* outer, UINT dialog_id, vs::DialogTemplate dialog, std::string title);
  ~CBasePropertyPage() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // IPropertyPage
  HRESULT SetPageSite(IPropertyPageSite* site) override;
  HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) override;
  HRESULT Deactivate() override;
  HRESULT GetPageInfo(PROPPAGEINFO* info) override;
  HRESULT SetObjects(ULONG count, IUnknown** objects) override;
  HRESULT Show(UINT command) override;
  HRESULT Move(const RECT* rect) override;
  HRESULT IsPageDirty() override { return m_bDirty ? S_OK : S_FALSE; }
  HRESULT Apply() override;
  HRESULT Help(LPCOLESTR help_folder) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG* msg) override { return E_NOTIMPL; }

  // The steps a page fills in. OnConnect gets the one object the frame
  // shows (possibly null); OnActivate runs once the window exists, before it
  // is placed and shown; OnApplyChanges only while the page is dirty.
  virtual HRESULT OnConnect(IUnknown* object) { return S_OK; }
  virtual HRESULT OnDisconnect() { return S_OK; }
  virtual HRESULT OnActivate() { return S_OK; }
  virtual HRESULT OnDeactivate() { return S_OK; }
  virtual HRESULT OnApplyChanges() { return S_OK; }
  // A message of the page's dialog, from WM_INITDIALOG on; TRUE when the page
  // handled it, FALSE (the base) leaves it to the dialog.
  virtual INT_PTR OnReceiveMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) { return FALSE; }

 protected:
  HWND m_hwnd = nullptr;  // the page's dialog while active
  IPropertyPageSite* m_pPageSite = nullptr;
  bool m_bDirty = false;
  bool m_bObjectSet = false;  // connected to an object

 private:
  static INT_PTR PageProc(void* context, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

  UINT dialog_id_;
  vs::DialogTemplate dialog_;
  std::string title_;
};

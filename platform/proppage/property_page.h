// Property pages: the page a filter names through ISpecifyPropertyPages, and
// the site (a property frame) that shows it. The frame gives the page its
// objects, a parent window and a place; the page reports its changes to the
// site and applies them when asked.
#pragma once
#include "com/unknown.h"
#include "win/messages.h"

constexpr IID IID_IPropertyPageSite = MakeGuid("{B196B28C-BAB4-101A-B69C-00AA00341D07}");
constexpr IID IID_IPropertyPage = MakeGuid("{B196B28D-BAB4-101A-B69C-00AA00341D07}");

// What a page tells its site (IPropertyPageSite::OnStatusChange).
constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1, PROPPAGESTATUS_VALIDATE = 0x2, PROPPAGESTATUS_CLEAN = 0x4;

// A page's description for its frame; the strings are CoTaskMemAlloc'ed and
// the frame frees them.
struct PROPPAGEINFO {
  ULONG cb;           // sizeof(PROPPAGEINFO)
  LPOLESTR pszTitle;  // the frame's tab text
  SIZE size;          // the page's size in pixels
  LPOLESTR pszDocString;
  LPOLESTR pszHelpFile;
  DWORD dwHelpContext;
};

struct IPropertyPageSite : IUnknown {
  static constexpr IID iid = IID_IPropertyPageSite;
  virtual HRESULT OnStatusChange(DWORD flags) = 0;
  virtual HRESULT GetLocaleID(LCID* locale) = 0;
  virtual HRESULT GetPageContainer(IUnknown** container) = 0;
  virtual HRESULT TranslateAccelerator(MSG* msg) = 0;
};

struct IPropertyPage : IUnknown {
  static constexpr IID iid = IID_IPropertyPage;
  virtual HRESULT SetPageSite(IPropertyPageSite* site) = 0;  // null: the frame lets go
  // Makes the page's window in parent at rect (parent's client coordinates).
  virtual HRESULT Activate(HWND parent, const RECT* rect, BOOL modal) = 0;
  virtual HRESULT Deactivate() = 0;
  virtual HRESULT GetPageInfo(PROPPAGEINFO* info) = 0;
  // The objects the page shows; 0 objects: the page lets go of them.
  virtual HRESULT SetObjects(ULONG count, IUnknown** objects) = 0;
  virtual HRESULT Show(UINT command) = 0;  // SW_SHOW, SW_SHOWNORMAL or SW_HIDE
  virtual HRESULT Move(const RECT* rect) = 0;
  virtual HRESULT IsPageDirty() = 0;  // S_OK when changed since the last Apply, else S_FALSE
  virtual HRESULT Apply() = 0;
  virtual HRESULT Help(LPCOLESTR help_folder) = 0;
  virtual HRESULT TranslateAccelerator(MSG* msg) = 0;
};

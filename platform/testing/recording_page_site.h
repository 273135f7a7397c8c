// A property frame's page site for tests: records what the page tells it.
// Header-only; the test holds it on the stack and the page's references
// are counted, so a test can see that the page let go.
#pragma once
#include <vector>

#include "proppage/property_page.h"

namespace vs::testing {

class RecordingPageSite final : public IPropertyPageSite {
 public:
  std::vector<DWORD> status_changes;
  int references = 0;

  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IPropertyPageSite) {
      *object = static_cast<IPropertyPageSite*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return static_cast<ULONG>(++references); }
  ULONG Release() override { return static_cast<ULONG>(--references); }

  HRESULT OnStatusChange(DWORD flags) override {
    status_changes.push_back(flags);
    return S_OK;
  }
  HRESULT GetLocaleID(LCID* locale) override { return E_NOTIMPL; }
  HRESULT GetPageContainer(IUnknown** container) override { return E_NOTIMPL; }
  HRESULT TranslateAccelerator(MSG* msg) override { return E_NOTIMPL; }
};

}  // namespace vs::testing

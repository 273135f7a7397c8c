/*
 * Connects the property page to a filter's IMpeg4MuxWriter interface and reports user input to the
 * page site. OnConnect stores a counted reference in writer_, which OnDisconnect or the destructor
 * releases. Commands mark the page as changed only between OnActivate and OnDeactivate.
 */
#include "mux_property_page.h"

#include <new>

#include "mux_page_dialog.h"

CUnknown* CMpeg4MuxPropertyPage::CreateInstance(IUnknown* outer, HRESULT* hr) {
  auto* page = new (std::nothrow) CMpeg4MuxPropertyPage(outer, hr);
  if (!page && hr) *hr = E_OUTOFMEMORY;
  return page;
}

CMpeg4MuxPropertyPage::CMpeg4MuxPropertyPage(IUnknown* outer, HRESULT*)
    : CBasePropertyPage("MP4 writer property page", outer, boxwright::kPageDialogId, boxwright::MuxPageDialog(),
                        boxwright::MuxPageTitle()) {}

CMpeg4MuxPropertyPage::~CMpeg4MuxPropertyPage() {
  if (writer_) writer_->Release();
}

HRESULT CMpeg4MuxPropertyPage::OnConnect(IUnknown* object) {
  if (!object) return E_POINTER;
  IMpeg4MuxWriter* writer = nullptr;
  if (FAILED(object->QueryInterface(IID_IMpeg4MuxWriter, reinterpret_cast<void**>(&writer)))) return E_NOINTERFACE;
  if (!writer) return E_FAIL;
  // The old reference is dropped only once the new one is held, so a failed query leaves the page
  // connected as before.
  if (writer_) writer_->Release();
  writer_ = writer;
  active_ = false;
  return S_OK;
}

HRESULT CMpeg4MuxPropertyPage::OnDisconnect() {
  if (writer_) {
    writer_->Release();
    writer_ = nullptr;
  }
  return S_OK;
}

HRESULT CMpeg4MuxPropertyPage::OnActivate() {
  active_ = true;
  return S_OK;
}

HRESULT CMpeg4MuxPropertyPage::OnDeactivate() {
  active_ = false;
  return S_OK;
}

INT_PTR CMpeg4MuxPropertyPage::OnReceiveMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_COMMAND) return CBasePropertyPage::OnReceiveMessage(dialog, message, wparam, lparam);
  // Commands that arrive while the page is inactive are still answered with TRUE but do not mark
  // it dirty.
  if (active_) {
    m_bDirty = true;
    if (m_pPageSite) m_pPageSite->OnStatusChange(PROPPAGESTATUS_DIRTY);
  }
  return TRUE;
}

// Copies no settings to the filter; it only checks that one is connected.
HRESULT CMpeg4MuxPropertyPage::OnApplyChanges() { return writer_ ? S_OK : E_POINTER; }

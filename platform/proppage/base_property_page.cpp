/*
 * Keeps a property page's state between its frame's calls: the site, the connected object, the
 * dirty flag and the dialog. A non-null m_hwnd means the page is active; Deactivate, Show and Move
 * refuse without it. Dialog messages arrive in PageProc, which finds the page through the context
 * pointer given at creation. SetObjects must have connected an object before Apply runs the page's
 * own step. Derived pages act through the On* steps and set m_bDirty themselves.
 */
#include "proppage/base_property_page.h"

#include <algorithm>
#include <utility>

#include "base/utf.h"
#include "com/creation.h"
#include "com/object.h"
#include "win/module_dialogs.h"

CBasePropertyPage::CBasePropertyPage(const char* name, IUnknown* outer, UINT dialog_id, vs::DialogTemplate dialog,
                                     std::string title)
    : CUnknown(name, outer), dialog_id_(dialog_id), dialog_(std::move(dialog)), title_(std::move(title)) {
  vs::ModuleLock();  // the page's window calls into the module that serves it
}

CBasePropertyPage::~CBasePropertyPage() {
  // Cleared first: the dialog's last messages no longer reach the page.
  if (HWND dialog = std::exchange(m_hwnd, nullptr)) vs::DestroyModuleDialog(dialog);
  if (m_pPageSite) m_pPageSite->Release();
  vs::ModuleUnlock();
}

HRESULT CBasePropertyPage::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  if (iid == IID_IPropertyPage) return GetInterface(static_cast<IPropertyPage*>(this), object);
  return CUnknown::NonDelegatingQueryInterface(iid, object);
}

// The new site is referenced before the old one is released, so passing the same site again cannot
// drop its last reference.
HRESULT CBasePropertyPage::SetPageSite(IPropertyPageSite* site) {
  if (site) site->AddRef();
  if (m_pPageSite) m_pPageSite->Release();
  m_pPageSite = site;
  return S_OK;
}

HRESULT CBasePropertyPage::Activate(HWND parent, const RECT* rect, BOOL) {
  if (!rect) return E_POINTER;
  if (m_hwnd) return E_UNEXPECTED;
  // No window layer, or no parent window: no page.
  HWND dialog = vs::CreateModuleDialog(dialog_id_, dialog_, parent, &PageProc, this);
  if (!dialog) return E_FAIL;
  // PageProc has already set this if WM_INITDIALOG came during creation.
  m_hwnd = dialog;
  HRESULT hr = OnActivate();
  if (FAILED(hr)) {
    // Clearing m_hwnd first keeps the dialog's closing messages from the page's OnReceiveMessage.
    vs::DestroyModuleDialog(std::exchange(m_hwnd, nullptr));
    return hr;
  }
  Move(rect);
  return Show(SW_SHOWNORMAL);
}

HRESULT CBasePropertyPage::Deactivate() {
  if (!m_hwnd) return E_UNEXPECTED;
  // A page that refuses to be left stays as it is.
  HRESULT hr = OnDeactivate();
  if (FAILED(hr)) return hr;
  vs::DestroyModuleDialog(std::exchange(m_hwnd, nullptr));
  return S_OK;
}

HRESULT CBasePropertyPage::GetPageInfo(PROPPAGEINFO* info) {
  if (!info) return E_POINTER;
  const std::u16string title = vs::Utf8ToUtf16(title_);
  // Room for the terminator too: "Seite ü" has 7 UTF-16 units, so 8 are allocated. The caller
  // frees the text.
  auto* text = static_cast<LPOLESTR>(CoTaskMemAlloc((title.size() + 1) * sizeof(OLECHAR)));
  if (!text) return E_OUTOFMEMORY;
  *std::copy(title.begin(), title.end(), text) = u'\0';
  *info = PROPPAGEINFO{sizeof(PROPPAGEINFO), text, dialog_.size, nullptr, nullptr, 0};
  return S_OK;
}

// The old object is let go before count is checked, so a call with two objects fails and still
// leaves the page disconnected.
HRESULT CBasePropertyPage::SetObjects(ULONG count, IUnknown** objects) {
  if (m_bObjectSet) {
    m_bObjectSet = false;
    OnDisconnect();
  }
  if (count == 0) return S_OK;
  if (count > 1) return E_UNEXPECTED;  // a page shows one object
  HRESULT hr = OnConnect(objects ? objects[0] : nullptr);
  // A refused object does not count as connected: it gets no OnDisconnect, and Apply returns
  // E_UNEXPECTED.
  m_bObjectSet = SUCCEEDED(hr);
  return hr;
}

HRESULT CBasePropertyPage::Show(UINT command) {
  if (!m_hwnd) return E_UNEXPECTED;
  if (command != SW_SHOW && command != SW_SHOWNORMAL && command != SW_HIDE) return E_INVALIDARG;
  return vs::ShowModuleDialog(m_hwnd, static_cast<int>(command)) ? S_OK : E_FAIL;
}

HRESULT CBasePropertyPage::Move(const RECT* rect) {
  if (!rect) return E_POINTER;
  if (!m_hwnd) return E_UNEXPECTED;
  return vs::MoveModuleDialog(m_hwnd, *rect) ? S_OK : E_FAIL;
}

HRESULT CBasePropertyPage::Apply() {
  if (!m_bObjectSet) return E_UNEXPECTED;
  if (!m_bDirty) return S_OK;
  HRESULT hr = OnApplyChanges();
  // A failed apply leaves the page dirty, so the next Apply tries again.
  if (SUCCEEDED(hr)) m_bDirty = false;
  return hr;
}

INT_PTR CBasePropertyPage::PageProc(void* context, HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* page = static_cast<CBasePropertyPage*>(context);
  // The page knows its dialog from WM_INITDIALOG on, and until the dialog or
  // the page goes.
  if (message == WM_INITDIALOG) page->m_hwnd = dialog;
  if (page->m_hwnd != dialog) return FALSE;
  INT_PTR handled = page->OnReceiveMessage(dialog, message, wparam, lparam);
  // The last message a window gets. Clearing after the page has seen it also covers a dialog
  // destroyed along with its parent.
  if (message == WM_NCDESTROY) page->m_hwnd = nullptr;
  return handled;
}

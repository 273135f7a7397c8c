// The graph's event interfaces over its EventQueue.
#include "dshow/filter_graph.h"

namespace vs::dshow {

// The handle still belongs to the event queue; the caller may wait on it but must not close it.
HRESULT CFilterGraph::GetEventHandle(OAEVENT* handle) {
  if (!handle) return E_POINTER;
  *handle = reinterpret_cast<OAEVENT>(events_.Handle());
  return S_OK;
}

HRESULT CFilterGraph::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeout_ms) {
  return events_.GetEvent(code, param1, param2, timeout_ms);
}

// Waits without taking lock_, so another thread can still pause or stop the graph meanwhile.
HRESULT CFilterGraph::WaitForCompletion(LONG timeout_ms, LONG* code) {
  return events_.WaitForCompletion(timeout_ms, code);
}

// EC_COMPLETE is the one event whose default handling can be switched; other codes are refused
// before they reach the queue. RestoreDefaultHandling undoes this.
HRESULT CFilterGraph::CancelDefaultHandling(LONG code) {
  if (code != EC_COMPLETE) return E_INVALIDARG;
  events_.SetDefaultHandling(code, false);
  return S_OK;
}

HRESULT CFilterGraph::RestoreDefaultHandling(LONG code) {
  if (code != EC_COMPLETE) return E_INVALIDARG;
  events_.SetDefaultHandling(code, true);
  return S_OK;
}

// No event of this graph carries parameters that need freeing.
HRESULT CFilterGraph::FreeEventParams(LONG, LONG_PTR, LONG_PTR) { return S_OK; }

HRESULT CFilterGraph::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance_data) {
  events_.SetNotifyWindow(window, message, instance_data);
  return S_OK;
}

HRESULT CFilterGraph::SetNotifyFlags(LONG flags) {
  if (flags & ~AM_MEDIAEVENT_NONOTIFY) return E_INVALIDARG;
  return S_OK;
}

HRESULT CFilterGraph::GetNotifyFlags(LONG* flags) {
  if (!flags) return E_POINTER;
  *flags = 0;
  return S_OK;
}

// Takes no graph lock, so this call does not itself wait for a Run or Stop that holds lock_ on
// another thread.
HRESULT CFilterGraph::Notify(LONG code, LONG_PTR param1, LONG_PTR param2) {
  events_.Notify(code, param1, param2);
  return S_OK;
}

}  // namespace vs::dshow

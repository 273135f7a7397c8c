// The graph's event queue: events from filters (IMediaEventSink::Notify on
// any thread) and from the application, read with GetEvent; an optional
// window is sent a message for every event queued. EC_COMPLETE from the
// rendering filters is counted: the application sees one EC_COMPLETE once
// every renderer of the run has sent its own (unless default handling of
// EC_COMPLETE is cancelled, then each comes through).
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>

#include "dshow/control.h"
#include "dshow/critsec.h"

namespace vs::dshow {

// How window messages are posted: normally the window layer's poster (see
// base/message_pump.h); a poster set here replaces it (tests observe posts).
using PostMessageFn = bool (*)(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
void SetNotifyMessagePoster(PostMessageFn post);

class EventQueue {
 public:
  // Queues an event from a filter or the application (count rules above).
  void Notify(LONG code, LONG_PTR param1, LONG_PTR param2);
  // S_OK with the next event; E_ABORT when none came within timeout_ms
  // (INFINITE_WAIT: until an event comes or the graph goes away).
  HRESULT GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeout_ms);
  // Waits for EC_COMPLETE, EC_ERRORABORT or EC_USERABORT since the last
  // Reset; E_ABORT on timeout; VFW_E_WRONG_STATE when the graph is not
  // running (or stops while waiting) and nothing completed: a stopped graph
  // never completes, so nobody waits for it.
  HRESULT WaitForCompletion(LONG timeout_ms, LONG* code);
  // Whether the graph runs (WaitForCompletion's waiters watch it).
  void SetRunning(bool running);

  // A new run: renderers expected, nothing completed yet.
  void StartRun(const std::set<const void*>& renderers);
  // Forgets completions (seek, stop) but keeps queued events.
  void ResetCompletion();
  void SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance);
  void SetDefaultHandling(LONG code, bool enabled);
  bool HasCompleted();
  // Wakes every waiter for good (the graph is going away).
  void Shutdown();
  CAMEvent* Handle() { return &handle_; }

 private:
  struct Event {
    LONG code;
    LONG_PTR param1, param2;
  };
  void Queue(const Event& event);  // with mutex_ held

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Event> events_;
  std::set<const void*> renderers_;
  std::set<const void*> completed_;
  bool complete_sent_ = false;
  LONG completion_code_ = 0;
  bool default_complete_ = true;
  bool shutdown_ = false;
  bool running_ = false;
  OAHWND window_ = 0;
  LONG message_ = 0;
  LONG_PTR instance_ = 0;
  CAMEvent handle_{true};
};

}  // namespace vs::dshow

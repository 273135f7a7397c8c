/*
 * Gathers events in one locked queue, hands them out in arrival order and records when a run has
 * completed. Notify holds back EC_COMPLETE until it is due and passes other codes to Queue, which
 * stores the event, signals the handle, wakes waiters and posts to the window if one is set.
 * GetEvent and WaitForCompletion sleep on the same condition variable, so each change they watch
 * for ends in notify_all. StartRun clears the counts, so it has to come before the run's first
 * completion.
 */
#include "dshow/event_queue.h"

#include <atomic>
#include <cstdint>

#include "base/message_pump.h"

namespace vs::dshow {

namespace {
std::atomic<PostMessageFn> g_post{nullptr};
}

void SetNotifyMessagePoster(PostMessageFn post) { g_post = post; }

void EventQueue::Queue(const Event& event) {
  events_.push_back(event);
  // The manual-reset handle mirrors whether events_ holds anything. Set here and Reset in GetEvent
  // both run under mutex_, so the two stay in step.
  handle_.Set();
  if (event.code == EC_COMPLETE || event.code == EC_ERRORABORT || event.code == EC_USERABORT) {
    // The first ending event wins: EC_ERRORABORT followed by EC_COMPLETE leaves EC_ERRORABORT for
    // WaitForCompletion.
    if (completion_code_ == 0) completion_code_ = event.code;
  }
  changed_.notify_all();
  // A poster set here (tests) goes first, else the window layer's.
  PostMessageFn post = g_post.load();
  if (!post) post = &vs::PostWindowMessage;
  if (window_)
    post(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window_)), static_cast<UINT>(message_), 0,
         static_cast<LPARAM>(instance_));
}

void EventQueue::Notify(LONG code, LONG_PTR param1, LONG_PTR param2) {
  std::lock_guard lock(mutex_);
  if (code == EC_COMPLETE && default_complete_) {
    const void* who = reinterpret_cast<const void*>(param2);
    // param2 identifies the sender. With renderers A and B, A's EC_COMPLETE goes unqueued, a
    // repeat of it adds nothing to the set, and B's queues one event. With no renderers the first
    // one passes at once.
    if (who) completed_.insert(who);
    bool all = true;
    for (const void* r : renderers_)
      if (!completed_.count(r)) all = false;
    if (!all || complete_sent_) return;
    complete_sent_ = true;
    Queue(Event{EC_COMPLETE, S_OK, 0});
    return;
  }
  Queue(Event{code, param1, param2});
}

HRESULT EventQueue::GetEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, LONG timeout_ms) {
  if (!code || !param1 || !param2) return E_POINTER;
  std::unique_lock lock(mutex_);
  auto ready = [&] { return !events_.empty() || shutdown_; };
  if (timeout_ms < 0) changed_.wait(lock, ready);
  else changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready);
  // Tests the queue rather than the wait's result, so events left at shutdown are still handed out
  // before E_ABORT.
  if (events_.empty()) {
    *code = 0;
    *param1 = *param2 = 0;
    return E_ABORT;
  }
  Event e = events_.front();
  events_.pop_front();
  if (events_.empty()) handle_.Reset();
  *code = e.code;
  *param1 = e.param1;
  *param2 = e.param2;
  return S_OK;
}

HRESULT EventQueue::WaitForCompletion(LONG timeout_ms, LONG* code) {
  if (!code) return E_POINTER;
  std::unique_lock lock(mutex_);
  auto ready = [&] { return completion_code_ != 0 || shutdown_ || !running_; };
  if (timeout_ms < 0) changed_.wait(lock, ready);
  else changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready);
  *code = completion_code_;
  if (completion_code_ != 0) return S_OK;
  return running_ && !shutdown_ ? E_ABORT : VFW_E_WRONG_STATE;
}

void EventQueue::SetRunning(bool running) {
  {
    // Changing the flag under mutex_ keeps a waiter from missing it between its test and its
    // sleep.
    std::lock_guard lock(mutex_);
    running_ = running;
  }
  changed_.notify_all();
}

void EventQueue::StartRun(const std::set<const void*>& renderers) {
  std::lock_guard lock(mutex_);
  renderers_ = renderers;
  completed_.clear();
  complete_sent_ = false;
  completion_code_ = 0;
}

void EventQueue::ResetCompletion() {
  std::lock_guard lock(mutex_);
  completed_.clear();
  complete_sent_ = false;
  completion_code_ = 0;
}

bool EventQueue::HasCompleted() {
  std::lock_guard lock(mutex_);
  return complete_sent_;
}

void EventQueue::SetNotifyWindow(OAHWND window, LONG message, LONG_PTR instance) {
  std::lock_guard lock(mutex_);
  window_ = window;
  message_ = message;
  instance_ = instance;
}

void EventQueue::SetDefaultHandling(LONG code, bool enabled) {
  std::lock_guard lock(mutex_);
  if (code == EC_COMPLETE) default_complete_ = enabled;
}

void EventQueue::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    shutdown_ = true;
  }
  changed_.notify_all();
}

}  // namespace vs::dshow

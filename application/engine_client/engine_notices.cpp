/*
 * Guards one process-wide sink with a mutex, so it can be swapped while another thread is showing
 * a notice.
 */
#include "engine_client/engine_notices.h"

#include <mutex>

#include "base/log.h"

namespace engine_client {
namespace {
std::mutex g_lock;
NoticeSink g_sink;
}  // namespace

NoticeSink SetNoticeSink(NoticeSink sink) {
  std::lock_guard<std::mutex> hold(g_lock);
  std::swap(g_sink, sink);
  return sink;
}

void ShowNotice(const std::string& text) {
  NoticeSink sink;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    // The copy is called after the lock is released, so a sink may itself call ShowNotice or
    // SetNoticeSink without deadlock.
    sink = g_sink;
  }
  if (sink)
    sink(text);
  else
    vs::LogWarning("engine client", "%s", text.c_str());
}

}  // namespace engine_client

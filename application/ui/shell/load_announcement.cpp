/*
 * Holds tasks back until a load is announced, then posts them in the order they came. The
 * announcement comes when the delay runs out, or when the object is destroyed first.
 * AnnounceLocked does it once, with m_lock held, so no later Post can overtake the held tasks.
 */
#include "ui/shell/load_announcement.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "ui/shell/main_messages.h"

LoadAnnouncement::LoadAnnouncement(HWND window, int delayMs) : m_hWnd(window), m_bAnnounced(!window) {
  if (m_bAnnounced) return;
  if (delayMs <= 0) {
    std::lock_guard lock(m_lock);
    AnnounceLocked(true);
    return;
  }
  try {
    m_thread = std::thread([this, delayMs] {
      std::unique_lock lock(m_lock);
      // The wait releases the lock, so Post can go on filling m_held. If the end comes first, the
      // tasks are posted without WM_FILE_LOAD_BEGIN.
      const bool endedFirst = m_wake.wait_for(lock, std::chrono::milliseconds(delayMs), [this] { return m_bOver; });
      AnnounceLocked(!endedFirst);
    });
  } catch (const std::system_error&) {
    std::lock_guard lock(m_lock);
    AnnounceLocked(true);  // no thread to wait on: announced at once
  }
}

LoadAnnouncement::~LoadAnnouncement() {
  {
    std::lock_guard lock(m_lock);
    m_bOver = true;
  }
  m_wake.notify_all();
  if (m_thread.joinable()) m_thread.join();
}

void LoadAnnouncement::Post(std::function<void()> task) {
  std::lock_guard lock(m_lock);
  if (m_bAnnounced)
    vs::PostThreadTask(std::move(task));
  else
    m_held.push_back(std::move(task));
}

void LoadAnnouncement::AnnounceLocked(bool notice) {
  if (m_bAnnounced) return;
  m_bAnnounced = true;
  if (notice) ::PostMessage(m_hWnd, WM_FILE_LOAD_BEGIN, 0, 0);
  for (std::function<void()>& task : m_held) vs::PostThreadTask(std::move(task));
  m_held.clear();
}

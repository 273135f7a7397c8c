// A load's announcement (WM_FILE_LOAD_BEGIN, which shows the loading
// indicator), made once its delay has passed while the work still runs:
// the indicator appears when it always did, the work does not wait for it,
// and a load over sooner shows no indicator at all (it would only flash).
// What the work hands to the user-interface thread before the delay is
// held back and follows the announcement, so the window sees the notice
// first, as ever.
#pragma once
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "win/wnd.h"

class LoadAnnouncement {
 public:
  // Without a window there is nothing to announce: tasks go at once.
  LoadAnnouncement(HWND window, int delayMs);
  // The work is over: what was held back goes now, without the notice if
  // the delay has not passed.
  ~LoadAnnouncement();
  LoadAnnouncement(const LoadAnnouncement&) = delete;
  LoadAnnouncement& operator=(const LoadAnnouncement&) = delete;

  // Runs task on the user-interface thread, after the announcement.
  void Post(std::function<void()> task);

 private:
  // Posts the notice (when asked for), then what was held back.
  void AnnounceLocked(bool notice);

  HWND m_hWnd;
  std::mutex m_lock;
  std::condition_variable m_wake;
  bool m_bOver = false;
  bool m_bAnnounced;
  std::vector<std::function<void()>> m_held;
  std::thread m_thread;
};

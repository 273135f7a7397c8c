// ExportFollower: the worker that keeps a paused preview of the project at
// the position the encode has reached. The progress page's timers hand it
// the encoded position; the worker moves the preview there (seek, pause)
// after every period while following, and rests while idle. Only the worker
// calls the preview's engine client between Start and End, so the two never
// overlap; End returns once the worker has stopped.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class CTimelineEditor;

class ExportFollower {
 public:
  enum Command : int { kIdle = 0, kFollow = 1, kEnd = 2 };

  explicit ExportFollower(CTimelineEditor& preview, std::chrono::milliseconds period = std::chrono::milliseconds(100))
      : preview_(preview), period_(period) {}
  ~ExportFollower() { End(); }
  ExportFollower(const ExportFollower&) = delete;
  ExportFollower& operator=(const ExportFollower&) = delete;

  void Start();
  // The position the encode has reached and the project's length, ms.
  void Follow(std::int32_t encoded_ms, std::int32_t duration_ms);
  // Asks the worker to stop and waits for it (at most one engine call).
  void End();
  bool Running() const { return thread_.joinable(); }
  // How many times the preview was moved.
  int Moves() const { return moves_.load(); }
  std::int32_t ShownMs() const { return shown_.load(); }

 private:
  void Loop();

  CTimelineEditor& preview_;
  const std::chrono::milliseconds period_;
  std::atomic<int> command_{kIdle};
  std::atomic<std::int32_t> encoded_{0}, duration_{1}, shown_{-1};
  std::atomic<int> moves_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

// The publicity banner of the preview panel: short news items of the maker,
// downloaded as a tagged UTF-16 text from an address of option.ini and slid
// across a dark band one after another. While an item is held still a
// click opens its link in the browser, and the pointer resting on the
// banner holds the animation.
//
// The download runs on a worker thread with time limits and a size cap and
// hands its result to the window by a posted message; parsing, drawing and
// the animation run on the user-interface thread, stepped by the window's
// timers (so the layer's clock drives them). A failed download or a text
// without a valid item leaves the band empty.
#pragma once
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gfx/bitmap.h"
#include "net/http_get.h"
#include "ui/shell/publicity_data.h"
#include "win/message_map.h"
#include "win/wnd.h"

enum PublicityState : int {
  PUB_STATE_WAIT = 0, PUB_STATE_DOWNLOAD = 1, PUB_STATE_PARSE = 2, PUB_STATE_PREPARE = 3, PUB_STATE_ANIMATE = 4,
  PUB_STATE_PAUSE = 5, PUB_STATE_STOP = 6,
};

class CPublicity : public CWnd {
 public:
  static constexpr UINT kId = 146;
  static constexpr UINT kDownloaded = WM_USER + 600;  // the worker's result is ready
  static constexpr COLORREF kBackground = RGB(0x28, 0x28, 0x28);
  static constexpr int kMaxItemWidth = 4096;

  CPublicity();
  ~CPublicity() override;
  BOOL Create(const RECT& rect, CWnd* parent, UINT id);

  std::string m_strAddress;
  // Limits of the download; tests shorten them.
  vs::HttpGetLimits m_limits;

  // State read by tests.
  int State() const { return state_; }
  int NextState() const { return next_state_; }
  int ItemCount() const { return static_cast<int>(text_.items.size()); }
  int NextIndex() const { return next_index_; }
  const std::string& CurrentLink() const { return link_; }
  int Phase() const { return phase_; }
  POINT ItemPosition() const { return POINT{x_, y_}; }
  SIZE ItemSize() const { return SIZE{item_.Width(), item_.Height()}; }
  const PublicitySettings& Settings() const { return text_.settings; }
  bool DownloadRunning() const { return worker_.joinable() && !worker_done_; }

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CPublicity>& Map();

 private:
  struct Download;
  int OnCreate();
  void OnDestroy();
  void OnPaint(CDC& dc);
  BOOL OnErase(CDC*) { return TRUE; }
  void OnTimer(UINT_PTR id);
  void OnLButtonDown(UINT flags, POINT point);
  // The hand while a click would open the held item's link.
  bool OnSetCursor(WPARAM, LPARAM);
  void OnMouseMove(UINT flags, POINT point);
  void OnMouseHover(UINT flags, POINT point);
  void OnMouseLeave();
  LRESULT OnDownloaded(WPARAM, LPARAM);

  void SetState(int state, int next);
  // Waits the next-step pause, then goes to the next state.
  void Pause();
  void RunState();
  void StartDownload();
  bool ParseText();
  bool PrepareNextItem();
  void AnimateStep();
  void Hold(bool on);
  void Stop();

  std::shared_ptr<Download> download_;
  std::thread worker_;
  bool worker_done_ = false;
  std::string downloaded_;
  PublicityText text_;
  vs::Bitmap item_;
  RECT client_{};
  int x_ = 0, y_ = 0;
  int next_index_ = 0;
  std::string link_;
  int arrow_ = 0;
  int phase_ = 0;
  int state_ = PUB_STATE_WAIT;
  int next_state_ = PUB_STATE_WAIT;
  int pauses_ = 0;          // holds of the animation: the hold time and the pointer
  bool hover_paused_ = false;
  bool tracking_ = false;
};

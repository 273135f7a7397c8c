// The detailed-timeline page on the headless window layer, over a private
// program folder with plain skins (so pixels can be told apart), the
// generated language file and menus, a configuration and a clip manager.
// A stand-in main window records what the views send it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "backend/backend.h"
#include "base/paths.h"
#include "clips/clip_bgm.h"
#include "clips/clip_image.h"
#include "clips/clip_movie.h"
#include "clips/clip_photo.h"
#include "clips/clip_text.h"
#include "clips/clip_title.h"
#include "clips/clip_trans.h"
#include "clips/general_manager.h"
#include "config/app_config.h"
#include "ctl/controls.h"
#include "ctl/menu.h"
#include "ui/panels/panel_messages.h"
#include "ui/panels/timeline/edit_detail_wnd.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/tests/skin_files.h"
#include "win/message_map.h"
#include "win/ui_testing.h"

namespace timeline_test {

constexpr COLORREF kBackground = RGB(200, 200, 200), kCursorColour = RGB(230, 20, 20),
                   kCursorDragColour = RGB(20, 20, 230), kTick = RGB(83, 82, 82);
constexpr int kCursorW = 10, kCursorH = 18;

struct Sent {
  UINT message;
  WPARAM w;
  LPARAM l;
  bool operator==(const Sent&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Sent& s) {
  return o << "{WM_USER+" << (s.message - WM_USER) << ", " << static_cast<long long>(s.w) << ", " << s.l << "}";
}

// Records the views' notices (WM_USER+140 to +142).
class MainRecorder : public CWnd {
 public:
  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<MainRecorder>& Map() {
    static const vs::MessageMap<MainRecorder> map{{
        vs::OnMessage<&MainRecorder::Record<WM_TIMELINE_CHANGED>>(WM_TIMELINE_CHANGED),
        vs::OnMessage<&MainRecorder::Record<WM_TIMELINE_CURSOR_MOVED>>(WM_TIMELINE_CURSOR_MOVED),
        vs::OnMessage<&MainRecorder::Record<WM_TIMELINE_SELECTION_CHANGED>>(WM_TIMELINE_SELECTION_CHANGED),
    }, &CWnd::Map()};
    return map;
  }
  template <UINT M>
  LRESULT Record(WPARAM w, LPARAM l) {
    // The cursor's message time varies; only its presence counts.
    sent.push_back({M, w, M == WM_TIMELINE_CURSOR_MOVED ? 0 : l});
    return 0;
  }
  std::vector<Sent> sent;
};

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_folder_ = vs::ProgramFolder();
    const std::string root = folder_.Path() + "/";
    // Plain skins: a grey background, a red cursor (blue while dragged) with
    // a key-coloured corner, the program's scroll bar and eye buttons.
    std::vector<vs::Bitmap> cursor;
    for (COLORREF c : {kCursorColour, kCursorDragColour}) {
      vs::Bitmap b = skin_files::Solid(kCursorW, kCursorH, c);
      b.SetPixel(0, kCursorH - 1, skin_files::kKey);
      cursor.push_back(b);
    }
    folder_.Write("skin/skin00/img/edit_detail_img_cursor.KUB", skin_files::Kub(cursor));
    folder_.Write("skin/skin00/bg/edit_detail_bg_timeline.KUB", skin_files::Kub({skin_files::Solid(830, 148, kBackground)}));
    const std::filesystem::path program = VISTREL_PROGRAM_DIR;
    for (const char* f : {"lang.xml", "menus.xml", "skin/skin00/ctrl/cmm_scrollbar.KUB",
                          "skin/skin00/btn/edit_detail_cbtn_eye.KUB", "skin/skin00/bg/edit_detail_bg_menu.KUB"}) {
      std::filesystem::create_directories(std::filesystem::path(root + f).parent_path());
      std::filesystem::copy_file(program / f, root + f, std::filesystem::copy_options::overwrite_existing);
    }
    vs::SetProgramFolder(root);
    if (real_display_)
      vs::InitWindowLayer(vs::CreateSdl2Backend());
    else
      clock_ = &vs::testing::StartHeadlessUi();
    vs::RegisterStandardControls();
    config_ = std::make_unique<CAppConfig>("Vistrel(EN)");
    config_->m_nPreviewKind = 15;
    clips_ = std::make_unique<CClipGeneralManager>();
    context_ = std::make_unique<AppContext>(*config_);
    ASSERT_TRUE(main_.CreateEx(0, "", "main", WS_POPUP | WS_VISIBLE, RECT{0, 0, 960, 200}, nullptr, 0));
    context_->SetMainWindow(&main_);
    page_ = std::make_unique<CEditDetailWnd>(context_.get());
    ASSERT_TRUE(page_->Create(CEditDetailWnd::kTemplateId, &main_));
    page_->MoveWindow(0, 0, 941, 167);
    page_->ShowWindow(SW_SHOW);
    vs::testing::PumpUntilIdle();
  }
  void TearDown() override {
    page_.reset();
    main_.DestroyWindow();
    TimelinePresses() = {};
    clips_.reset();
    context_.reset();
    config_.reset();
    if (real_display_)
      vs::ShutdownWindowLayer();
    else
      vs::testing::StopHeadlessUi();
    vs::SetProgramFolder(saved_folder_);
  }

  CEditDetailCtrl& View() { return page_->Timeline(); }
  // Sets the zoom as the main window does, and re-anchors the view.
  void Zoom(int z) {
    config_->m_nZoom = z;
    View().Rescale();
    vs::testing::PumpUntilIdle();
  }
  vs::Bitmap Pixels() { return vs::testing::WindowPixels(&View()); }

  template <class T>
  T* Add(std::int32_t start, std::int32_t length, const char* name = "") {
    auto* clip = new T();
    clip->m_tmStart = start;
    clip->m_tmIn = 0;
    clip->m_tmOut = length;
    clip->m_tmLength = std::max(length, clip->m_tmLength.m_nTime);
    clip->m_strName = name;
    clips_->AddClip(clip);
    return clip;
  }

  // A transition of `length` ms at `start` attached to a main clip.
  CClipTrans* Attach(CClipBase* owner, std::int32_t start, std::int32_t length = 1000) {
    auto* t = new CClipTrans();
    t->m_tmStart = start;
    t->m_tmOut = length;
    t->m_strName = "";
    t->SetLinkedClip(owner);
    owner->SetLinkedClip(t);
    clips_->AddClip(t);
    return t;
  }

  skin_files::Folder folder_;
  std::string saved_folder_;
  // Set by a test's constructor: the page on the display through SDL2 (no
  // manual clock then) instead of the headless back-end.
  bool real_display_ = false;
  vs::ManualClock* clock_ = nullptr;
  std::unique_ptr<CAppConfig> config_;
  std::unique_ptr<CClipGeneralManager> clips_;
  std::unique_ptr<AppContext> context_;
  MainRecorder main_;
  std::unique_ptr<CEditDetailWnd> page_;
};

}  // namespace timeline_test

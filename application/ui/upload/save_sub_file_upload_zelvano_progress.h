// The first portal's progress page: the shared progress page with the
// portal's preset (MP4, 480 x 360, 500 / 56 kbit/s, a key frame every 5 s,
// 30 frames per second); at the end its client asks for the result and posts
// the description.
#pragma once
#include "ui/upload/portal_progress_page.h"

class CSaveSubFileUploadZelvanoProgress : public CPortalProgressPage {
 public:
  static constexpr UINT kTemplateId = 558;
  enum : UINT { kChoiceClose = 1228 };
  static constexpr UploadPreset kPreset{480, 360, 500, 56};

  CSaveSubFileUploadZelvanoProgress();
};

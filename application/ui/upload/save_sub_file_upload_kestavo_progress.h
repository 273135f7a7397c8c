// The second portal's progress page: the shared progress page with the
// portal's preset (MP4 at 30 frames per second, a key frame every 5 s, 44.1
// kHz stereo; NORMAL 448 x 336 at 400 / 56 kbit/s, HD 960 x 720 at 1872 /
// 128 kbit/s). The upload record carries the encoded file's bit rate and play
// time; the upload is done once the portal has confirmed it.
#pragma once
#include "ui/upload/portal_progress_page.h"

class CSaveSubFileUploadKestavoProgress : public CPortalProgressPage {
 public:
  static constexpr UINT kTemplateId = 555;
  enum : UINT { kChoiceClose = 1211, kChoiceQuit = 1210, kChoicePowerOff = 1209 };
  static constexpr UploadPreset kNormal{448, 336, 400, 56}, kHd{960, 720, 1872, 128};
  // The portal answered the upload without confirming it.
  static constexpr int kRefused = -81;

  CSaveSubFileUploadKestavoProgress();
};

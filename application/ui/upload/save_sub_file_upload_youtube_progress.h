// The video site's progress page: the shared progress page with the site's
// preset (MP4, 640 x 480, 2000 / 56 kbit/s, a key frame every 5 s, 30
// frames per second). Only the site's result 201 counts as done; any other
// answer, or the connection lost, is a failed upload (message 18 with its
// cause). A finished upload shows message 14 and offers no page.
#pragma once
#include "ui/upload/portal_progress_page.h"

class CSaveSubFileUploadYoutubeProgress : public CPortalProgressPage {
 public:
  static constexpr UINT kTemplateId = 161;
  enum : UINT {
    kChoiceClose = 1271,
    kCaption = 1274,
    kCloseName = 1275,
    kChoiceFrame = 1278,
    kProgressFrame = 1279,
    kPreviewFrame = 1280,
    kVideo = 1289
  };
  static constexpr UploadPreset kPreset{640, 480, 2000, 56};
  // The codes the page posts: the site's result was not 201; the
  // connection was lost.
  static constexpr int kNotCreated = 0, kConnectionLost = -99;

  CSaveSubFileUploadYoutubeProgress();
};

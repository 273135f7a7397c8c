/*
 * Connects the shared progress page to the video site's upload client. The adapter turns the
 * client's results into the codes the page works with, and FailureKey turns those codes into the
 * keys of the texts that explain a failure. It keeps no client pointer but asks for it in each
 * call, so a missing client shows up as an empty path, a refused start or a failure code.
 */
#include "ui/upload/save_sub_file_upload_youtube_progress.h"

#include "upload/define_save.h"
#include "upload/youtube_upload.h"

namespace {

using Page = CSaveSubFileUploadYoutubeProgress;

class YoutubeProgressAdapter : public UploadProgressAdapter {
 public:
  const char* SiteName() const override { return "video site"; }
  std::string UploadFilePath() const override {
    const CYoutubeUpload* client = Client();
    return client ? client->UploadFilePath : std::string();
  }
  void ApplyPreset(CTimelineEditor& encoder) const override { ApplyUploadPreset(encoder, Page::kPreset); }
  bool StartUpload() override {
    CYoutubeUpload* client = Client();
    // Only the value 1 counts as started; a missing client is a failed start too.
    return client && client->StartUpload() == 1;
  }
  int Progress() const override {
    const CYoutubeUpload* client = Client();
    const int progress = client ? client->GetUploadProgress() : CYoutubeUpload::kProgressConnectionLost;
    // The client's own code for a lost connection becomes the page's -99, which FailureKey knows;
    // any other value, such as 40, passes unchanged. A missing client takes the same way and also
    // ends as -99.
    return progress == CYoutubeUpload::kProgressConnectionLost ? Page::kConnectionLost : progress;
  }
  // The library waits (within its time limit) for the site's answer, so a
  // slow answer is not taken for a failure.
  int FinishUpload() override {
    CYoutubeUpload* client = Client();
    // Any result but 1, or no client, becomes kNotCreated, which is 0 and leads to
    // "youtube_fail_result".
    return client && client->FinishUpload() == 1 ? kTaken : Page::kNotCreated;
  }
  void CancelUpload() override {
    if (CYoutubeUpload* client = Client()) client->CancelUpload();
  }
  // A lost connection is a failed upload like any other here (message 18).
  int ConnectionLostCode() const override { return kNoCode; }
  const char* FailureKey(int code) const override {
    return code == Page::kNotCreated        ? "youtube_fail_result"
           : code == Page::kConnectionLost ? "youtube_fail_connection"
                                            : nullptr;
  }
  int CompletionMessage() const override { return 14; }
  std::string FinishedPageAddress() const override { return {}; }
  bool OpenFinishedPage() const override { return false; }

 private:
  // Two things may be missing, the holder and the library in it; both give null, which the callers
  // test.
  CYoutubeUpload* Client() const { return Clients() ? Clients()->Youtube() : nullptr; }
  static constexpr int kNoCode = 1;  // never a failure code
};

}  // namespace

// The button ids are counted up from the first: 1271 to 1273 for the choices and 1275 to 1277 for
// their names. 1274 between them is the caption, so neither run can grow without new ids.
CSaveSubFileUploadYoutubeProgress::CSaveSubFileUploadYoutubeProgress()
    : CPortalProgressPage(kTemplateId, {{kChoiceClose, kChoiceClose + 1, kChoiceClose + 2}, kVideo,
                                        {kPreviewFrame, kChoiceFrame, kProgressFrame}, kCaption,
                                        {kCloseName, kCloseName + 1, kCloseName + 2},
                                        "//IDD_SAVE_SUB_FILE_UPLOAD_YOUTUBE_PROGRESS"},
                          {"img", "upload_progress.KUB", 0, {190, 322, 340, 342}},
                          std::make_unique<YoutubeProgressAdapter>()) {}

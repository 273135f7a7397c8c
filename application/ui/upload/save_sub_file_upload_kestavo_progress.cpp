/*
 * Connects the shared progress page to this portal's client. The adapter supplies the file path
 * and preset for the encode, then starts the upload and reports its progress in codes the page
 * understands. It looks the client up on each call instead of keeping a pointer, and each method
 * that uses the client has an answer for a missing one.
 */
#include "ui/upload/save_sub_file_upload_kestavo_progress.h"

#include "engine_client/media_info.h"
#include "ui/upload/portal_pages.h"
#include "upload/define_save.h"
#include "upload/kestavo_upload.h"

namespace {

using Page = CSaveSubFileUploadKestavoProgress;

class KestavoProgressAdapter : public UploadProgressAdapter {
 public:
  const char* SiteName() const override { return "second portal"; }
  std::string UploadFilePath() const override {
    const CKestavoUpload* client = Client();
    return client ? client->UploadFilePath : std::string();
  }
  void ApplyPreset(CTimelineEditor& encoder) const override {
    const CKestavoUpload* client = Client();
    // Only an HdImage of 1 selects HD; without a client the encode uses NORMAL.
    ApplyUploadPreset(encoder, client && client->HdImage == 1 ? Page::kHd : Page::kNormal);
  }
  // Measures the finished file, so it must run after the encode has completed and the file is
  // closed. Bit rate and play time thus come from the real output, not from the preset.
  bool StartUpload() override {
    CKestavoUpload* client = Client();
    if (!client) return false;
    CMediaInfo encoded(client->UploadFilePath);
    const std::int64_t kbps = encoded.GetFileKBitrate();
    const std::int64_t play_ms = encoded.GetPlayTime();
    return client->StartUpload(kbps, play_ms);
  }
  int Progress() const override {
    const CKestavoUpload* client = Client();
    // Without a client this reports a lost connection, not a percentage that would never move.
    if (!client) return CKestavoUpload::kProgressConnectionLost;
    const int progress = client->GetUploadProgress();
    // A portal that answered without taking the video is no lost connection.
    if (progress == CKestavoUpload::kProgressConnectionLost && client->UploadStatus() == TRANSFER_STATUS_REFUSED)
      return Page::kRefused;
    return progress;
  }
  // The library's progress reaches the whole only once the portal confirmed
  // the upload: nothing is left to ask.
  int FinishUpload() override { return kTaken; }
  void CancelUpload() override {
    if (CKestavoUpload* client = Client()) client->CancelUpload();
  }
  int ConnectionLostCode() const override { return CKestavoUpload::kProgressConnectionLost; }
  // Null for any other code: only the refusal has a key of its own here.
  const char* FailureKey(int code) const override { return code == Page::kRefused ? "kestavo_refused" : nullptr; }
  int CompletionMessage() const override { return 15; }
  std::string FinishedPageAddress() const override {
    const CKestavoUpload* client = Client();
    return client ? LoadKestavoPages().PersonalPage(client->LoginId) : std::string();
  }
  bool OpenFinishedPage() const override { return LoadKestavoPages().Open(FinishedPageAddress()); }

 private:
  CKestavoUpload* Client() const { return Clients() ? Clients()->Kestavo() : nullptr; }
};

}  // namespace

// The values are positional and must follow the structs' order. Empty frames give id 0, so
// DrawsItsFrames() is true and the page draws frames and names itself; pictures 0 to 3 are then
// the caption and names, hence the first index of 4. The percentage's right edge, 333, lies within
// kProgressRect, which ends at 349, so a redraw covers the old text.
CSaveSubFileUploadKestavoProgress::CSaveSubFileUploadKestavoProgress()
    : CPortalProgressPage(kTemplateId, {{kChoiceClose, kChoiceQuit, kChoicePowerOff}, kOwnPreviewId, {}, 0, {},
                                        "//IDD_SAVE_SUB_FILE_UPLOAD_KESTAVO_PROGRESS"},
                          {"txt", "pop_save_sub_text_upload_kestavo_progress.KUB", 4, {183, 320, 333, 340}},
                          std::make_unique<KestavoProgressAdapter>()) {}

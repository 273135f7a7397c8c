/*
 * Connects the shared progress page to the first portal's upload client. The client's codes are
 * passed on almost unchanged, and kCauses gives the text keys for the failures that can be
 * explained. After a finished upload the adapter also offers the user's personal page, found by
 * the id of the login. The client is looked up in each call, so a missing one gives an empty
 * string, a refused start or a failure code.
 */
#include "ui/upload/save_sub_file_upload_zelvano_progress.h"

#include "ui/upload/portal_pages.h"
#include "upload/define_save.h"

namespace {

using Page = CSaveSubFileUploadZelvanoProgress;

// Why an upload failed, in the user's words, by the client's code.
struct FailureCause {
  int code;
  const char* key;
};
// A new finish code of the client needs a row here; without one FailureKey returns null and the
// failure has no text of its own.
constexpr FailureCause kCauses[] = {
    {CZelvanoUpload::kFinishNoResult, "fail_no_result"},
    {CZelvanoUpload::kFinishNoFileName, "fail_no_file_name"},
    {CZelvanoUpload::kFinishNoPostResult, "fail_no_post_result"},
    {CZelvanoUpload::kFinishPostNotUnderstood, "fail_post_not_understood"},
    {CZelvanoUpload::kFinishChoiceOutOfRange, "fail_choice"},
};

class ZelvanoProgressAdapter : public UploadProgressAdapter {
 public:
  const char* SiteName() const override { return "first portal"; }
  std::string UploadFilePath() const override {
    const CZelvanoUpload* client = Client();
    return client ? client->UploadFilePath : std::string();
  }
  void ApplyPreset(CTimelineEditor& encoder) const override { ApplyUploadPreset(encoder, Page::kPreset); }
  bool StartUpload() override {
    CZelvanoUpload* client = Client();
    // Only the value 1 counts as started.
    return client && client->StartUpload() == 1;
  }
  int Progress() const override {
    const CZelvanoUpload* client = Client();
    // A missing client is reported as a lost connection, with the same code that
    // ConnectionLostCode returns, so the page can recognise it by comparing the two.
    return client ? client->GetUploadProgress() : CZelvanoUpload::kProgressConnectionLost;
  }
  int FinishUpload() override {
    CZelvanoUpload* client = Client();
    const int result = client ? client->FinishUpload() : CZelvanoUpload::kFinishNoResult;
    // The client reports success as 0, which becomes kTaken; any other result is kept as the
    // failure code that FailureKey looks up. A missing client gives kFinishNoResult and so
    // "fail_no_result".
    return result == 0 ? kTaken : result;
  }
  void CancelUpload() override {
    if (CZelvanoUpload* client = Client()) client->CancelUpload();
  }
  int ConnectionLostCode() const override { return CZelvanoUpload::kProgressConnectionLost; }
  const char* FailureKey(int code) const override {
    for (const FailureCause& cause : kCauses)
      if (cause.code == code) return cause.key;
    return nullptr;
  }
  int CompletionMessage() const override { return 16; }
  std::string FinishedPageAddress() const override {
    const CZelvanoUpload* client = Client();
    return client ? LoadZelvanoPages().PersonalPage(client->LoginId) : std::string();
  }
  bool OpenFinishedPage() const override { return LoadZelvanoPages().Open(FinishedPageAddress()); }

 private:
  // The client is a part of the holder, so only the holder itself can be missing.
  CZelvanoUpload* Client() const { return Clients() ? &Clients()->Zelvano() : nullptr; }
};

}  // namespace

// The empty braces and the 0 hold the places of the frames, the caption and the names of the
// choices, which this page does not supply; they must stay, as the values are matched by position.
CSaveSubFileUploadZelvanoProgress::CSaveSubFileUploadZelvanoProgress()
    : CPortalProgressPage(kTemplateId, {{kChoiceClose, kChoiceClose + 1, kChoiceClose + 2}, kOwnPreviewId, {}, 0, {},
                                        "//IDD_SAVE_SUB_FILE_UPLOAD_ZELVANO_PROGRESS"},
                          {"txt", "pop_save_sub_text_upload_zelvano_progress.KUB", 4, {183, 320, 333, 340}},
                          std::make_unique<ZelvanoProgressAdapter>()) {}

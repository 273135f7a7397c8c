#include "ui/upload/save_sub_file_upload_zelvano_progress.h"

#include "engine_client/timeline_editor.h"
#include "ui/export/export_options.h"
#include "ui/upload/portal_pages.h"
#include "upload/define_save.h"

namespace {

using Page = CSaveSubFileUploadZelvanoProgress;

// Why an upload failed, in the user's words, by the client's code.
struct FailureCause {
  int code;
  const char* key;
};
constexpr FailureCause kCauses[] = {
    {CZelvanoUpload::kFinishNoResult, "fail_no_result"},
    {CZelvanoUpload::kFinishNoFileName, "fail_no_file_name"},
    {CZelvanoUpload::kFinishNoPostResult, "fail_no_post_result"},
    {CZelvanoUpload::kFinishPostNotUnderstood, "fail_post_not_understood"},
    {CZelvanoUpload::kFinishChoiceOutOfRange, "fail_choice"},
};

CZelvanoUpload* Client() {
  CDefineSave* holder = CDefineSave::Instance();
  return holder ? &holder->Zelvano() : nullptr;
}

class ZelvanoProgressAdapter : public UploadProgressAdapter {
 public:
  const char* SiteName() const override { return "first portal"; }
  std::string UploadFilePath() const override {
    const CZelvanoUpload* client = Client();
    return client ? client->UploadFilePath : std::string();
  }
  void ApplyPreset(CTimelineEditor& encoder) const override {
    encoder.m_nOutputKind = OUTPUT_MP4;
    encoder.m_nOutputWidth = Page::kWidth;
    encoder.m_nOutputHeight = Page::kHeight;
    encoder.m_nVideoKBitrate = Page::kVideoKbps;
    encoder.m_nAudioKBitrate = Page::kAudioKbps;
    encoder.m_nKeyframeInterval = Page::kKeySeconds;
    encoder.m_dFrameRate = Page::kFrameRate;
    encoder.m_nSamplesPerSec = kExportSamplesPerSec;
    encoder.m_nChannels = kExportChannels;
    encoder.m_nBitsPerSample = kExportBitsPerSample;
  }
  bool StartUpload() override {
    CZelvanoUpload* client = Client();
    return client && client->StartUpload() == 1;
  }
  int Progress() const override {
    const CZelvanoUpload* client = Client();
    return client ? client->GetUploadProgress() : CZelvanoUpload::kProgressConnectionLost;
  }
  int FinishUpload() override {
    CZelvanoUpload* client = Client();
    return client ? client->FinishUpload() : CZelvanoUpload::kFinishNoResult;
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
};

}  // namespace

CSaveSubFileUploadZelvanoProgress::CSaveSubFileUploadZelvanoProgress()
    : CPortalProgressPage(kTemplateId, {{kChoiceClose, kChoiceClose + 1, kChoiceClose + 2}, kVideo, kFrame,
                                        "//IDD_SAVE_SUB_FILE_UPLOAD_ZELVANO_PROGRESS"},
                          std::make_unique<ZelvanoProgressAdapter>()) {}

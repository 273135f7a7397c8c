// The wizard's first page: save the video as a file, upload it, save the
// project. Each button only posts its message to the host.
#pragma once
#include "ui/controls/kub_skin_btn.h"
#include "ui/controls/zr_pic_static.h"
#include "ui/export/sub_dialog.h"

class CSaveSubIndex : public CSubDialog {
 public:
  static constexpr UINT kTemplateId = 536;
  enum : UINT { kFileSave = 1141, kFileUpload = 1142, kProjectSave = 1143, kClipSave = 1144, kPicture = 1237 };

  CSaveSubIndex() : CSubDialog(kTemplateId) {}
  void InitPage() override;

  CKubSkinBtn m_fileSave, m_fileUpload, m_projectSave, m_clipSave;
  CZRPicStatic m_picture;

  const vs::MessageMapBase* GetMessageMap() const override { return &Map(); }
  static const vs::MessageMap<CSaveSubIndex>& Map();

 private:
  void OnFileSave();
  void OnFileUpload();
  void OnProjectSave();
  void OnClipSave();
};

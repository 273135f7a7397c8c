// CDefineSave: the holder of the three upload clients for the whole program
// run, so that a client's bound library, its login and its choice to skip
// the login survive from one wizard run to the next. The wizard pages reach
// the clients through it: a login wrapper per site, one setter per text, and
// the site choice with the project's length limits.
//
// The second portal's and YouTube's clients are made and destroyed in their
// own files (kestavo_upload.cpp, youtube_upload.cpp); the holder's members
// for their site live in define_save_kestavo.cpp and define_save_youtube.cpp.
#pragma once
#include <memory>
#include <string>

#include "clips/singleton.h"
#include "upload/pending_logins.h"
#include "upload/upload_client_setup.h"
#include "upload/upload_questions.h"
#include "upload/upload_site.h"
#include "upload/zelvano_upload.h"

class CClipGeneralManager;
class CKestavoUpload;
class CYoutubeUpload;

struct KestavoUploadDeleter {
  void operator()(CKestavoUpload* client) const noexcept;
};
struct YoutubeUploadDeleter {
  void operator()(CYoutubeUpload* client) const noexcept;
};
using KestavoUploadPtr = std::unique_ptr<CKestavoUpload, KestavoUploadDeleter>;
using YoutubeUploadPtr = std::unique_ptr<CYoutubeUpload, YoutubeUploadDeleter>;

// Defined with each client.
KestavoUploadPtr MakeKestavoUpload(const UploadClientSetup& setup);
YoutubeUploadPtr MakeYoutubeUpload(const UploadClientSetup& setup);

// Longest projects each site takes (a project of exactly this length passes).
inline constexpr std::int64_t kYoutubeLengthLimitMs = 600000;  // refused above
inline constexpr std::int64_t kZelvanoLengthLimitMs = 1800000;  // asked above

class CDefineSave : public CSingleton<CDefineSave> {
 public:
  explicit CDefineSave(const UploadClientSetup& setup = {});
  ~CDefineSave();

  // Site choice: message 8 for an empty project, the length limits (10
  // refuses YouTube above ten minutes, 9 asks above thirty for the first
  // portal), then the login page, or the information page when the site's
  // library is bound and its login was kept.
  SitePage ChooseSite(UploadSite site, const CClipGeneralManager& clips, UploadQuestions& questions) const;

  // Second portal (defined with its client).
  int LoginKestavo(const std::string& id, const std::string& password);
  void SetKestavoUploadFileName(const std::string& text);
  void SetKestavoUploadFilePath(const std::string& text);
  void SetKestavoTitle(const std::string& text);
  void SetKestavoDescription(const std::string& text);
  void SetKestavoCategoryFirstCode(const std::string& text);
  void SetKestavoCategorySecondCode(const std::string& text);
  void SetKestavoViewerLevel(const std::string& level_name);
  std::string GetKestavoAdultFlag() const;
  bool KestavoOpensInformationPage() const;

  // First portal.
  int LoginZelvano(const std::string& id, const std::string& password);
  void SetZelvanoUploadFilePath(const std::string& text);
  void SetZelvanoTitle(const std::string& text);
  void SetZelvanoContent(const std::string& text);
  void SetZelvanoTags(const std::string& text);
  bool ZelvanoOpensInformationPage() const;

  // YouTube (defined with its client).
  int LoginYoutube(const std::string& id, const std::string& password);
  void SetYoutubeUploadFilePath(const std::string& text);
  void SetYoutubeTitle(const std::string& text);
  void SetYoutubeDescription(const std::string& text);
  void SetYoutubeTags(const std::string& text);
  bool YoutubeOpensInformationPage() const;

  // The logins under way off the interface thread; the holder ends them
  // (cutting each site's short) before its clients go.
  PendingLogins& Logins() { return logins_; }

  // The clients, for their pages.
  CKestavoUpload* Kestavo() const { return kestavo_.get(); }
  CZelvanoUpload& Zelvano() { return *zelvano_; }
  const CZelvanoUpload& Zelvano() const { return *zelvano_; }
  CYoutubeUpload* Youtube() const { return youtube_.get(); }

 private:
  bool OpensInformationPage(UploadSite site) const;
  // The program's end: each site's login under way returns at once (defined
  // with the second portal's and the video site's clients for theirs).
  void CutLogins();
  void CutKestavoLogin();
  void CutYoutubeLogin();

  // Made in this order, destroyed in the reverse after the destructor has
  // ended the logins: no login is left when the clients go.
  KestavoUploadPtr kestavo_;
  std::unique_ptr<CZelvanoUpload> zelvano_;
  YoutubeUploadPtr youtube_;
  PendingLogins logins_;
};

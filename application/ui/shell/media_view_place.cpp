#include "ui/shell/media_view_place.h"

#include "base/profile.h"
#include "ui/toolkit/app_context.h"

BOOL CMediaViewPlace::CreatePanel(CWnd* parent, UINT id, const RECT& rect) {
  if (!Create("MediaView", rect, parent, id, true, RGB(0x10, 0x12, 0x16))) return FALSE;
  banner_ = CreatePublicityBanner(this, ContextOf(this).ProgramFolder() + "option.ini");
  return TRUE;
}

std::string PublicityAddress(const std::string& option_file) {
  auto cut = [](std::string s) { return s.size() > 260 ? s.substr(0, 260) : s; };
  std::string address = cut(vs::GetProfileString(option_file, "baseinfo", "url", "")) +
                        cut(vs::GetProfileString(option_file, "baseinfo", "remote", ""));
  if (auto at = address.find("/launcher/"); at != std::string::npos) address.replace(at, 10, "/publicity/");
  return address + "/publicity.txt";
}

std::unique_ptr<CPublicity> CreatePublicityBanner(CWnd* panel, const std::string& option_file) {
  auto banner = std::make_unique<CPublicity>();
  banner->m_strAddress = PublicityAddress(option_file);
  if (!banner->Create(RECT{13, 372, 421, 396}, panel, CPublicity::kId)) return nullptr;
  return banner;
}

/*
 * Builds the dark preview panel and puts the publicity banner on it where the skin layout says.
 * Creating the panel looks the banner's place up by control id, and only with a place found
 * derives the address from option.ini and makes the banner child. A panel without a banner still
 * counts as created.
 */
#include "ui/shell/media_view_place.h"

#include <map>

#include "base/log.h"
#include "base/profile.h"
#include "ui/toolkit/app_context.h"
#include "ui/toolkit/skin_layout.h"

BOOL CMediaViewPlace::CreatePanel(CWnd* parent, UINT id, const RECT& rect) {
  if (!Create("MediaView", rect, parent, id, true, RGB(0x10, 0x12, 0x16))) return FALSE;
  const AppContext& context = ContextOf(this);
  const std::map<int, RECT> places = GetSkinControlPlaces(context, kLayout);
  const auto banner = places.find(static_cast<int>(CPublicity::kId));
  if (banner == places.end()) {
    // A missing file or section was logged by the reader already.
    if (!places.empty())
      vs::LogWarning("skin", "skin-control file %s gives the preview's banner no place; the panel shows none",
                     context.SkinControlPath().c_str());
    return TRUE;
  }
  banner_ = CreatePublicityBanner(this, context.ProgramFolder() + "option.ini", banner->second);
  return TRUE;
}

std::string PublicityAddress(const std::string& option_file) {
  auto cut = [](std::string s) { return s.size() > 260 ? s.substr(0, 260) : s; };
  std::string address = cut(vs::GetProfileString(option_file, "baseinfo", "url", "")) +
                        cut(vs::GetProfileString(option_file, "baseinfo", "remote", ""));
  // The values are joined first, so a match may span the seam between them, and only the first
  // match is replaced. A joined "/launcher/app" ends as "/publicity/app/publicity.txt".
  if (auto at = address.find("/launcher/"); at != std::string::npos) address.replace(at, 10, "/publicity/");
  return address + "/publicity.txt";
}

std::unique_ptr<CPublicity> CreatePublicityBanner(CWnd* panel, const std::string& option_file, const RECT& place) {
  auto banner = std::make_unique<CPublicity>();
  banner->m_strAddress = PublicityAddress(option_file);
  // On failure the banner object is freed here and the caller gets null.
  if (!banner->Create(place, panel, CPublicity::kId)) return nullptr;
  return banner;
}

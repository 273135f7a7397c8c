#include "skin_areas.h"

#include <string>

#include "shared_pictures.h"

namespace skingen {

// The upload wizard's own pictures: one button per portal on the site list,
// the portals' marks, their login pages' buttons, the second portal's
// picture-size choices and the video site's public choice.
bool WriteUploadWizardSkin(const fs::path& skin) {
  struct ButtonSkin {
    const char* file;
    int width, height;
    const char* label;
    const Rgb* faces;
  };
  const ButtonSkin buttons[] = {
      {"pop_save_sub_site_btn_zelvano.KUB", 300, 48, "Zelvano", palette::kPrimary},
      {"pop_save_sub_site_btn_kestavo.KUB", 300, 48, "Kestavo", palette::kSecondary},
      {"pop_save_sub_site_btn_youtube.KUB", 300, 48, "YouTube", palette::kSecondary},
      {"pop_save_sub_login_btn_login.KUB", 84, 28, "Log in", palette::kPrimary},
      {"pop_save_sub_login_btn_find.KUB", 120, 28, "Find my ID", palette::kSecondary},
      {"pop_save_sub_login_btn_join.KUB", 120, 28, "Join Zelvano", palette::kSecondary},
      {"pop_save_sub_kestavo_btn_join.KUB", 120, 28, "Join Kestavo", palette::kSecondary},
      {"pop_save_sub_youtube_btn_find_name.KUB", 116, 28, "Find user name", palette::kSecondary},
      {"pop_save_sub_youtube_btn_find_pass.KUB", 116, 28, "Find password", palette::kSecondary},
      {"pop_save_sub_youtube_btn_join.KUB", 116, 28, "Join YouTube", palette::kSecondary},
  };
  bool ok = true;
  for (const ButtonSkin& b : buttons)
    ok &= WriteKub(skin / "btn" / b.file,
                   States([&](int s) { return PushButton(b.width, b.height, b.label, b.faces, s); }));
  for (const char* site : {"zelvano", "kestavo", "youtube"})
    ok &= WriteKub(skin / "img" / ("pop_save_sub_" + std::string(site) + "_logo.KUB"), {Render(DemoLogo())});
  struct ChoiceSkin {
    const char* file;
    int width, height;
    const char* label;
  };
  const ChoiceSkin choices[] = {
      {"pop_save_sub_kestavo_hbtn_normal.KUB", 86, 22, "NORMAL"},
      {"pop_save_sub_kestavo_hbtn_hd.KUB", 86, 22, "HD"},
      {"pop_save_sub_youtube_hbtn_public.KUB", 112, 24, "Public"},
      {"pop_save_sub_youtube_hbtn_private.KUB", 112, 24, "Private"},
  };
  for (const ChoiceSkin& c : choices)
    ok &= WriteKub(skin / "btn" / c.file,
                   States([&](int look) { return GroupButton(c.width, c.height, c.label, look); }, 5));
  return ok;
}

}  // namespace skingen

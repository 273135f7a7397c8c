#include "skin_areas.h"

#include "shared_pictures.h"

namespace skingen {

// The save wizard's own pictures: the index page's mark, the finish-choice
// buttons (five looks) and the progress bar's channel.
bool WriteSaveWizardSkin(const fs::path& skin) {
  bool ok = WriteKub(skin / "img" / "pop_save_sub_index_logo.KUB", {Render(DemoLogo())});
  struct Choice {
    const char* file;
    const char* label;
  };
  for (const Choice& c : {Choice{"pop_save_sub_progress_hbtn_close.KUB", "Close this window"},
                          Choice{"pop_save_sub_progress_hbtn_quit.KUB", "Quit Vistrel"},
                          Choice{"pop_save_sub_progress_hbtn_power_off.KUB", "Power off"}})
    ok &= WriteKub(skin / "btn" / c.file, States([&](int look) { return GroupButton(112, 24, c.label, look); }, 5));
  auto channel = [](bool accent) {
    Picture p{270, 10, nullptr, nullptr};
    p.paint = FillWith(accent ? Hex(0x2E5C9E) : Hex(0x9A9A9A));
    return p;
  };
  ok &= WriteKub(skin / "slider" / "slider_save_sub_progress_ctrl_cut_bg.KUB", {Render(channel(false)), Render(channel(true))});
  return ok;
}

}  // namespace skingen

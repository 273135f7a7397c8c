#include "skin_areas.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "shared_pictures.h"

namespace skingen {

namespace {

constexpr Rgb kPageGrey = Hex(0xDDDDDD), kInk = Hex(0x222222), kBarFill = Hex(0x2E5C9E);

vs::Bitmap Label(const std::string& text, int width, int height = 20,
                 const std::string& font = "Liberation Sans Bold 12px") {
  return Render(Picture{width, height, nullptr, [=](cairo_t* cr) {
                          SetColour(cr, kPageGrey);
                          cairo_paint(cr);
                          Text(cr, text, font.c_str(), 0, 0, width, height, kInk, false);
                        }});
}

// A label in the labels' font, made smaller (down to 9 pixels) until the
// text fits `width`; null when even that is too wide.
vs::Bitmap FittedLabel(const std::string& text, int width) {
  for (int px = 12; px >= 9; --px) {
    const std::string font = "Liberation Sans Bold " + std::to_string(px) + "px";
    if (TextWidth(text, font.c_str()) <= width) return Label(text, width, 16, font);
  }
  return {};
}

// A label of an information page: its text in the language file and the
// room it has, up to the control right of it.
struct InfoLabel {
  const char* key;
  int width;
};

// The phase's mark: an arrow up for the upload, a frame of film for the encode.
vs::Bitmap PhaseMark(bool upload) {
  return Render(Picture{20, 20, nullptr, [=](cairo_t* cr) {
                          SetColour(cr, kPageGrey);
                          cairo_paint(cr);
                          SetColour(cr, kBarFill);
                          if (upload) {
                            FillPolygon(cr, {{10, 2}, {18, 11}, {13, 11}, {13, 18}, {7, 18}, {7, 11}, {2, 11}});
                          } else {
                            cairo_rectangle(cr, 2, 4, 16, 12);
                            cairo_fill(cr);
                            SetColour(cr, kPageGrey);
                            cairo_rectangle(cr, 5, 7, 10, 6);
                            cairo_fill(cr);
                          }
                        }});
}

vs::Bitmap Plain(int width, int height, Rgb colour) {
  return Render(Picture{width, height, nullptr, FillWith(colour)});
}

// The progress bar: its two ends, its channel and its fill.
std::vector<vs::Bitmap> Bar() {
  const Rgb edge = Hex(0x8A8A8A), channel = Hex(0xB4B4B4);
  return {Plain(14, 19, edge), Plain(14, 19, edge), Plain(280, 19, channel), Plain(280, 7, kBarFill)};
}

// A round box of the upload pages, its face by the look (0 normal, 1 hover,
// 2 pressed, 3 disabled), with a dot in it when it is on.
vs::Bitmap RoundBox(int face, bool on) {
  const int s = 14;
  const Rgb faces[4] = {palette::kPanel, palette::kSecondary[1], palette::kPrimary[2], palette::kSecondary[3]};
  Picture p{s, s, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { EllipsePath(cr, 7, 7, 7, 1, 1); };
  p.paint = [=](cairo_t* cr) {
    SetColour(cr, Hex(0x6A6A6A));
    cairo_paint(cr);
    SetColour(cr, faces[face]);
    EllipsePath(cr, 7, 7, 5.5, 1, 1);
    cairo_fill(cr);
    if (!on) return;
    SetColour(cr, face == 3 ? Hex(0x8A8A8A) : kBarFill);
    EllipsePath(cr, 7, 7, 3.5, 1, 1);
    cairo_fill(cr);
  };
  return Render(p);
}

// One list serves the information pages' boxes (check buttons: off and on,
// each normal, hover and pressed, then off and on disabled) and the progress
// pages' finish choices (hover buttons, whose normal, hover, pressed and
// chosen looks are its first four images; they are never disabled, which
// would show image 4).
std::vector<vs::Bitmap> CheckButtonBoxes() {
  return {RoundBox(0, false), RoundBox(1, false), RoundBox(2, false), RoundBox(0, true),
          RoundBox(1, true),  RoundBox(2, true),  RoundBox(3, false), RoundBox(3, true)};
}

// The second portal's picture-size choices: hover buttons' five looks
// (normal, hover, pressed, chosen, disabled).
std::vector<vs::Bitmap> HoverButtonBoxes() {
  return {RoundBox(0, false), RoundBox(1, false), RoundBox(2, false), RoundBox(0, true), RoundBox(3, false)};
}

}  // namespace

// The progress pages' pictures: for the two portals' pages the finish
// choices' caption and names (drawn beside their round boxes, within the
// frame the page draws), then (for every page) the phases' marks and names
// and the bar.
bool WriteUploadProgressArt(const fs::path& skin) {
  std::vector<vs::Bitmap> phases = {PhaseMark(true), PhaseMark(false), Label("Encoding", 110),
                                    Label("Uploading", 110)};
  for (vs::Bitmap& part : Bar()) phases.push_back(std::move(part));
  std::vector<vs::Bitmap> portal = {Label("When the upload is done", 200, 16), Label("Close", 56, 16),
                                    Label("Quit Vistrel", 88, 16), Label("Power off", 80, 16)};
  for (const vs::Bitmap& picture : phases) portal.push_back(picture);
  bool ok = WriteKub(skin / "img" / "upload_progress.KUB", phases);
  for (const char* site : {"kestavo", "zelvano"})
    ok &= WriteKub(skin / "txt" / ("pop_save_sub_text_upload_" + std::string(site) + "_progress.KUB"), portal);
  return ok;
}

// The labels the two portals' information pages draw, in the pages' order,
// in the language file's words. A label that cannot fit its room writes no
// list, so the page never shows a cut one.
bool WriteUploadInfoLabels(const fs::path& skin, Language language) {
  const std::pair<const char*, std::vector<InfoLabel>> pages[] = {
      {"kestavo",
       {{"kestavo_info_intro", 360},
        {"picture_size", 88},
        {"picture_normal", 70},
        {"picture_hd", 150},
        {"file", 88},
        {"video_title", 88},
        {"category", 88},
        {"description", 88},
        {"viewer_level", 88},
        {"adult", 100},
        {"scrap", 130}}},
      {"zelvano",
       {{"zelvano_info_intro", 360},
        {"file", 88},
        {"video_title", 88},
        {"description", 88},
        {"tags", 88},
        {"category", 88},
        {"folder", 88},
        {"scope", 88},
        {"adult", 100},
        {"scrap", 76},
        {"link", 100}}},
  };
  bool ok = true;
  for (const auto& [site, labels] : pages) {
    std::vector<vs::Bitmap> pictures;
    for (const InfoLabel& label : labels) {
      const std::string text = LanguageText("upload_wizard", label.key, language);
      pictures.push_back(FittedLabel(text, label.width));
      if (pictures.back().IsNull())
        std::fprintf(stderr, "skin generator: the %s label \"%s\" is wider than its %d pixels\n", site, text.c_str(),
                     label.width);
    }
    if (std::any_of(pictures.begin(), pictures.end(), [](const vs::Bitmap& p) { return p.IsNull(); }))
      ok = false;
    else
      ok &= WriteKub(skin / "txt" / ("pop_save_sub_text_upload_" + std::string(site) + "_info.KUB"), pictures);
  }
  return ok;
}

// The upload wizard's own pictures: one button per portal on the site list,
// the portals' marks, their login pages' buttons, the video site's public
// choice, the pages' round boxes and their drawn labels.
bool WriteUploadWizardSkin(const fs::path& skin, Language language) {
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
      {"pop_save_sub_youtube_hbtn_public.KUB", 112, 24, "Public"},
      {"pop_save_sub_youtube_hbtn_private.KUB", 112, 24, "Private"},
  };
  for (const ChoiceSkin& c : choices)
    ok &= WriteKub(skin / "btn" / c.file,
                   States([&](int look) { return GroupButton(c.width, c.height, c.label, look); }, 5));
  ok &= WriteKub(skin / "btn" / "cmm_cbtn_check_box00.KUB", CheckButtonBoxes()) &&
        WriteKub(skin / "btn" / "cmm_cbtn_check_box01.KUB", HoverButtonBoxes());
  return ok && WriteUploadProgressArt(skin) && WriteUploadInfoLabels(skin, language);
}

}  // namespace skingen

/*
 * Paints the pictures for the program's dialogs and writes them below the skin folder. Each helper
 * returns a Picture, a size with a paint step and in some cases an outline, and nothing is drawn
 * until WriteDialogSkin hands it to Render or States. The paint steps run after their helper has
 * returned, so they hold their parameters by value. Dialog backgrounds and the loading band are
 * also passed as rendered bitmaps to WriteRbg, which keeps picture and region in step.
 */
#include "skin_areas.h"

#include <cmath>

#include "shared_pictures.h"

namespace skingen {

namespace {

Picture DialogBackground(int w, int h, const std::string& title, bool message_panel) {
  Picture p{w, h, nullptr, nullptr};
  // The 10 pixel corner radius recurs in the WindowBody call below, and 36 there is also the
  // height of the title's text box; change each pair together.
  p.shape = [w, h](cairo_t* cr) { RoundedRect(cr, 0, 0, w, h, 10); };
  p.paint = [w, h, title, message_panel](cairo_t* cr) {
    WindowBody(cr, w, h, 36, 10);
    // The product mark: a small play triangle and the name.
    PlayMark(cr, 14, 11, 12, 14);
    Text(cr, title, "Liberation Sans Bold 11px", 33, 0, 200, 36, palette::kCaptionText, false);
    // The message panel the box writes its text into.
    if (!message_panel) return;
    SetColour(cr, palette::kPanel);
    // Only the width follows the dialog: at 360 by 190 the panel spans x 20 to 340 and y 42 to
    // 134, which leaves 56 rows below it for buttons.
    RoundedRect(cr, 20, 42, w - 40, 92, 4);
    cairo_fill(cr);
  };
  return p;
}

// The loading indicator: a dark rounded band with its word; the code draws
// the six dots at x 214 to 249, y 29.
Picture LoadingBackground() {
  // The drawing steps capture nothing and repeat 260 and 60 as literals, so a new size has to be
  // entered there too.
  const int w = 260, h = 60;
  Picture p{w, h, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { RoundedRect(cr, 0, 0, 260, 60, 10); };
  p.paint = [](cairo_t* cr) {
    VerticalGradient(cr, 0, 60, palette::kBodyTop, palette::kBodyBottom);
    cairo_paint(cr);
    SetColour(cr, palette::kOutline);
    cairo_set_line_width(cr, 2);
    // A 2 pixel line is centred on its path, so an inset of 1 puts its outer edge exactly on the
    // picture's edge. The radius drops from 10 to 9 to stay concentric with the outline.
    RoundedRect(cr, 1, 1, 258, 58, 9);
    cairo_stroke(cr);
    // The text box ends at x 204, short of the first dot at 214.
    Text(cr, "Loading", "Liberation Sans Bold 13px", 24, 0, 180, 60, palette::kCaptionText, false);
  };
  return p;
}

Picture CloseButton(int state) {
  const int s = 18;
  Picture p{s, s, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { cairo_arc(cr, 9, 9, 9, 0, 2 * M_PI); };
  p.paint = [state](cairo_t* cr) {
    SetColour(cr, palette::kClose[state]);
    cairo_paint(cr);
    SetColour(cr, palette::kCloseGlyph[state]);
    cairo_set_line_width(cr, 2);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The cross runs from 5.5 to 12.5, centred on the circle's middle at 9. Pressed, it moves half
    // a pixel right and down, to 6 and 13.
    double o = state == 2 ? 0.5 : 0;
    cairo_move_to(cr, 5.5 + o, 5.5 + o);
    cairo_line_to(cr, 12.5 + o, 12.5 + o);
    cairo_move_to(cr, 12.5 + o, 5.5 + o);
    cairo_line_to(cr, 5.5 + o, 12.5 + o);
    cairo_stroke(cr);
  };
  return p;
}

// A check box with its label, eight looks: off and on, each normal, hover
// and pressed, then off and on disabled.
Picture LabelledCheck(int w, int h, const std::string& label, int index) {
  const bool on = index == 3 || index == 4 || index == 5 || index == 7;
  // The remainder works because off and on each take three places in a row: index 4 gives look 1
  // with the tick, index 7 gives look 3 with the tick.
  const int look = index >= 6 ? 3 : index % 3;
  Picture p{w, h, nullptr, nullptr};
  p.paint = [=](cairo_t* cr) {
    SetColour(cr, Hex(0xDDDDDD));
    cairo_paint(cr);
    // Pressed has no colour of its own here: it shares the normal grey and is told apart by the
    // thicker line below.
    const Rgb box = look == 3 ? Hex(0xB0B0B0) : look == 1 ? Hex(0x4A7FC8) : Hex(0x707070);
    SetColour(cr, Hex(0xFFFFFF));
    cairo_rectangle(cr, 3, 4, 14, 14);
    cairo_fill(cr);
    SetColour(cr, box);
    cairo_set_line_width(cr, look == 2 ? 2 : 1);
    // The half pixel offset makes a 1 pixel line fill whole pixels, 3 to 4 on the left and 16 to
    // 17 on the right, flush with the white square.
    cairo_rectangle(cr, 3.5, 4.5, 13, 13);
    cairo_stroke(cr);
    if (on) {
      SetColour(cr, look == 3 ? Hex(0x909090) : Hex(0x2E5C9E));
      cairo_set_line_width(cr, 2);
      cairo_move_to(cr, 6, 11);
      cairo_line_to(cr, 9, 14);
      cairo_line_to(cr, 15, 7);
      cairo_stroke(cr);
    }
    Text(cr, label, "Liberation Sans 12px", 24, 0, w - 24, h, look == 3 ? Hex(0x909090) : Hex(0x222222), false);
  };
  return p;
}

// A small round "i" sign for labels and frames.
Picture InfoIcon() {
  Picture p{16, 16, nullptr, nullptr};
  p.shape = [](cairo_t* cr) { cairo_arc(cr, 8, 8, 8, 0, 2 * M_PI); };
  p.paint = [](cairo_t* cr) {
    SetColour(cr, palette::kPrimary[0]);
    cairo_paint(cr);
    Text(cr, "i", "Liberation Sans Bold 11px", 0, 0, 16, 16, palette::kCaptionText, true);
  };
  return p;
}

// The logo position picker's miniature of the output frame (280 x 210, the
// 4:3 of every export size): a dark scene with a horizon and a thin border,
// so that a logo laid on it reads against both halves.
Picture LogoFrame() {
  Picture p{280, 210, nullptr, nullptr};
  p.paint = [](cairo_t* cr) {
    // The paint call covers all 210 rows, so the lower 90 have to be filled after it, and the
    // horizon and border after both.
    VerticalGradient(cr, 0, 120, palette::kCaptionBottom, palette::kBodyTop);
    cairo_paint(cr);
    VerticalGradient(cr, 120, 210, palette::kBodyTop, palette::kBodyBottom);
    cairo_rectangle(cr, 0, 120, 280, 90);
    cairo_fill(cr);
    SetColour(cr, palette::kSubtleText);
    cairo_rectangle(cr, 0, 119, 280, 1);
    cairo_fill(cr);
    SetColour(cr, palette::kOutline);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, 279, 209);
    cairo_stroke(cr);
  };
  return p;
}

// The frame round an effect package's picture: the picture shows through
// its key-coloured inside, 5 pixels from its edge.
Picture PackagePictureFrame() {
  // Being constexpr, these can be read inside the lambdas without a capture.
  constexpr int kW = 95, kH = 73;
  Picture p{kW, kH, nullptr, nullptr};
  p.shape = [](cairo_t* cr) {
    // Even-odd leaves out the area inside both rectangles, an 85 by 63 opening. Under cairo's
    // default winding rule the two would add up, since they run the same way round, and the
    // opening would be filled.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, kW, kH);
    cairo_rectangle(cr, 5, 5, kW - 10, kH - 10);
  };
  p.paint = [](cairo_t* cr) {
    VerticalGradient(cr, 0, kH, palette::kBodyTop, palette::kBodyBottom);
    cairo_paint(cr);
    SetColour(cr, palette::kOutline);
    cairo_set_line_width(cr, 1);
    cairo_rectangle(cr, 0.5, 0.5, kW - 1, kH - 1);
    // This line covers pixel 4, the last one before the opening at 5.
    cairo_rectangle(cr, 4.5, 4.5, kW - 9, kH - 9);
    cairo_stroke(cr);
  };
  return p;
}

}  // namespace

// The &= does not short-circuit, so a failed write leaves the later ones to run and still turns
// the result false.
bool WriteDialogSkin(const fs::path& root, const fs::path& skin) {
  bool ok = true;

  // Dialog backgrounds whose outline is also the dialog's region file.
  struct DialogSkin {
    const char* background;  // below skin/skin00/
    const char* region;      // below rbg/
    int width, height;
  };
  // The inner braces in the table fill the base part; initialising a derived aggregate like this
  // needs C++17.
  struct DialogSkinEx : DialogSkin {
    bool message_panel;
  };
  // Names and sizes must agree with the dialog layouts that use them: the property dialogs are
  // laid out at 320 by 340, and the caption ones at 360 by 670, 460 and 541.
  const DialogSkinEx dialogs[] = {
      {{"bg/comm_def_bg.KUB", "comm_def.rbg", 360, 190}, true},
      {{"bg/pop_toolkit_demo_bg.KUB", "pop_toolkit_demo.rbg", 480, 400}, false},
      {{"bg/pop_eft_link_bg.KUB", "pop_eft_link.rbg", 320, 220}, false},
      {{"bg/pop_eft_declare_bg.KUB", "pop_eft_declare.rbg", 360, 344}, false},
      {{"bg/pop_color_select_bg.KUB", "pop_color_select.rbg", 224, 180}, false},
      {{"bg/pop_balloon_tail_bg.KUB", "pop_balloon_tail.rbg", 224, 110}, false},
      {{"bg/pop_option_main_bg.KUB", "pop_option_main.rbg", 440, 450}, false},
      {{"bg/pop_save_main_bg.KUB", "pop_save_main.rbg", 440, 500}, false},
      {{"bg/pop_property_bg.KUB", "pop_property.rbg", 320, 340}, false},
      {{"bg/pop_property_caption_bg.KUB", "pop_property_caption.rbg", 360, 670}, false},
      {{"bg/pop_property_text_title_bg.KUB", "pop_property_text_title.rbg", 360, 460}, false},
      {{"bg/pop_property_news_bg.KUB", "pop_property_news.rbg", 360, 541}, false},
  };
  for (const auto& d : dialogs) {
    // Pop-ups whose caption row holds their own label leave the name out.
    const bool named = d.width >= 300;
    // The two 224 pixel pop-ups get an empty title but keep the play mark; the narrowest named
    // dialog is 320 wide.
    vs::Bitmap bg = Render(DialogBackground(d.width, d.height, named ? "Vistrel" : "", d.message_panel));
    ok &= WriteKub(skin / d.background, {bg});
    ok &= WriteRbg(root / "rbg" / d.region, bg);
  }

  // Push buttons: four states (normal, hover, pressed, disabled) each.
  struct ButtonSkin {
    const char* path;  // below skin/skin00/
    int width, height;
    const char* label;
    const Rgb* faces;
  };
  // Sizes here have to match the controls that show the pictures, such as 44 by 20 for the
  // balloon's tail button and 60 by 20 for the shape page's reset.
  const ButtonSkin buttons[] = {
      {"btn/pop_btn_check.KUB", 84, 28, "OK", palette::kPrimary},
      {"btn/pop_btn_cancel.KUB", 84, 28, "Cancel", palette::kSecondary},
      {"btn/pop_btn_open.KUB", 84, 28, "Open...", palette::kSecondary},
      {"btn/pop_btn_install.KUB", 84, 28, "Install", palette::kPrimary},
      {"btn/pop_btn_effect_shop.KUB", 84, 28, "Effects", palette::kPrimary},
      {"btn/pop_btn_music_shop.KUB", 84, 28, "Music", palette::kPrimary},
      {"btn/pop_btn_non_color.KUB", 100, 28, "No colour", palette::kSecondary},
      {"btn/pop_btn_user_color.KUB", 100, 28, "Other...", palette::kSecondary},
      {"btn/pop_btn_tail_left.KUB", 60, 44, "Left", palette::kSecondary},
      {"btn/pop_btn_tail_center.KUB", 60, 44, "Centre", palette::kSecondary},
      {"btn/pop_btn_tail_right.KUB", 60, 44, "Right", palette::kSecondary},
      {"btn/list_text_btn_tail_arrow.KUB", 44, 20, "Tail", palette::kSecondary},
      {"btn/list_text_btn_balloon_color.KUB", 20, 20, "", palette::kSecondary},
      {"btn/list_shape_btn_init.KUB", 60, 20, "Reset", palette::kSecondary},
      {"btn/list_shape_btn_color.KUB", 20, 20, "", palette::kSecondary},
      {"btn/pop_btn_save.KUB", 84, 28, "Save", palette::kPrimary},
      {"btn/pop_btn_discard.KUB", 84, 28, "Don't save", palette::kSecondary},
      {"btn/pop_btn_delete.KUB", 84, 28, "Delete", palette::kSecondary},
      {"btn/pop_btn_natural_size.KUB", 96, 28, "Natural size", palette::kSecondary},
      {"tab/pop_option_main_tab_function.KUB", 92, 22, "Editing", palette::kSecondary},
      {"tab/pop_option_main_tab_logo.KUB", 92, 22, "Logo", palette::kSecondary},
      {"btn/pop_btn_pre.KUB", 84, 28, "< Back", palette::kSecondary},
      {"btn/pop_btn_next.KUB", 84, 28, "Next >", palette::kPrimary},
      {"btn/pop_save_file_save_info_btn_file_find.KUB", 84, 28, "Browse...", palette::kSecondary},
      {"btn/pop_save_sub_index_btn_file_save.KUB", 300, 48, "Save as a video file", palette::kPrimary},
      {"btn/pop_save_sub_index_btn_file_upload.KUB", 300, 48, "Upload to a video site", palette::kSecondary},
      {"btn/pop_save_sub_index_btn_project_save.KUB", 300, 48, "Save the project", palette::kSecondary},
  };
  // Capturing b by reference is enough, as the table outlives the loop.
  for (const auto& b : buttons)
    ok &= WriteKub(skin / b.path, States([&](int s) { return PushButton(b.width, b.height, b.label, b.faces, s); }));
  ok &= WriteKub(skin / "btn" / "main_btn_close.KUB", States([](int s) { return CloseButton(s); }));
  ok &= WriteKub(skin / "img" / "cmm_icon_info.KUB", {Render(InfoIcon())});
  ok &= WriteKub(skin / "img" / "pop_toolkit_demo_logo.KUB", {Render(DemoLogo())});
  ok &= WriteKub(skin / "def" / "def_option_sub_logo_ctrl_logo_posi.KUB", {Render(LogoFrame())});
  ok &= WriteKub(skin / "def" / "def_eft_declare.KUB", {Render(PackagePictureFrame())});
  // The 8 is needed to reach indexes 4 to 7, which the four-state buttons above do not have.
  ok &= WriteKub(skin / "btn" / "pop_option_sub_logo_default.KUB",
                 States([](int i) { return LabelledCheck(190, 22, "Use the default logo", i); }, 8));
  {
    // The region file has a different name from the picture, so the two have to be kept together
    // by hand.
    vs::Bitmap loading = Render(LoadingBackground());
    ok &= WriteKub(skin / "bg" / "loading_bg_wnd.kub", {loading});
    ok &= WriteRbg(root / "rbg" / "pu_load.rbg", loading);
  }
  return ok;
}

}  // namespace skingen

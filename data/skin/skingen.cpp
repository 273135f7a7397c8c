// Draws the program's skin: image lists (.KUB, 24-bit DIBs with the key
// colour 0xFF00FF outside each shape), window outlines (.rbg) cut from the
// same shapes, the language file and the skin-control files of the three
// editions. Each picture is one entry of a table, so a new dialog adds rows;
// each area of the skin is drawn by a file of its own (skin_areas.h).
//
// Usage: vistrel_skingen <program folder> [en|ja]  (language of lang.xml)
#include <cstdio>
#include <string>

#include "skin_areas.h"
#include "skin_layouts.h"
#include "skin_texts.h"

using namespace skingen;

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3 || (argc == 3 && std::string(argv[2]) != "en" && std::string(argv[2]) != "ja")) {
    std::fprintf(stderr, "usage: %s <program folder> [en|ja]\n", argv[0]);
    return 2;
  }
  Language language = argc == 3 && std::string(argv[2]) == "ja" ? Language::kJapanese : Language::kEnglish;
  fs::path root = argv[1];
  fs::path skin = root / "skin" / "skin00";
  bool ok = true;

  ok &= WriteDialogSkin(root, skin);
  ok &= WriteControlSkin(skin);
  ok &= WriteTimelineSkin(skin, language);
  ok &= WriteStoryboardAndListSkin(skin);
  ok &= WriteSaveWizardSkin(skin);
  ok &= WriteUploadWizardSkin(skin, language);
  ok &= WriteMainWindowSkin(root, skin, language);
  ok &= WritePreviewSkin(skin);
  ok &= WriteCaptionPageSkin(skin);
  ok &= WriteText(root / "dialogs.xml", DialogTemplatesText());
  ok &= WriteText(root / "menus.xml", MenuResourceText());

  // Language file and skin-control files.
  ok &= WriteText(root / "lang.xml", LanguageFileText(language));
  for (const char* edition : {"", "(EN)", "(JP)"}) {
    ok &= WriteText(root / "skin_control" / (std::string("Vistrel_SkinControl") + edition + ".xml"),
                    SkinControlText(edition));
    ok &= WriteText(root / (std::string("Vistrel") + edition + "_Help.html"), HelpPageText());
  }
  if (!ok) {
    std::fprintf(stderr, "skin generator: could not write every file below %s\n", root.c_str());
    return 1;
  }
  return 0;
}

// What the skinned windows take from the program's configuration: the
// program folder, the skin number, the language file and the hot-key focus
// word. The configuration object points the focus word at its own field when
// it is built; until then the toolkit keeps one of its own.
#pragma once
#include <string>

#include "base/types.h"

// The word the keyboard hook reads (16 after the configuration's defaults).
DWORD& HotKeyFocusWord();
void SetHotKeyFocusWordStorage(DWORD* storage);  // null: the toolkit's own

// The program folder with a trailing separator.
std::string SkinProgramFolder();
constexpr int kSkinNumber = 0;
// "%sskin/skin%02d/<kind>/" for kind bg, btn, tab, txt, ctrl, slider, img, def.
std::string SkinFolder(const char* kind);
// "%srbg/".
std::string RegionFolder();
// "%slang.xml".
std::string GetLangFilePath();
// Tooltip of button number 0 to 26 from [btn_tooltip_info]; empty otherwise.
std::string GetButtonTooltip(int number);

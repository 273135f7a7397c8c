// What the skinned windows take from the program's configuration (the
// process-wide CAppConfig): the program folder, the skin number, the language
// file and the hot-key focus word. Without a configuration (tools, tests of
// single windows) the program folder of the running program, skin 0 and a
// focus word of the toolkit's own stand in.
#pragma once
#include <cstdint>
#include <string>

// The word the keyboard hook reads (16 after the configuration's defaults).
std::int32_t& HotKeyFocusWord();

// The program folder with a trailing separator.
std::string SkinProgramFolder();
int SkinNumber();
// "%sskin/skin%02d/<kind>/" for kind bg, btn, tab, txt, ctrl, slider, img, def.
std::string SkinFolder(const char* kind);
// "%srbg/".
std::string RegionFolder();
// "%slang.xml".
std::string GetLangFilePath();
// Tooltip of button number 0 to 26 from [btn_tooltip_info]; empty otherwise.
std::string GetButtonTooltip(int number);

// Small helpers several windows share: an 8-bit path buffer, version
// numbers packed into one integer and back, integers as text, .epn pictures
// (the first bytes scrambled) loaded as images, and menus whose item texts
// are language-file keys turned into the language file's texts.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "base/types.h"
#include "gdiplus/image.h"

class CMenu;

// Fills a 260-byte buffer with the text (UTF-8, cut at 259 bytes on a
// character boundary) and zeros; returns its length in bytes.
int ToAnsiPath(const std::string& text, char buffer[260]);
// a.b.c.d -> a*100000000 + b*1000000 + c*10000 + d (missing parts 0).
std::int32_t ParseVersionNumber(const std::string& text);
std::string FormatVersionNumber(std::int32_t version);
std::string IntToString(int value);
// 1 when the file could be read: the image the pointer held is replaced by
// the picture (an undecodable one gives an image whose status says so);
// 0 and the image untouched when it could not be read.
int LoadEpnPicture(const std::string& path, std::unique_ptr<Gdiplus::Image>* image);
// LoadEpnPicture for a picture that must be shown: true, and the image
// replaced, only when it decodes with a width and a height.
bool LoadShownEpnPicture(const std::string& path, std::unique_ptr<Gdiplus::Image>* image);
// Replaces every item's text (submenus first, then their own entry) by the
// [pop_menu] value of the language file whose key is that text; separators
// stay. 0 for a null menu, else 1.
int LocalizeMenu(CMenu* menu, const std::string& lang_path);
// Loads a menu of the program's menu resources, reading the program
// folder's menus.xml first when they are not registered yet; FALSE when
// there is no such menu.
BOOL LoadProgramMenu(CMenu* menu, UINT id, const std::string& program_folder);

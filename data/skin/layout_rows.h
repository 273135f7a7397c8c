// Rows and attribute pieces the layout tables of the pages and dialogs
// share.
#pragma once
#include <string>

#include "layout_table.h"

// The template style of a child page (pick lists', wizards', options').
inline constexpr const char* kPage = "WS_CHILD|WS_CLIPCHILDREN";
// The effect pick lists' pages: their size and their multi-line text edits.
inline constexpr int kPageW = 500, kPageH = 262;
inline constexpr const char* kEdit = "WS_VISIBLE|WS_TABSTOP|ES_MULTILINE|ES_WANTRETURN";

// Kept for the life of the generator, as the tables point into them.
const char* Keep(std::string text);
// A control's place in its skin-control attributes: "CtrlPoint='x,y'".
std::string At(int x, int y);
// A button the page binds and places itself (no skin-control entry).
LayoutControl BoundButton(unsigned id);
// A page's label: its text the language file's key, in the pages' grey.
LayoutControl PageLabel(unsigned id, const std::string& key, int x, int y, int w);
// The close button of a dialog's caption row, at (x, 9).
LayoutControl CloseButton(unsigned id, int x);
// A skinned push button: its picture in skin/skin00/btn, the attributes that
// follow its place (a tool tip, Disable='true') in `more`.
LayoutControl SkinButton(unsigned id, int x, int y, const char* image, const char* text = "",
                         const std::string& more = "", int w = 84, int h = 28,
                         const char* style = "WS_VISIBLE|WS_TABSTOP");

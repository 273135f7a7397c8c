// The layouts the generator writes from one table per dialog, so the
// dialog templates (dialogs.xml) and the skin-control files of the three
// editions cannot drift apart.
#pragma once
#include <string>

// Dialog templates of the program folder (dialogs.xml).
std::string DialogTemplatesText();
// The skin-control file of an edition ("", "(EN)" or "(JP)").
std::string SkinControlText(const std::string& edition);
// The program's menu resources (menus.xml): menu 148 with the popups
// SLIDER_CUT, DETAIL_EDIT, BASE_EDIT and LIST_CTRL; item texts are the
// language file's [pop_menu] keys.
std::string MenuResourceText();

// The texts the generator writes: the language file (INI syntax, UTF-8) and
// the skin-control file of an edition ("", "(EN)" or "(JP)").
#pragma once
#include <string>

// The English texts serve the English and the Purevine editions.
enum class Language { kEnglish, kJapanese };
std::string LanguageFileText(Language language);
// The help page the main window's help button opens ("<edition>_Help.html").
std::string HelpPageText();

// The texts the generator writes: the language file (INI syntax, UTF-8) and
// the skin-control file of an edition ("", "(EN)" or "(JP)").
#pragma once
#include <string>
#include <vector>

// The English texts serve the English and the Purevine editions.
enum class Language { kEnglish, kJapanese };
std::string LanguageFileText(Language language);
// The language file's text of `key` in `section`; empty when it has none.
std::string LanguageText(const std::string& section, const std::string& key, Language language);
// The help page the main window's help button opens ("<edition>_Help.html").
std::string HelpPageText();

// The labels of the main window's tabs, by tab image file.
struct TabLabel {
  const char* file;
  const char* english;
  const char* japanese;
};
const std::vector<TabLabel>& ListTabLabels();
// The edit tab's two page tabs (timeline, storyboard).
const std::vector<TabLabel>& EditTabLabels();
const char* LabelIn(const TabLabel& label, Language language);

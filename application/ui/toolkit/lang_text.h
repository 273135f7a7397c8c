// Texts of the language file lang.xml (INI syntax, UTF-8 or UTF-16LE with a
// byte-order mark). Every read goes to the file, as the program expects; a
// missing file, section or key gives the empty text (and one log line per
// key, so a broken language file is easy to find).
#pragma once
#include <string>
#include <string_view>

// At most 259 characters, as the program's 260-character buffers hold.
// Windows read through their AppContext, which names the file.
std::string ReadLangTextFrom(const std::string& path, std::string_view section, std::string_view key);

// Replaces every "@@@" by the given line break text.
std::string ReplaceLineMarks(std::string text, std::string_view line_break);
